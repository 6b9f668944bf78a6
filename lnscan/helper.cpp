// lnscan-sane: SANE in a process of its own for LNSCAN. It answers LNSCAN's
// messages on descriptor 3 (link.h), one at a time, with the scanners SANE
// finds, the few options LNSCAN sets (mode, depth, resolution, scan area)
// and the scan itself. It ends when LNSCAN says so or its end closes.
#include <errno.h>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "link.h"

namespace lnscan {
namespace {

// Mode names that mean one bit of black and white, as backends call it.
const char* const kLineArtModes[] = {SANE_VALUE_SCAN_MODE_LINEART,
                                     "Line art",
                                     "Binary",
                                     "Black & White",
                                     "Black and White",
                                     "Monochrome"};

bool SameText(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

bool IsLineArtMode(const char* mode) {
  for (const char* m : kLineArtModes)
    if (SameText(mode, m)) return true;
  return false;
}

// Resolutions offered when the device takes any in a range.
const int kUsualResolutions[] = {50, 75, 100, 150, 200, 300, 400, 600, 800, 1200, 2400, 4800, 9600};

double Decode(const SANE_Option_Descriptor* d, SANE_Word w) {
  return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

// The open device and what LNSCAN asks of it.
class SaneDevice {
 public:
  SANE_Status Open(const std::string& name) {
    Close();
    return sane_open(name.c_str(), &handle_);
  }
  void Close() {
    if (handle_) sane_close(handle_);
    handle_ = nullptr;
  }
  bool IsOpen() const { return handle_ != nullptr; }
  SANE_Handle Handle() const { return handle_; }
  Offer Offered() const;
  SANE_Status Apply(const Settings& s);

 private:
  int Option(const char* name) const;
  SANE_Status SetString(int option, const char* value);
  SANE_Status SetNumber(int option, double value);
  double Number(int option) const;

  SANE_Handle handle_ = nullptr;
};

int SaneDevice::Option(const char* name) const {
  if (!handle_) return -1;
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    if (!d) return -1;
    if (d->name && strcmp(d->name, name) == 0)
      return SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap) ? int(i) : -1;
  }
}

double SaneDevice::Number(int option) const {
  if (option < 0) return 0;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
  if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) ||
      d->size < SANE_Int(sizeof(SANE_Word)))
    return 0;
  std::vector<SANE_Word> value(size_t(d->size) / sizeof(SANE_Word));
  if (sane_control_option(handle_, option, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
      SANE_STATUS_GOOD)
    return 0;
  return Decode(d, value[0]);
}

SANE_Status SaneDevice::SetString(int option, const char* value) {
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
  if (!d || d->type != SANE_TYPE_STRING) return SANE_STATUS_INVAL;
  std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, SANE_Int(strlen(value) + 1))), 0);
  memcpy(buffer.data(), value, strlen(value));
  return sane_control_option(handle_, option, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
}

SANE_Status SaneDevice::SetNumber(int option, double value) {
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, option);
  if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)) return SANE_STATUS_INVAL;
  std::vector<SANE_Word> words(std::max<size_t>(1, size_t(d->size) / sizeof(SANE_Word)));
  SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value));
  std::fill(words.begin(), words.end(), w);
  return sane_control_option(handle_, option, SANE_ACTION_SET_VALUE, words.data(), nullptr);
}

