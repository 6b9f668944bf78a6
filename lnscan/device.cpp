// The scanners that SANE finds, the few options LNSCAN sets (mode, depth,
// resolution, scan area), and the scan itself.
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lnscan.h"

namespace lnscan {
namespace {

bool saneStarted = false;

// Mode names that mean one bit of black and white, as backends call it.
const char* const kLineArtModes[] = {SANE_VALUE_SCAN_MODE_LINEART, "Line art", "Binary",
                                     "Black & White", "Black and White", "Monochrome"};

bool SameText(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

bool IsLineArtMode(const char* mode) {
  for (const char* m : kLineArtModes)
    if (SameText(mode, m)) return true;
  return false;
}

std::string StatusText(SANE_Status status) { return sane_strstatus(status); }

// Resolutions offered when the device takes any in a range.
const int kUsualResolutions[] = {50, 75, 100, 150, 200, 300, 400, 600, 800, 1200, 2400, 4800, 9600};

double Decode(const SANE_Option_Descriptor* d, SANE_Word w) {
  return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

}  // namespace

// SANE is started once for the process and stays so: every instance of
// the program (several may run, one after another or side by side) shares
// it, and its end (sane_exit) unloads the backends, some of which keep
// their data in their own globals then. Each device is closed when an
// instance is done with it.
bool SaneStart() {
  if (saneStarted) return true;
  SANE_Int version = 0;
  saneStarted = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  return saneStarted;
}

std::vector<DeviceName> FindDevices() {
  std::vector<DeviceName> found;
  const SANE_Device** list = nullptr;
  if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return found;
  for (int i = 0; list[i]; ++i) {
    const SANE_Device* d = list[i];
    std::string label;
    for (const char* part : {d->vendor, d->model})
      if (part && *part && strcasecmp(part, "Noname") != 0) label += std::string(label.empty() ? "" : " ") + part;
    label += std::string(label.empty() ? "" : " ") + "(" + d->name + ")";
    found.push_back({d->name, label});
  }
  return found;
}

Device::~Device() { Close(); }

bool Device::Open(const std::string& name, std::string* error) {
  Close();
  SANE_Handle h = nullptr;
  SANE_Status status = sane_open(name.c_str(), &h);
  if (status != SANE_STATUS_GOOD) {
    *error = StatusText(status);
    return false;
  }
  handle_ = h;
  name_ = name;
  return true;
}

void Device::Close() {
  if (!handle_) return;
  sane_close(handle_);
  handle_ = nullptr;
  name_.clear();
}

int Device::Option(const char* name) const {
  if (!handle_) return -1;
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    if (!d) return -1;
    if (d->name && strcmp(d->name, name) == 0)
      return SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap) ? int(i) : -1;
  }
}

double Device::Number(int option) const {
  if (option < 0) return 0;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
  if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size < SANE_Int(sizeof(SANE_Word)))
    return 0;
  std::vector<SANE_Word> value(size_t(d->size) / sizeof(SANE_Word));
  if (sane_control_option(handle_, option, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
    return 0;
  return Decode(d, value[0]);
}

bool Device::SetString(int option, const char* value, std::string* error) {
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
  if (!d || d->type != SANE_TYPE_STRING) return false;
  std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, SANE_Int(strlen(value) + 1))), 0);
  memcpy(buffer.data(), value, strlen(value));
  SANE_Status status = sane_control_option(handle_, option, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
  if (status == SANE_STATUS_GOOD) return true;
  *error = StatusText(status);
  return false;
}

bool Device::SetNumber(int option, double value, std::string* error) {
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
  if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)) return false;
  std::vector<SANE_Word> words(std::max<size_t>(1, size_t(d->size) / sizeof(SANE_Word)));
  SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value));
  std::fill(words.begin(), words.end(), w);
  SANE_Status status = sane_control_option(handle_, option, SANE_ACTION_SET_VALUE, words.data(), nullptr);
  if (status == SANE_STATUS_GOOD) return true;
  *error = StatusText(status);
  return false;
}

