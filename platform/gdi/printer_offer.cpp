// The printers that a driver finds by itself (the queues of a print
// server), offered in WIN.INI's [devices] as the control panel installs
// printers: once, under their own names, leaving the user's entries alone.
#include <string>
#include <utility>
#include <vector>

#include "kernel.h"
#include "platform/device.h"

// The kernel's module loading and profile, referenced weakly as in
// device.cpp: without them no driver can be asked.
__attribute__((weak)) HANDLE LoadLibrary(LPCSTR lpLibFileName);
__attribute__((weak)) void FreeLibrary(HANDLE hLibModule);
__attribute__((weak)) FARPROC GetProcAddress(HANDLE hModule, LPCSTR lpProcName);
__attribute__((weak)) int GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                           LPSTR lpReturnedString, int nSize);
__attribute__((weak)) BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);

namespace platform {
namespace {

using Found = std::vector<std::pair<std::string, std::string>>;

void Add(void* context, const char* device, const char* port) {
  if (device && port) static_cast<Found*>(context)->emplace_back(device, port);
}

// Text that a key, or a field of a comma-separated value, can hold.
bool Plain(const std::string& s) {
  return !s.empty() && s.size() < 64 && s.find_first_of("=,;[]\r\n") == std::string::npos &&
         s.front() != ' ' && s.back() != ' ';
}

// "C:\DRIVERS\CUPS.DRV" -> "CUPS".
std::string DriverName(const std::string& file) {
  std::string s = file.substr(
      file.find_last_of("\\/:") == std::string::npos ? 0 : file.find_last_of("\\/:") + 1);
  return s.substr(0, s.rfind('.'));
}

bool InDevices(const std::string& device) {
  char value[8];
  return GetProfileString("devices", device.c_str(), "\x01", value, sizeof value) != 1 ||
         value[0] != '\x01';
}

}  // namespace

int OfferDriverPrinters(const char* driverFile) {
  if (!driverFile || !&LoadLibrary || !&GetProcAddress || !&FreeLibrary || !&GetProfileString ||
      !&WriteProfileString)
    return 0;
  HANDLE h = LoadLibrary(driverFile);
  if (WORD(h) < 32) return 0;
  Found found;
  auto entry = reinterpret_cast<DeviceDriverEntryProc>(GetProcAddress(h, kDeviceDriverEntry));
  const DeviceDriver* driver = entry ? entry() : nullptr;
  if (driver && driver->listDevices) driver->listDevices(Add, &found);
  int added = 0;
  const std::string name = DriverName(driverFile);
  for (const auto& [device, port] : found) {
    if (!Plain(device) || !Plain(port) || InDevices(device)) continue;
    if (WriteProfileString("devices", device.c_str(), (name + "," + port).c_str())) added++;
  }
  FreeLibrary(h);
  return added;
}

}  // namespace platform