Offer SaneDevice::Offered() const {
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
    std::vector<char> value(size_t(std::max<SANE_Int>(d->size, 1)) + 1, 0);
    if (sane_control_option(handle_, mode, SANE_ACTION_GET_VALUE, value.data(), nullptr) ==
        SANE_STATUS_GOOD)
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
  o.current.kind =
      IsLineArtMode(currentMode.c_str()) || (oneBitGrey && Number(depth) == 1) || !o.grey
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
    o.resolutions.erase(std::unique(o.resolutions.begin(), o.resolutions.end()),
                        o.resolutions.end());
    o.resolutions.erase(
        std::remove_if(o.resolutions.begin(), o.resolutions.end(), [](int r) { return r <= 0; }),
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

SANE_Status SaneDevice::Apply(const Settings& s) {
  if (!handle_) return SANE_STATUS_INVAL;
  Offer o = Offered();
  // The mode first: the other options may change with it.
  int mode = Option(SANE_NAME_SCAN_MODE);
  bool oneBitGrey = false;
  SANE_Status status = SANE_STATUS_GOOD;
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
    if (want && (status = SetString(mode, want)) != SANE_STATUS_GOOD) return status;
  }
  if (int depth = Option(SANE_NAME_BIT_DEPTH); depth > 0) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, depth);
    int bits = oneBitGrey ? 1 : 8;
    bool offered = false;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST)
      for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
        offered |= d->constraint.word_list[i] == bits;
    if (offered && (status = SetNumber(depth, bits)) != SANE_STATUS_GOOD) return status;
  }
  if (int res = Option(SANE_NAME_SCAN_RESOLUTION);
      res > 0 && s.dpi > 0 && (status = SetNumber(res, s.dpi)) != SANE_STATUS_GOOD)
    return status;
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
    double value =
        d->unit == SANE_UNIT_PIXEL ? a.mm / 25.4 * (s.dpi > 0 ? s.dpi : o.current.dpi) : a.mm;
    if ((status = SetNumber(option, value)) != SANE_STATUS_GOOD) return status;
  }
  return SANE_STATUS_GOOD;
}

// --- The messages ------------------------------------------------------------------

