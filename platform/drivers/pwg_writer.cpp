// One-bit bands as a PWG raster stream.
#include "pwg_writer.h"

#include <cups/raster.h>

#include <algorithm>
#include <cstring>

namespace platform::drivers {

ssize_t PwgWriteCallback(void* context, unsigned char* data, size_t length) {
  auto* writer = static_cast<PwgWriter*>(context);
  return writer->Put(data, length) ? ssize_t(length) : -1;
}

PwgWriter::PwgWriter(const PageFormat& format, bool gray, Write write)
    : format_(format), gray_(gray), write_(std::move(write)) {}

PwgWriter::~PwgWriter() {
  if (raster_) cupsRasterClose(raster_);
}

bool PwgWriter::Put(const unsigned char* data, size_t length) {
  if (failed_) return false;
  if (!write_(data, length)) failed_ = true;
  return !failed_;
}

bool PwgWriter::BeginPage() {
  if (failed_) return false;
  if (!raster_) raster_ = cupsRasterOpenIO(PwgWriteCallback, this, CUPS_RASTER_WRITE_PWG);
  if (!raster_) return failed_ = true, false;
  pwg_media_t* media =
      pwgMediaForPWG(format_.paper == Paper::A4 ? "iso_a4_210x297mm" : "na_letter_8.5x11in");
  cups_page_header2_t header;
  if (!media || !cupsRasterInitPWGHeader(&header, media, gray_ ? "sgray_8" : "black_1", format_.dpi,
                                         format_.dpi, "one-sided", nullptr))
    return failed_ = true, false;
  if (!cupsRasterWriteHeader2(raster_, &header)) return failed_ = true, false;
  bytesPerLine_ = header.cupsBytesPerLine;
  line_.assign(bytesPerLine_, 0);
  nextRow_ = 0;
  return !failed_;
}

// count rows from bits (one-bit rows, 1 white), or white rows when bits is
// null.
bool PwgWriter::Rows(const uint8_t* bits, int stride, int count) {
  const int width = format_.WidthPx();
  for (int y = 0; y < count && !failed_; y++) {
    const uint8_t* row = bits ? bits + size_t(y) * stride : nullptr;
    if (gray_) {
      for (int x = 0; x < width && unsigned(x) < bytesPerLine_; x++)
        line_[size_t(x)] = !row || (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else if (row) {
      for (unsigned i = 0; i < bytesPerLine_; i++) line_[i] = uint8_t(~row[i]);  // 1 is black
      if (width % 8) line_[bytesPerLine_ - 1] &= uint8_t(0xFF << (8 - width % 8));
    } else {
      std::fill(line_.begin(), line_.end(), uint8_t(0));
    }
    if (cupsRasterWritePixels(raster_, line_.data(), bytesPerLine_) != bytesPerLine_)
      failed_ = true;
  }
  nextRow_ += count;
  return !failed_;
}

bool PwgWriter::Band(const Surface& band, int top, int rows) {
  if (failed_ || !raster_) return false;
  const int height = format_.HeightPx();
  if (top > nextRow_ && !Rows(nullptr, 0, std::min(top, height) - nextRow_)) return false;
  const int skip = std::max(0, nextRow_ - top);  // rows sent already stay as they were
  const int count = std::min({rows, band.height, height - top}) - skip;
  if (count <= 0) return true;
  return Rows(band.bits.data() + size_t(skip) * band.stride, band.stride, count);
}

bool PwgWriter::EndPage() {
  if (failed_ || !raster_) return false;
  return Rows(nullptr, 0, std::max(0, format_.HeightPx() - nextRow_));
}

bool PwgWriter::Finish() {
  if (raster_) cupsRasterClose(raster_);
  raster_ = nullptr;
  return !failed_;
}

}  // namespace platform::drivers
