#include "screenshot.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::testing {

bool WritePng(const Surface& s, const RECT& r0, const std::string& path) {
  if (s.bitsPerPixel != 32) return false;
  RECT r{std::max(0, r0.left), std::max(0, r0.top), std::min(s.width, r0.right),
         std::min(s.height, r0.bottom)};
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w);
  std::vector<unsigned char> data(size_t(stride) * h);
  for (int y = 0; y < h; ++y)
    memcpy(data.data() + size_t(y) * stride,
           s.bits.data() + size_t(r.top + y) * s.stride + size_t(r.left) * 4, size_t(w) * 4);
  cairo_surface_t* cs =
      cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_RGB24, w, h, stride);
  bool ok = cairo_surface_status(cs) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_write_to_png(cs, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(cs);
  return ok;
}

}  // namespace platform::testing
