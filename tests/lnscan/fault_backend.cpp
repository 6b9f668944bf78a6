// "lnsfault", a SANE backend for the scanner program's tests: one grey
// device whose picture is (7x + 3y) mod 256, and which misbehaves as the
// environment's LNSFAULT says (comma-separated):
//   width=N      pixels a line (100)
//   lines=N      lines it announces, -1 for "not known" as a hand scanner (80)
//   deliver=N    lines it sends before the end (as many as announced)
//   failat=N     after N lines a read fails with an I/O error (unplugged)
//   startfail=1  the scan cannot start (the cover is open)
//   maxdpi=N     the highest resolution it offers (600)
//   hangstart=1  sane_start never returns (a scanner that stopped answering)
//   hangat=N     after N lines a read never returns
//   dieat=N      after N lines the process that runs SANE is killed
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Behaviour {
  int width = 100, lines = 80, deliver = -2, failAt = -1, maxDpi = 600, hangAt = -1, dieAt = -1;
  bool startFail = false, hangStart = false;
};

Behaviour Read() {
  Behaviour b;
  const char* env = getenv("LNSFAULT");
  std::string s = env ? env : "";
  size_t at = 0;
  while (at < s.size()) {
    size_t end = s.find(',', at);
    std::string item = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? s.size() : end + 1;
    size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    std::string key = item.substr(0, eq);
    int value = atoi(item.c_str() + eq + 1);
    if (key == "width") b.width = value;
    if (key == "lines") b.lines = value;
    if (key == "deliver") b.deliver = value;
    if (key == "failat") b.failAt = value;
    if (key == "startfail") b.startFail = value != 0;
    if (key == "maxdpi") b.maxDpi = value;
    if (key == "hangstart") b.hangStart = value != 0;
    if (key == "hangat") b.hangAt = value;
    if (key == "dieat") b.dieAt = value;
  }
  if (b.deliver == -2) b.deliver = b.lines;
  return b;
}

enum { kCount, kMode, kResolution, kTlX, kTlY, kBrX, kBrY, kOptions };

SANE_String_Const modes[] = {SANE_VALUE_SCAN_MODE_GRAY, nullptr};
SANE_Range dpiRange = {50, 600, 1};
SANE_Range mmRange = {0, SANE_FIX(200), 0};
SANE_Option_Descriptor options[kOptions];

struct Device {
  Behaviour b;
  SANE_Word dpi = 100;
  SANE_Word area[4] = {0, 0, SANE_FIX(50), SANE_FIX(40)};
  bool scanning = false;
  int line = 0, offset = 0;  // of the line being sent
} device;

SANE_Device theDevice = {"fault", "Limnar", "fault tester", "virtual device"};
const SANE_Device* deviceList[] = {&theDevice, nullptr};

void Describe() {
  auto& c = options[kCount];
  c = SANE_Option_Descriptor{SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, "",
                             SANE_TYPE_INT,         SANE_UNIT_NONE,         sizeof(SANE_Word),
                             SANE_CAP_SOFT_DETECT,  SANE_CONSTRAINT_NONE,   {nullptr}};
  auto& m = options[kMode];
  m = SANE_Option_Descriptor{SANE_NAME_SCAN_MODE,
                             SANE_TITLE_SCAN_MODE,
                             "",
                             SANE_TYPE_STRING,
                             SANE_UNIT_NONE,
                             8,
                             SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
                             SANE_CONSTRAINT_STRING_LIST,
                             {nullptr}};
  m.constraint.string_list = modes;
  auto& r = options[kResolution];
  r = SANE_Option_Descriptor{SANE_NAME_SCAN_RESOLUTION,
                             SANE_TITLE_SCAN_RESOLUTION,
                             "",
                             SANE_TYPE_INT,
                             SANE_UNIT_DPI,
                             sizeof(SANE_Word),
                             SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
                             SANE_CONSTRAINT_RANGE,
                             {nullptr}};
  r.constraint.range = &dpiRange;
  const char* names[4] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X,
                          SANE_NAME_SCAN_BR_Y};
  for (int i = 0; i < 4; ++i) {
    auto& g = options[kTlX + i];
    g = SANE_Option_Descriptor{names[i],
                               names[i],
                               "",
                               SANE_TYPE_FIXED,
                               SANE_UNIT_MM,
                               sizeof(SANE_Word),
                               SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
                               SANE_CONSTRAINT_RANGE,
                               {nullptr}};
    g.constraint.range = &mmRange;
  }
}

int Width() { return device.b.width; }

}  // namespace

