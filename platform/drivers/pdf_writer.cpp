// One-bit bands into a PDF document through cairo.
#include "pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <array>
#include <cstring>

namespace platform::drivers {
namespace {

// Bytes with their bits in the other order, and inverted: white (1) is
// transparent (0) in the mask.
const std::array<uint8_t, 256>& FlipTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; b++) {
      uint8_t r = 0;
      for (int i = 0; i < 8; i++)
        if (b & (1 << i)) r |= uint8_t(0x80 >> i);
      t[size_t(b)] = uint8_t(~r);
    }
    return t;
  }();
  return table;
}

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* writer = static_cast<PdfWriter::Write*>(closure);
  return (*writer)(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool RowHasInk(const uint8_t* row, int width) {
  const int full = width / 8;
  for (int i = 0; i < full; i++)
    if (row[i] != 0xFF) return true;
  if (width % 8) {
    const uint8_t used = uint8_t(0xFF << (8 - width % 8));
    if ((row[full] & used) != used) return true;
  }
  return false;
}

}  // namespace

void MonoRowToA1(const uint8_t* src, uint8_t* dst, int width) {
  const int bytes = (width + 7) / 8;
  if (kLittleEndian) {
    const auto& flip = FlipTable();
    for (int i = 0; i < bytes; i++) dst[i] = flip[src[i]];
  } else {
    for (int i = 0; i < bytes; i++) dst[i] = uint8_t(~src[i]);
  }
  if (width % 8) {  // the pixels past the row's end stay transparent
    const int rest = width % 8;
    dst[bytes - 1] &= kLittleEndian ? uint8_t((1 << rest) - 1) : uint8_t(0xFF << (8 - rest));
  }
}

PdfWriter::PdfWriter(const PageFormat& format, Write write)
    : format_(format), write_([this, write = std::move(write)](const unsigned char* d, unsigned n) {
        if (dropping_ || failed_) return !failed_;
        if (!write(d, n)) failed_ = true;
        return !failed_;
      }) {}

PdfWriter::~PdfWriter() {
  dropping_ = true;
  if (cr_) cairo_destroy(cr_);
  if (pdf_) cairo_surface_destroy(pdf_);
}

bool PdfWriter::Begin() {
  if (pdf_) return Ok();
  pdf_ = cairo_pdf_surface_create_for_stream(WriteToSink, &write_, format_.WidthPt(),
                                             format_.HeightPt());
  cr_ = cairo_create(pdf_);
  // Device pixels as the user space: one unit is one printer dot.
  cairo_scale(cr_, 72.0 / format_.dpi, 72.0 / format_.dpi);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  return Ok();
}

bool PdfWriter::Ok() {
  if (failed_) return false;
  if (pdf_ && cairo_surface_status(pdf_) != CAIRO_STATUS_SUCCESS) failed_ = true;
  if (cr_ && cairo_status(cr_) != CAIRO_STATUS_SUCCESS) failed_ = true;
  return !failed_;
}

bool PdfWriter::Band(const Surface& band, int top, int rows) {
  if (!Begin()) return false;
  const int width = std::min(band.width, format_.WidthPx());
  rows = std::min(rows, band.height);
  // Only the rows from the first to the last one with ink.
  int first = 0, last = rows - 1;
  while (first <= last && !RowHasInk(band.bits.data() + size_t(first) * band.stride, width))
    first++;
  while (last >= first && !RowHasInk(band.bits.data() + size_t(last) * band.stride, width)) last--;
  if (first > last) return true;
  const int height = last - first + 1;

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    failed_ = true;
    return false;
  }
  cairo_surface_flush(mask);
  uint8_t* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < height; y++)
    MonoRowToA1(band.bits.data() + size_t(first + y) * band.stride, data + size_t(y) * stride,
                width);
  cairo_surface_mark_dirty(mask);

  // The image lies a hair inside its pixels: a reader that rounds the
  // edges outwards (as renderers do) meets the very pixels, not one more
  // column or row stretched in.
  const double inset = 1.0 / 1024;
  cairo_save(cr_);
  cairo_translate(cr_, inset, top + first + inset);
  cairo_scale(cr_, (width - 2 * inset) / width, (height - 2 * inset) / height);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_mask(cr_, pattern);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr_);
  cairo_surface_destroy(mask);
  pageDrawn_ = true;
  return Ok();
}

bool PdfWriter::EndPage() {
  if (!Begin()) return false;
  cairo_show_page(cr_);
  pages_++;
  pageDrawn_ = false;
  return Ok();
}

bool PdfWriter::Finish() {
  if (!pdf_) return !failed_;
  if (pageDrawn_) EndPage();
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(pdf_);
  const bool ok = Ok() && cairo_surface_status(pdf_) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(pdf_);
  pdf_ = nullptr;
  failed_ = !ok;
  return ok;
}

}  // namespace platform::drivers
