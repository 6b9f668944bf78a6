// Surfaces: the pixel stores that DCs draw on, and the seam between GDI and
// the windowing layer.
//
// GDI owns surfaces of bitmaps (a memory DC draws on the surface of the
// bitmap selected into it). The windowing layer owns one surface per
// top-level window and the desktop's, and asks GDI for DCs that draw on a
// part of them: a window DC has an origin (where the window's client or
// window point (0, 0) lies on the surface) and a visible region (what the
// window may touch, after clipping children and siblings).
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "wintypes.h"

namespace platform {

// Pixel memory begins on a 64-byte boundary, where the widest words of
// the raster code are aligned (rows of a suitable stride stay so).
template <class T>
struct PixelAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlign{64};
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
  void deallocate(T* p, size_t) { ::operator delete(p, kAlign); }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const {
    return true;
  }
};
using PixelBytes = std::vector<uint8_t, PixelAllocator<uint8_t>>;

struct Surface {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;  // 1: packed monochrome; 32: 0x00RRGGBB per pixel
  int stride = 0;         // bytes per row; monochrome rows are padded to 16 bits
  // Monochrome: rows top to bottom, leftmost pixel in the most significant
  // bit, 1 = white (the layout of GetBitmapBits). Colour: one uint32_t per
  // pixel, 0x00RRGGBB. CreateSurface and ResizeSurface leave a few bytes
  // of slack after the last row, so that word-wise code may read past it.
  PixelBytes bits;

  // What changed since the compositor last looked, in surface pixels.
  bool dirty = false;
  RECT dirtyRect{0, 0, 0, 0};
  void MarkDirty(const RECT& r);
  void MarkAllDirty() { MarkDirty(RECT{0, 0, width, height}); }
  void ClearDirty() {
    dirty = false;
    dirtyRect = RECT{0, 0, 0, 0};
  }

  uint32_t* Row32(int y) { return reinterpret_cast<uint32_t*>(bits.data() + size_t(y) * stride); }
  uint8_t* Row1(int y) { return bits.data() + size_t(y) * stride; }
};

// A new surface, white (monochrome) or black (colour).
std::shared_ptr<Surface> CreateSurface(int width, int height, int bitsPerPixel);
// Changes the size; the pixels of the part both sizes share are kept.
void ResizeSurface(Surface& surface, int width, int height);

// A DC that draws on a surface of the windowing layer. origin: the surface
// point of the DC's device point (0, 0). visible: the part of the surface
// the DC may draw on, in surface coordinates; null means the whole surface.
// The region is copied. The DC is released with DeleteDC (ReleaseDC and
// EndPaint do that for window DCs).
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, HRGN visible);
// The window moved or its visible part changed while a DC of it is out.
void SetSurfaceDCGeometry(HDC hdc, POINT origin, HRGN visible);
// The surface a DC draws on (a window's, or a memory DC's bitmap), or null.
std::shared_ptr<Surface> SurfaceOfDC(HDC hdc);

// The screen's size, for GetDeviceCaps of screen and memory DCs
// (default 1024 x 768).
void SetScreenSize(int width, int height);
POINT GetScreenSize();
// The desktop's surface (the windowing layer owns it), on which
// CreateDC("DISPLAY", ...) draws. Until it is set, such a DC only answers
// questions.
void SetScreenSurface(std::shared_ptr<Surface> surface);

}  // namespace platform
