// Devices: the screen's capabilities, printer DCs on devices that drivers
// supply, GetDeviceCaps and Escape.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "dc.h"
#include "kernel.h"
#include "metafile.h"

// The kernel loads driver modules. Referenced weakly so that GDI also
// works in a system built without module loading (drivers registered in
// process then still serve).
__attribute__((weak)) HANDLE LoadLibrary(LPCSTR lpLibFileName);
// A weak function that is not linked in has a null address, so its address is tested before each
// call.
__attribute__((weak)) void FreeLibrary(HANDLE hLibModule);
__attribute__((weak)) FARPROC GetProcAddress(HANDLE hModule, LPCSTR lpProcName);

namespace platform {

namespace {

std::string Upper(std::string s) {
  // The cast matters for bytes above 127, since toupper is undefined for negative values other
  // than EOF.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "C:\DRIVERS\PDF.DRV" -> "PDF".
std::string ModuleName(const char* driver) {
  std::string s = driver ? driver : "";
  size_t slash = s.find_last_of("\\/:");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  // The dot is looked for after the path is gone, so a dot in a directory name does no harm:
  // "C:\A.B\PDF" still gives "PDF".
  size_t dot = s.rfind('.');
  if (dot != std::string::npos) s = s.substr(0, dot);
  return Upper(s);
}

// Built on the first call, so a driver registered while globals are being initialised finds it
// ready. The map does not own the drivers, which must stay alive while registered.
std::map<std::string, const DeviceDriver*>& drivers() {
  static std::map<std::string, const DeviceDriver*> d;
  return d;
}

std::shared_ptr<Surface>& screenSurface() {
  static std::shared_ptr<Surface> s;
  return s;
}

// The colour table of the screen: the sixteen colours every display has.
constexpr COLORREF kScreenColors[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

int ScreenCaps(int index) {
  POINT s = GetScreenSize();
  switch (index) {
    case DRIVERVERSION: return 0x0300;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 dots per inch, rounded to nearest: 640 pixels give 169.33, reported as
    // 169.
    case HORZSIZE: return int(s.x * 25.4 / 96 + 0.5);
    case VERTSIZE: return int(s.y * 25.4 / 96 + 0.5);
    case HORZRES: return s.x;
    case VERTRES: return s.y;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return 16;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return CC_CIRCLES | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_INTERIORS;
    case LINECAPS: return LC_POLYLINE | LC_WIDE | LC_STYLED | LC_INTERIORS;
    case POLYGONALCAPS:
      return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_INTERIORS;
    case TEXTCAPS: return TC_CP_STROKE | TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE;
    case CLIPCAPS: return CP_RECTANGLE;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_BIGFONT | RC_STRETCHBLT | RC_FLOODFILL;
    case ASPECTX: return 10;
    case ASPECTY: return 10;
    // The diagonal of the 10 by 10 aspect, about 14.14, as a whole number.
    case ASPECTXY: return 14;
    case LOGPIXELSX: return 96;
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
  }
}

// Accepts a full int or a 16-bit value, going by the byte count, and copies it out because the
// pointer may be unaligned. Null or too short input gives -1, which both callers in Escape turn
// down.
int ReadInt(int nCount, const void* in) {
  if (!in) return -1;
  if (nCount >= int(sizeof(int))) {
    int v;
    std::memcpy(&v, in, sizeof v);
    return v;
  }
  if (nCount >= 2) {
    short v;
    std::memcpy(&v, in, sizeof v);
    return v;
  }
  return -1;
}

// Looks for the device in a fixed order: the screen, then registered drivers, then a module loaded
// from disk. With info set the DC only answers questions and gets no surface.
HDC OpenDevice(LPCSTR lpDriverName, LPCSTR lpDeviceName, LPCSTR lpOutput, const void* init,
               bool info) {
  if (!lpDriverName) return HDC();
  std::string name = ModuleName(lpDriverName);
  auto dc = std::make_unique<gdi::DC>();
  if (name == "DISPLAY") {
    dc->kind = info ? gdi::DCKind::Info : gdi::DCKind::Surface;
    // Before a screen surface is set the DC is still made, but without one, so DeviceBlt returns
    // false on it.
    if (!info && screenSurface()) {
      dc->surface = screenSurface();
      gdi::EnsureSlack(*dc->surface);
    }
    return gdi::AddDC(std::move(dc));
  }
  const DeviceDriver* driver = nullptr;
  HANDLE module;
  auto it = drivers().find(name);
  if (it != drivers().end()) {
    driver = it->second;
  } else if (&LoadLibrary && &GetProcAddress) {
    // A driver named without an extension is a ".DRV" module.
    std::string file = lpDriverName;
    const size_t slash = file.find_last_of("\\/:");
    // The search starts at the last separator, so "C:\A.B\PDF" still gets the extension although
    // its directory has a dot.
    if (file.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) file += ".DRV";
    HANDLE h = LoadLibrary(file.c_str());
    // LoadLibrary reports failure with values below 32.
    if (WORD(h) >= 32) {
      auto entry = reinterpret_cast<DeviceDriverEntryProc>(GetProcAddress(h, kDeviceDriverEntry));
      // The module handle is kept only if the entry gives a driver; otherwise the library is let
      // go at once. For a registered driver module stays empty, so there is nothing to free later.
      if (entry) driver = entry();
      if (driver)
        module = h;
      else if (&FreeLibrary)
        FreeLibrary(h);
    }
  }
  if (!driver || !driver->open) return HDC();
  std::unique_ptr<Device> device =
      driver->open(lpDeviceName ? lpDeviceName : "", lpOutput ? lpOutput : "", init, info);
  if (!device) {
    if (module && &FreeLibrary) FreeLibrary(module);
    return HDC();
  }
  dc->kind = info ? gdi::DCKind::Info : gdi::DCKind::Printer;
  dc->device = device.get();
  dc->ownedDevice = std::move(device);
  dc->driverModule = module;
  // Bits per pixel times planes: 1 by 1 is monochrome, while 1 bit on 4 planes gives 4 and counts
  // as colour.
  dc->colorDevice = dc->device->Caps(BITSPIXEL) * dc->device->Caps(PLANES) > 1;
  // The move below empties dc, so the pointer is kept for the binding and used only once AddDC has
  // succeeded.
  gdi::DC* raw = dc.get();
  HDC h = gdi::AddDC(std::move(dc));
  if (!h) {
    if (module && &FreeLibrary) FreeLibrary(module);  // the DC and its device are gone
    return HDC();
  }
  gdi::BindDeviceTarget(*raw);
  return h;
}

}  // namespace

// The name is reduced as in OpenDevice, so "pdf.drv" and a full path to it are the same key. A
// second driver under that key replaces the first.
void RegisterDeviceDriver(const DeviceDriver* driver) {
  if (driver && driver->name) drivers()[ModuleName(driver->name)] = driver;
}

void UnregisterDeviceDriver(const DeviceDriver* driver) {
  // Goes by the driver's address, not its name, and takes the iterator that erase returns because
  // the erased one is no longer valid.
  for (auto it = drivers().begin(); it != drivers().end();)
    it = it->second == driver ? drivers().erase(it) : std::next(it);
}

Device* DeviceOfDC(HDC hdc) {
  gdi::DC* dc = gdi::GetDC(hdc);
  return dc ? dc->device : nullptr;
}

// DCs already open share ownership of the earlier surface and keep drawing on it; only DCs made
// afterwards get the new one.
void SetScreenSurface(std::shared_ptr<Surface> surface) { screenSurface() = std::move(surface); }

namespace gdi {

void BindDeviceTarget(DC& dc) {
  if (!dc.device || dc.kind == DCKind::Info) return;
  DeviceTarget t = dc.device->Target();
  dc.surface = t.surface;
  if (dc.surface) EnsureSlack(*dc.surface);
  // The target's origin is a device point, while the DC's is added to device coordinates, hence
  // the change of sign: with a target origin of (10, 20), device point (10, 20) is surface point
  // (0, 0).
  dc.origin = POINT{-t.origin.x, -t.origin.y};
  dc.visible = Region::FromRect(t.visible);
}

void CloseDeviceOf(DC& dc) {
  dc.device = nullptr;
  // The device goes before its module, since its destructor may be code in that module. Clearing
  // the handle at the end makes a second call harmless.
  dc.ownedDevice.reset();
  if (dc.driverModule && &FreeLibrary) FreeLibrary(dc.driverModule);
  dc.driverModule = HANDLE();
}

}  // namespace gdi

}  // namespace platform

using namespace platform;
using namespace platform::gdi;

HDC CreateDC(LPCSTR lpDriverName, LPCSTR lpDeviceName, LPCSTR lpOutput, const void* lpInitData) {
  return OpenDevice(lpDriverName, lpDeviceName, lpOutput, lpInitData, false);
}

HDC CreateIC(LPCSTR lpDriverName, LPCSTR lpDeviceName, LPCSTR lpOutput, const void* lpInitData) {
  return OpenDevice(lpDriverName, lpDeviceName, lpOutput, lpInitData, true);
}

int GetDeviceCaps(HDC hdc, int nIndex) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return 0;
  // A live device answers first, then the capabilities copied from a printer, and last the screen.
  // Once a copy exists, an index outside it gives 0 instead of the screen's value.
  if (dc->device) return dc->device->Caps(nIndex);
  if (!dc->compatCaps.empty()) {
    if (nIndex >= 0 && nIndex < int(dc->compatCaps.size())) return dc->compatCaps[size_t(nIndex)];
    return 0;
  }
  if (dc->kind == DCKind::Meta && nIndex == TECHNOLOGY) return DT_METAFILE;
  return ScreenCaps(nIndex);
}

int Escape(HDC hdc, int nEscape, int nCount, LPCSTR lpInData, LPVOID lpOutData) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return SP_ERROR;
  if (dc->meta) return MetaEscape(*dc, nEscape, nCount, lpInData) ? 1 : SP_ERROR;
  if (dc->device) {
    int r = dc->device->Escape(hdc, nEscape, nCount, lpInData, lpOutData);
    BindDeviceTarget(*dc);
    return r;
  }
  // The screen and memory DCs know the colour table and little else.
  switch (nEscape) {
    case QUERYESCSUPPORT: {
      int e = ReadInt(nCount, lpInData);
      return (e == QUERYESCSUPPORT || e == GETCOLORTABLE) ? 1 : 0;
    }
    case GETCOLORTABLE: {
      int i = ReadInt(nCount, lpInData);
      if (i < 0 || i >= 16 || !lpOutData) return SP_ERROR;
      DWORD c = kScreenColors[i];
      std::memcpy(lpOutData, &c, sizeof c);
      return 1;
    }
    default: return 0;
  }
}