EXPORT SANE_Status sane_lnsfault_init(SANE_Int* version, SANE_Auth_Callback) {
  if (version) *version = SANE_VERSION_CODE(1, 0, 0);
  Describe();
  return SANE_STATUS_GOOD;
}

EXPORT void sane_lnsfault_exit() {}

EXPORT SANE_Status sane_lnsfault_get_devices(const SANE_Device*** list, SANE_Bool) {
  *list = deviceList;
  return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_lnsfault_open(SANE_String_Const name, SANE_Handle* h) {
  if (name && *name && strcmp(name, theDevice.name) != 0) return SANE_STATUS_INVAL;
  device = Device{};
  device.b = Read();
  dpiRange.max = device.b.maxDpi;
  *h = &device;
  return SANE_STATUS_GOOD;
}

EXPORT void sane_lnsfault_close(SANE_Handle) {}

EXPORT const SANE_Option_Descriptor* sane_lnsfault_get_option_descriptor(SANE_Handle, SANE_Int n) {
  return n >= 0 && n < kOptions ? &options[n] : nullptr;
}

EXPORT SANE_Status sane_lnsfault_control_option(SANE_Handle, SANE_Int n, SANE_Action action,
                                                void* value, SANE_Int* info) {
  if (info) *info = 0;
  if (n < 0 || n >= kOptions || device.scanning) return SANE_STATUS_INVAL;
  SANE_Word* w = static_cast<SANE_Word*>(value);
  if (action == SANE_ACTION_GET_VALUE) {
    if (n == kCount) *w = kOptions;
    if (n == kMode) strcpy(static_cast<char*>(value), SANE_VALUE_SCAN_MODE_GRAY);
    if (n == kResolution) *w = device.dpi;
    if (n >= kTlX) *w = device.area[n - kTlX];
    return SANE_STATUS_GOOD;
  }
  if (action != SANE_ACTION_SET_VALUE || n == kCount) return SANE_STATUS_INVAL;
  if (n == kMode)
    return strcmp(static_cast<char*>(value), SANE_VALUE_SCAN_MODE_GRAY) ? SANE_STATUS_INVAL
                                                                        : SANE_STATUS_GOOD;
  if (n == kResolution)
    device.dpi = *w < dpiRange.min ? dpiRange.min : *w > dpiRange.max ? dpiRange.max : *w;
  if (n >= kTlX) device.area[n - kTlX] = *w < 0 ? 0 : *w > mmRange.max ? mmRange.max : *w;
  return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_lnsfault_get_parameters(SANE_Handle, SANE_Parameters* p) {
  p->format = SANE_FRAME_GRAY;
  p->last_frame = SANE_TRUE;
  p->bytes_per_line = Width();
  p->pixels_per_line = Width();
  p->lines = device.b.lines;
  p->depth = 8;
  return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_lnsfault_start(SANE_Handle) {
  if (device.b.startFail) return SANE_STATUS_COVER_OPEN;
  while (device.b.hangStart) pause();
  device.scanning = true;
  device.line = device.offset = 0;
  return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_lnsfault_read(SANE_Handle, SANE_Byte* data, SANE_Int max,
                                      SANE_Int* length) {
  *length = 0;
  if (!device.scanning) return SANE_STATUS_CANCELLED;
  if (device.b.failAt >= 0 && device.line >= device.b.failAt) return SANE_STATUS_IO_ERROR;
  if (device.line >= device.b.deliver) return SANE_STATUS_EOF;
  if (device.b.hangAt >= 0 && device.line >= device.b.hangAt)
    for (;;) pause();
  if (device.b.dieAt >= 0 && device.line >= device.b.dieAt) kill(getpid(), SIGKILL);
  auto stopAt = [](int at) { return at >= 0 && device.line >= at; };
  while (*length < max && device.line < device.b.deliver && !stopAt(device.b.failAt) &&
         !stopAt(device.b.hangAt) && !stopAt(device.b.dieAt)) {
    data[(*length)++] = SANE_Byte((7 * device.offset + 3 * device.line) % 256);
    if (++device.offset == Width()) {
      device.offset = 0;
      ++device.line;
    }
  }
  return SANE_STATUS_GOOD;
}

EXPORT void sane_lnsfault_cancel(SANE_Handle) { device.scanning = false; }

EXPORT SANE_Status sane_lnsfault_set_io_mode(SANE_Handle, SANE_Bool nonBlocking) {
  return nonBlocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_lnsfault_get_select_fd(SANE_Handle, SANE_Int*) {
  return SANE_STATUS_UNSUPPORTED;
}