bool ReadAll(void* p, size_t n) {
  uint8_t* b = static_cast<uint8_t*>(p);
  while (n) {
    ssize_t got = recv(link::kHelperFd, b, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    b += got;
    n -= size_t(got);
  }
  return true;
}

bool Send(link::Writer& w) {
  const std::vector<uint8_t>& data = w.Finish();
  size_t at = 0;
  while (at < data.size()) {
    ssize_t put = send(link::kHelperFd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += size_t(put);
  }
  return true;
}

link::Writer Answer(uint8_t op, SANE_Status status) {
  link::Writer w(op);
  w.I32(status).Text(status == SANE_STATUS_GOOD ? "" : sane_strstatus(status));
  return w;
}

[[noreturn]] void Leave(SaneDevice& device, bool saneStarted) {
  device.Close();
  if (saneStarted) sane_exit();
  // Nothing of the process's own end: a backend's destructors are no
  // business of a helper that is done.
  _exit(0);
}

int Run() {
  SaneDevice device;
  bool saneStarted = false;
  std::vector<uint8_t> message;
  std::vector<SANE_Byte> data;
  for (;;) {
    uint32_t length = 0;
    if (!ReadAll(&length, sizeof length) || length == 0 || length > link::kMaxMessage)
      Leave(device, saneStarted);
    message.resize(length);
    if (!ReadAll(message.data(), length)) Leave(device, saneStarted);
    link::Reader in(message.data(), message.size());
    const uint8_t op = in.Op();
    bool sent = true;
    switch (op) {
      case link::kHello: {
        SANE_Int version = 0;
        SANE_Status status = saneStarted ? SANE_STATUS_GOOD : sane_init(&version, nullptr);
        saneStarted = status == SANE_STATUS_GOOD;
        link::Writer w = Answer(op, status);
        sent = Send(w);
        break;
      }
      case link::kDevices: {
        const SANE_Device** list = nullptr;
        SANE_Status status = sane_get_devices(&list, SANE_FALSE);
        std::vector<DeviceName> found;
        for (int i = 0;
             status == SANE_STATUS_GOOD && list && list[i] && found.size() < link::kMaxDevices;
             ++i) {
          const SANE_Device* d = list[i];
          std::string label;
          for (const char* part : {d->vendor, d->model})
            if (part && *part && strcasecmp(part, "Noname") != 0)
              label += std::string(label.empty() ? "" : " ") + part;
          label += std::string(label.empty() ? "" : " ") + "(" + (d->name ? d->name : "") + ")";
          found.push_back({d->name ? d->name : "", label});
        }
        link::Writer w = Answer(op, status);
        w.I32(int32_t(found.size()));
        for (const DeviceName& d : found) w.Text(d.name).Text(d.label);
        sent = Send(w);
        break;
      }
      case link::kOpen: {
        std::string name = in.Text(4096);
        link::Writer w = Answer(op, in.AtEnd() ? device.Open(name) : SANE_STATUS_INVAL);
        sent = Send(w);
        break;
      }
      case link::kClose: {
        device.Close();
        link::Writer w = Answer(op, SANE_STATUS_GOOD);
        sent = Send(w);
        break;
      }
      case link::kOffered: {
        Offer o = device.Offered();
        link::Writer w = Answer(op, SANE_STATUS_GOOD);
        w.I32(o.lineArt).I32(o.grey).I32(
            int32_t(std::min<size_t>(o.resolutions.size(), link::kMaxResolutions)));
        for (size_t i = 0; i < o.resolutions.size() && i < link::kMaxResolutions; ++i)
          w.I32(o.resolutions[i]);
        w.I32(int32_t(o.current.kind)).I32(o.current.dpi);
        w.F64(o.current.left).F64(o.current.top).F64(o.current.width).F64(o.current.height);
        w.F64(o.maxWidth).F64(o.maxHeight);
        sent = Send(w);
        break;
      }
      case link::kApply: {
        Settings s;
        int32_t kind = in.I32();
        s.kind = kind == int32_t(Kind::GreyDithered)    ? Kind::GreyDithered
                 : kind == int32_t(Kind::GreyThreshold) ? Kind::GreyThreshold
                                                        : Kind::LineArt;
        s.dpi = in.I32();
        s.left = in.F64();
        s.top = in.F64();
        s.width = in.F64();
        s.height = in.F64();
        link::Writer w = Answer(op, in.AtEnd() ? device.Apply(s) : SANE_STATUS_INVAL);
        sent = Send(w);
        break;
      }
      case link::kStart: {
        SANE_Parameters p{};
        SANE_Status status = device.IsOpen() ? sane_start(device.Handle()) : SANE_STATUS_INVAL;
        if (status == SANE_STATUS_GOOD) status = sane_get_parameters(device.Handle(), &p);
        if (status != SANE_STATUS_GOOD && device.IsOpen()) sane_cancel(device.Handle());
        // Where the device can, reads give what is there and never wait.
        if (status == SANE_STATUS_GOOD) sane_set_io_mode(device.Handle(), SANE_TRUE);
        link::Writer w = Answer(op, status);
        w.I32(p.format)
            .I32(p.last_frame)
            .I32(p.bytes_per_line)
            .I32(p.pixels_per_line)
            .I32(p.lines)
            .I32(p.depth);
        sent = Send(w);
        break;
      }
      case link::kRead: {
        int32_t most = in.I32();
        SANE_Int length = 0;
        SANE_Status status = SANE_STATUS_INVAL;
        if (in.AtEnd() && most > 0 && most <= link::kMaxRead && device.IsOpen()) {
          data.resize(size_t(most));
          status = sane_read(device.Handle(), data.data(), most, &length);
          if (length < 0 || length > most) length = 0;
        }
        link::Writer w = Answer(op, status);
        w.Bytes(data.data(), size_t(length));
        sent = Send(w);
        break;
      }
      case link::kCancel: {
        if (device.IsOpen()) sane_cancel(device.Handle());
        link::Writer w = Answer(op, SANE_STATUS_GOOD);
        sent = Send(w);
        break;
      }
      case link::kQuit: {
        device.Close();
        if (saneStarted) sane_exit();
        link::Writer w = Answer(op, SANE_STATUS_GOOD);
        Send(w);
        _exit(0);
      }
      default: {
        link::Writer w = Answer(op, SANE_STATUS_INVAL);
        sent = Send(w);
        break;
      }
    }
    if (!sent) Leave(device, saneStarted);
  }
}

}  // namespace
}  // namespace lnscan

int main() {
  // Only the socket to LNSCAN is ours: nothing else of Limnar's stays open.
  close_range(lnscan::link::kHelperFd + 1, ~0U, 0);
  // LNSCAN gone without a word (Limnar ended hard): so are we.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  signal(SIGPIPE, SIG_IGN);
  return lnscan::Run();
}
