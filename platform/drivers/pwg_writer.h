// Pages of one-bit bands as a PWG raster stream (through libcups): every
// row of every page in order, the rows no band covered white.
#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

#include "platform/surface.h"
#include "printer_settings.h"

typedef struct _cups_raster_s cups_raster_t;

namespace platform::drivers {

class PwgWriter {
 public:
  using Write = std::function<bool(const unsigned char* data, size_t length)>;
  // gray: 8-bit grey rows ("sgray_8") instead of one-bit black ("black_1").
  PwgWriter(const PageFormat& format, bool gray, Write write);
  ~PwgWriter();
  PwgWriter(const PwgWriter&) = delete;
  PwgWriter& operator=(const PwgWriter&) = delete;

  // Each false when the stream can no longer be written.
  bool BeginPage();
  bool Band(const Surface& band, int top, int rows);
  bool EndPage();
  bool Finish();

 private:
  bool Rows(const uint8_t* bits, int stride, int count);  // null bits: white rows
  bool Put(const unsigned char* data, size_t length);

  PageFormat format_;
  bool gray_;
  Write write_;
  bool failed_ = false;
  cups_raster_t* raster_ = nullptr;
  int nextRow_ = 0;
  unsigned bytesPerLine_ = 0;
  std::vector<unsigned char> line_;

  friend ssize_t PwgWriteCallback(void* context, unsigned char* data, size_t length);
};

}  // namespace platform::drivers