Offer Device::Offered() const {
  Offer o;
  if (!handle_) return o;
  bool grayMode = false, colorMode = false;
  const char* lineArtMode = nullptr;
  int mode = Option(SANE_NAME_SCAN_MODE);
  std::string currentMode;
  if (mode > 0) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, mode);
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
      for (const SANE_String_Const* m = d->constraint.string_list; *m; ++m) {
        if (IsLineArtMode(*m)) lineArtMode = *m;
        if (SameText(*m, SANE_VALUE_SCAN_MODE_GRAY)) grayMode = true;
        if (SameText(*m, SANE_VALUE_SCAN_MODE_COLOR)) colorMode = true;
      }
    std::vector<char> value(size_t(std::max<SANE_Int>(d->size, 1)), 0);
    if (sane_control_option(handle_, mode, SANE_ACTION_GET_VALUE, value.data(), nullptr) == SANE_STATUS_GOOD)
      currentMode = value.data();
  } else {
    grayMode = true;  // no choice: whatever the device sends
  }
  bool oneBitGrey = false;
  int depth = Option(SANE_NAME_BIT_DEPTH);
  if (depth > 0) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, depth);
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST)
      for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
        if (d->constraint.word_list[i] == 1) oneBitGrey = grayMode;
  }
  o.lineArt = lineArtMode || oneBitGrey;
  o.grey = grayMode || colorMode;
  o.current.kind = IsLineArtMode(currentMode.c_str()) || (oneBitGrey && Number(depth) == 1) || !o.grey
                       ? Kind::LineArt
                       : Kind::GreyThreshold;

  int res = Option(SANE_NAME_SCAN_RESOLUTION);
  if (res > 0) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, res);
    o.current.dpi = int(std::lround(Number(res)));
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
      for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
        o.resolutions.push_back(int(std::lround(Decode(d, d->constraint.word_list[i]))));
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
      double lo = Decode(d, d->constraint.range->min), hi = Decode(d, d->constraint.range->max);
      for (int r : kUsualResolutions)
        if (r >= lo && r <= hi) o.resolutions.push_back(r);
    }
    if (o.current.dpi > 0) o.resolutions.push_back(o.current.dpi);
    std::sort(o.resolutions.begin(), o.resolutions.end());
    o.resolutions.erase(std::unique(o.resolutions.begin(), o.resolutions.end()), o.resolutions.end());
    o.resolutions.erase(std::remove_if(o.resolutions.begin(), o.resolutions.end(), [](int r) { return r <= 0; }),
                        o.resolutions.end());
  }

  int tlx = Option(SANE_NAME_SCAN_TL_X), tly = Option(SANE_NAME_SCAN_TL_Y);
  int brx = Option(SANE_NAME_SCAN_BR_X), bry = Option(SANE_NAME_SCAN_BR_Y);
  o.current.left = Number(tlx);
  o.current.top = Number(tly);
  o.current.width = Number(brx) - o.current.left;
  o.current.height = Number(bry) - o.current.top;
  auto rangeMax = [this](int option) {
    if (option < 0) return 0.0;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
    return d->constraint_type == SANE_CONSTRAINT_RANGE ? Decode(d, d->constraint.range->max) : 0.0;
  };
  o.maxWidth = rangeMax(brx);
  o.maxHeight = rangeMax(bry);
  return o;
}

bool Device::Apply(const Settings& s, std::string* error) {
  if (!handle_) return false;
  Offer o = Offered();
  // The mode first: the other options may change with it.
  int mode = Option(SANE_NAME_SCAN_MODE);
  bool oneBitGrey = false;
  if (mode > 0) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, mode);
    const char* want = nullptr;
    const char* gray = nullptr;
    const char* color = nullptr;
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
      for (const SANE_String_Const* m = d->constraint.string_list; *m; ++m) {
        if (s.kind == Kind::LineArt && IsLineArtMode(*m) && !want) want = *m;
        if (SameText(*m, SANE_VALUE_SCAN_MODE_GRAY)) gray = *m;
        if (SameText(*m, SANE_VALUE_SCAN_MODE_COLOR)) color = *m;
      }
    if (!want) {
      want = gray ? gray : color;
      oneBitGrey = s.kind == Kind::LineArt && gray;
    }
    if (want && !SetString(mode, want, error)) return false;
  }
  if (int depth = Option(SANE_NAME_BIT_DEPTH); depth > 0) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, depth);
    int bits = oneBitGrey ? 1 : 8;
    bool offered = false;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST)
      for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i) offered |= d->constraint.word_list[i] == bits;
    if (offered && !SetNumber(depth, bits, error)) return false;
  }
  if (int res = Option(SANE_NAME_SCAN_RESOLUTION); res > 0 && s.dpi > 0 && !SetNumber(res, s.dpi, error))
    return false;
  struct {
    const char* name;
    double mm;
  } const area[] = {{SANE_NAME_SCAN_TL_X, s.left},
                    {SANE_NAME_SCAN_TL_Y, s.top},
                    {SANE_NAME_SCAN_BR_X, s.left + s.width},
                    {SANE_NAME_SCAN_BR_Y, s.top + s.height}};
  for (const auto& a : area) {
    int option = Option(a.name);
    if (option < 0) continue;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
    double value = d->unit == SANE_UNIT_PIXEL ? a.mm / 25.4 * (s.dpi > 0 ? s.dpi : o.current.dpi) : a.mm;
    if (!SetNumber(option, value, error)) return false;
  }
  return true;
}

bool Device::Start(SANE_Parameters* p, std::string* error) {
  SANE_Status status = sane_start(handle_);
  if (status == SANE_STATUS_GOOD) status = sane_get_parameters(handle_, p);
  if (status != SANE_STATUS_GOOD) {
    sane_cancel(handle_);
    *error = StatusText(status);
    return false;
  }
  // Where the device can, reads give what is there and never wait.
  sane_set_io_mode(handle_, SANE_TRUE);
  return true;
}

SANE_Status Device::Read(SANE_Byte* buffer, SANE_Int max, SANE_Int* length) {
  *length = 0;
  return sane_read(handle_, buffer, max, length);
}

void Device::Cancel() {
  if (handle_) sane_cancel(handle_);
}

}  // namespace lnscan
