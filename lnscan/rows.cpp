// The device's lines as rows of one bit. Line art comes as one bit already
// (SANE's 1 is black, Limnar's white); grey, and colour made grey, becomes
// black and white at half brightness, or dithered by error diffusion
// (Floyd and Steinberg: 7/16 of a pixel's error to the right, 3/16, 5/16
// and 1/16 to the row below, in whole grey levels).
#include <cstring>

#include "lnscan.h"

namespace lnscan {
namespace {

constexpr int kHalf = 128;

}  // namespace

bool RowMaker::Begin(const SANE_Parameters& p, Kind kind, std::string* why) {
  format_ = p.format;
  depth_ = p.depth;
  kind_ = kind;
  width_ = p.pixels_per_line;
  lineBytes_ = p.bytes_per_line;
  const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
  if (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) {
    *why = "colour in separate passes";
    return false;
  }
  if (!p.last_frame) {
    *why = "several frames";
    return false;
  }
  if (!(p.depth == 1 && p.format == SANE_FRAME_GRAY) && p.depth != 8 && p.depth != 16) {
    *why = std::to_string(p.depth) + " bits a sample";
    return false;
  }
  if (width_ < 1 || lineBytes_ < (long(width_) * channels * p.depth + 7) / 8) {
    *why = "lines shorter than their pixels";
    return false;
  }
  rowBytes_ = BandStore::RowBytesOf(width_);
  grey_.assign(size_t(width_), 0);
  error_.assign(size_t(width_) + 2, 0);
  nextError_.assign(size_t(width_) + 2, 0);
  return true;
}

void RowMaker::Grey(const SANE_Byte* line, std::vector<int>& out) const {
  auto sample = [this, line](int i) -> int {
    if (depth_ == 8) return line[i];
    uint16_t v;  // 16 bits in the machine's order
    memcpy(&v, line + 2 * i, 2);
    return v >> 8;
  };
  for (int x = 0; x < width_; ++x) {
    if (format_ == SANE_FRAME_RGB) {
      int r = sample(3 * x), g = sample(3 * x + 1), b = sample(3 * x + 2);
      out[size_t(x)] = (r * 299 + g * 587 + b * 114) / 1000;
    } else {
      out[size_t(x)] = sample(x);
    }
  }
}

void RowMaker::Make(const SANE_Byte* line, BYTE* row) {
  memset(row, 0xFF, size_t(rowBytes_));  // white, padding included
  if (depth_ == 1) {
    const int bytes = (width_ + 7) / 8;
    for (int i = 0; i < bytes; ++i) row[i] = BYTE(~line[i]);
    if (width_ % 8) row[bytes - 1] |= BYTE(0xFF >> (width_ % 8));
    return;
  }
  Grey(line, grey_);
  auto black = [row](int x) { row[x / 8] &= BYTE(~(0x80 >> (x % 8))); };
  if (kind_ != Kind::GreyDithered) {
    for (int x = 0; x < width_; ++x)
      if (grey_[size_t(x)] < kHalf) black(x);
    return;
  }
  // error_[x + 1] is what reaches pixel x of this row; nextError_ the row below.
  std::fill(nextError_.begin(), nextError_.end(), 0);
  for (int x = 0; x < width_; ++x) {
    const int value = grey_[size_t(x)] + error_[size_t(x) + 1];
    const int shown = value < kHalf ? 0 : 255;
    if (!shown) black(x);
    const int e = value - shown;
    error_[size_t(x) + 2] += e * 7 / 16;
    nextError_[size_t(x)] += e * 3 / 16;
    nextError_[size_t(x) + 1] += e * 5 / 16;
    nextError_[size_t(x) + 2] += e * 1 / 16;
  }
  error_.swap(nextError_);
}

}  // namespace lnscan
