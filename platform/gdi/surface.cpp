// Surfaces, and the DCs that the windowing layer makes on them.
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

#include "dc.h"
#include "objects.h"
#include "window_regions.h"

namespace platform {

namespace {

// Monochrome rows are padded to 16 bits: 16 pixels take 2 bytes, 17 take 4. Colour rows use 4
// bytes per pixel and need no padding.
int StrideFor(int width, int bitsPerPixel) {
  return bitsPerPixel == 1 ? ((width + 15) / 16) * 2 : width * 4;
}

POINT& screenSize() {
  static POINT s{1024, 768};
  return s;
}

}  // namespace

void Surface::MarkDirty(const RECT& r) {
  RECT c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width),
         std::min(r.bottom, height)};
  // A rectangle wholly outside must not stretch the dirty area.
  if (c.left >= c.right || c.top >= c.bottom) return;
  if (!dirty) {
    dirtyRect = c;
    dirty = true;
    return;
  }
  // One bounding rectangle is kept: (0, 0, 2, 2) and (8, 8, 10, 10) become (0, 0, 10, 10).
  dirtyRect.left = std::min(dirtyRect.left, c.left);
  dirtyRect.top = std::min(dirtyRect.top, c.top);
  dirtyRect.right = std::max(dirtyRect.right, c.right);
  dirtyRect.bottom = std::max(dirtyRect.bottom, c.bottom);
}

std::shared_ptr<Surface> CreateSurface(int width, int height, int bitsPerPixel) {
  auto s = std::make_shared<Surface>();
  s->width = std::max(width, 0);
  s->height = std::max(height, 0);
  // Any depth other than 1 becomes 32, so the rest of the code has two formats to handle.
  s->bitsPerPixel = bitsPerPixel == 1 ? 1 : 32;
  s->stride = StrideFor(s->width, s->bitsPerPixel);
  // New monochrome pixels are white, colour pixels zero. The slack is extra room after the last
  // row.
  s->bits.assign(size_t(s->stride) * size_t(s->height) + gdi::kSurfaceSlack,
                 s->bitsPerPixel == 1 ? 0xFF : 0x00);
  return s;
}

void ResizeSurface(Surface& surface, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int stride = StrideFor(width, surface.bitsPerPixel);
  PixelBytes bits(size_t(stride) * size_t(height) + gdi::kSurfaceSlack,
                  surface.bitsPerPixel == 1 ? 0xFF : 0x00);
  const int rows = std::min(height, surface.height);
  const size_t bytes = size_t(std::min(stride, surface.stride));
  for (int y = 0; y < rows; ++y)
    std::memcpy(bits.data() + size_t(y) * size_t(stride),
                surface.bits.data() + size_t(y) * size_t(surface.stride), bytes);
  if (surface.bitsPerPixel == 1 && width > surface.width && surface.width % 16) {
    // Bits of the old row's padding turn into new pixels: make them white
    // like the rest of the new part.
    for (int y = 0; y < rows; ++y) {
      uint8_t* row = bits.data() + size_t(y) * size_t(stride);
      for (int x = surface.width; x < std::min(width, (surface.width + 15) / 16 * 16); ++x)
        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
  }
  surface.bits = std::move(bits);
  surface.width = width;
  surface.height = height;
  surface.stride = stride;
  surface.MarkAllDirty();
}

HDC gdi::OpenSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region* visible) {
  if (!surface) return HDC();
  EnsureSlack(*surface);
  auto dc = std::make_unique<DC>();
  dc->kind = DCKind::Surface;
  dc->colorDevice = surface->bitsPerPixel != 1;
  dc->surface = std::move(surface);
  HDC h = AddDC(std::move(dc));
  if (h) PlaceSurfaceDC(h, origin, visible);
  return h;
}

void gdi::PlaceSurfaceDC(HDC hdc, POINT origin, const Region* visible) {
  DC* dc = GetDC(hdc);
  if (!dc || dc->kind != DCKind::Surface) return;
  dc->origin = origin;
  dc->visible.reset();
  if (visible) {
    Region v = *visible;  // surface coordinates -> device coordinates
    v.Offset(-origin.x, -origin.y);
    dc->visible = std::move(v);
  }
}

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, HRGN visible) {
  return gdi::OpenSurfaceDC(std::move(surface), origin, gdi::RegionOf(visible));
}

void SetSurfaceDCGeometry(HDC hdc, POINT origin, HRGN visible) {
  gdi::PlaceSurfaceDC(hdc, origin, gdi::RegionOf(visible));
}

std::shared_ptr<Surface> SurfaceOfDC(HDC hdc) {
  gdi::DC* dc = gdi::GetDC(hdc);
  return dc ? dc->surface : nullptr;
}

void SetScreenSize(int width, int height) {
  // If either size is zero or negative, both old values stay.
  if (width > 0 && height > 0) screenSize() = POINT{width, height};
}

POINT GetScreenSize() { return screenSize(); }

}  // namespace platform
