// Pages of one-bit bands as a PDF document (through cairo): each band
// becomes a one-bit stencil image at its place on the page, so a full
// page of a monochrome printer stays about as small as its bits.
#pragma once

#include <functional>

#include "platform/surface.h"
#include "printer_settings.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace platform::drivers {

class PdfWriter {
 public:
  // write: puts the next bytes of the document down; false when it cannot
  // (the document then fails).
  using Write = std::function<bool(const unsigned char* data, unsigned length)>;
  PdfWriter(const PageFormat& format, Write write);
  ~PdfWriter();  // a document not finished is dropped: nothing more is written
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Each false when the document can no longer be written.
  bool Band(const Surface& band, int top, int rows);  // black where the band is 0
  bool EndPage();
  // Writes the rest of the document. A document without pages writes
  // nothing at all.
  bool Finish();
  int Pages() const { return pages_; }

 private:
  bool Ok();
  bool Begin();

  PageFormat format_;
  Write write_;
  bool failed_ = false;
  bool dropping_ = false;
  int pages_ = 0;
  bool pageDrawn_ = false;
  cairo_surface_t* pdf_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// The bits of a one-bit row (leftmost pixel in the most significant bit,
// 1 white) as a cairo A1 row (1 opaque, leftmost pixel in the bit order of
// the machine's 32-bit words): width pixels.
void MonoRowToA1(const uint8_t* src, uint8_t* dst, int width);

}  // namespace platform::drivers
