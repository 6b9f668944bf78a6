// What LNSCAN and lnscan-sane, the program that runs SANE for it, share:
// the scan's settings and offer, and the messages over their socket. SANE
// runs in a process of its own because backends end their reader threads
// by asynchronous cancellation, which can leave a lock of the loader or of
// malloc held for ever; in the helper that costs only the helper.
//
// A message is its length (4 bytes, of what follows) and then an op byte
// and its fields: numbers of 4 or 8 bytes in the machine's order (both
// ends are the same build), texts and bytes as a length and the bytes.
// An answer starts with the status (SANE's) and SANE's text for it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lnscan {

enum class Kind { LineArt, GreyThreshold, GreyDithered };

// Where and how to scan: millimetres from the top left of the glass.
struct Settings {
  Kind kind = Kind::LineArt;
  int dpi = 0;
  double left = 0, top = 0, width = 0, height = 0;
};

// What a device offers.
struct Offer {
  bool lineArt = false;                // a mode, or one bit of grey
  bool grey = false;                   // a grey (or colour) mode of several bits
  std::vector<int> resolutions;        // dots per inch, ascending
  Settings current;                    // what it is set to now
  double maxWidth = 0, maxHeight = 0;  // of the glass, in mm; 0: not known
};

struct DeviceName {
  std::string name;   // SANE's name, "test:0"
  std::string label;  // for the list: vendor, model, name
};

namespace link {

// The helper's end of the socket, in the helper.
constexpr int kHelperFd = 3;
// The largest message either side takes; a read asks for less.
constexpr uint32_t kMaxMessage = 1u << 20;
constexpr int32_t kMaxRead = 256 * 1024;
constexpr uint32_t kMaxDevices = 4096, kMaxResolutions = 4096;

enum Op : uint8_t {
  kHello = 1,  // sane_init; answers the status
  kDevices,    // -> count, then name and label of each
  kOpen,       // name
  kClose,
  kOffered,  // -> the offer
  kApply,    // settings
  kStart,    // -> format, last frame, bytes a line, pixels a line, lines, depth
  kRead,     // most -> the bytes
  kCancel,
  kQuit,  // the device closed, SANE left, the helper gone
};

// A message being built; Finish() puts its length in front.
class Writer {
 public:
  explicit Writer(uint8_t op) : data_(4, 0) { data_.push_back(op); }
  Writer& I32(int32_t v) { return Raw(&v, sizeof v); }
  Writer& F64(double v) { return Raw(&v, sizeof v); }
  Writer& Text(const std::string& s) {
    I32(int32_t(s.size()));
    return Raw(s.data(), s.size());
  }
  Writer& Bytes(const void* p, size_t n) {
    I32(int32_t(n));
    return Raw(p, n);
  }
  const std::vector<uint8_t>& Finish() {
    uint32_t n = uint32_t(data_.size() - 4);
    memcpy(data_.data(), &n, 4);
    return data_;
  }

 private:
  Writer& Raw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
    return *this;
  }
  std::vector<uint8_t> data_;
};

// A message received (without its length). Every read is checked against
// what is there: a short or overlong field makes ok() false and reads
// give zeros, never past the end.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  uint8_t Op() {
    uint8_t v = 0;
    Raw(&v, 1);
    return v;
  }
  int32_t I32() {
    int32_t v = 0;
    Raw(&v, sizeof v);
    return v;
  }
  double F64() {
    double v = 0;
    Raw(&v, sizeof v);
    return v;
  }
  std::string Text(size_t most = kMaxMessage) {
    int32_t n = I32();
    if (n < 0 || size_t(n) > most || size_t(n) > n_ - at_) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p_ + at_), size_t(n));
    at_ += size_t(n);
    return s;
  }
  // Bytes of at most most into out; their count, or -1 when they are not
  // there whole or are too many.
  int32_t Bytes(void* out, int32_t most) {
    int32_t n = I32();
    if (n < 0 || n > most || size_t(n) > n_ - at_) {
      ok_ = false;
      return -1;
    }
    memcpy(out, p_ + at_, size_t(n));
    at_ += size_t(n);
    return n;
  }
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && at_ == n_; }

 private:
  void Raw(void* out, size_t n) {
    if (!ok_ || n > n_ - at_) {
      ok_ = false;
      return;
    }
    memcpy(out, p_ + at_, n);
    at_ += n;
  }
  const uint8_t* p_;
  size_t n_, at_ = 0;
  bool ok_ = true;
};

}  // namespace link
}  // namespace lnscan
