// Small memory-DC canvases for the GDI tests, and text images of them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "gdi.h"
#include "platform/surface.h"

class Canvas {
 public:
  // bits 1: monochrome, filled white; 24: colour, filled with `fill`.
  Canvas(int w, int h, int bits = 1, COLORREF fill = RGB(255, 255, 255)) : w_(w), h_(h) {
    dc_ = CreateCompatibleDC(HDC());
    bm_ = CreateBitmap(w, h, 1, BYTE(bits), nullptr);
    old_ = SelectObject(dc_, bm_);
    HBRUSH b = CreateSolidBrush(fill);
    RECT r{0, 0, w, h};
    if (bits == 1)
      PatBlt(dc_, 0, 0, w, h, fill == RGB(0, 0, 0) ? BLACKNESS : WHITENESS);
    else
      FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bm_; }
  int width() const { return w_; }
  int height() const { return h_; }
  platform::Surface& surface() const { return *platform::SurfaceOfDC(dc_); }

  // Monochrome: 1 = white.
  bool Bit(int x, int y) const {
    auto& s = surface();
    return (s.Row1(y)[x >> 3] >> (7 - (x & 7))) & 1;
  }
  void SetBit(int x, int y, bool v) const {
    auto& s = surface();
    uint8_t& b = s.Row1(y)[x >> 3];
    uint8_t m = uint8_t(0x80 >> (x & 7));
    b = v ? uint8_t(b | m) : uint8_t(b & ~m);
  }
  uint32_t Pixel(int x, int y) const { return surface().Row32(y)[x]; }  // 0x00RRGGBB

  // One line per row: '#' black, '.' white (monochrome; colour: any
  // non-white pixel is '#').
  std::string Text() const {
    std::string out;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        bool white = surface().bitsPerPixel == 1 ? Bit(x, y) : Pixel(x, y) == 0xFFFFFF;
        out += white ? '.' : '#';
      }
      out += '\n';
    }
    return out;
  }
  // Counts the black pixels.
  int Black() const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        n += surface().bitsPerPixel == 1 ? !Bit(x, y) : Pixel(x, y) != 0xFFFFFF;
    return n;
  }
  // The bounding box of the black pixels (empty when none).
  RECT BlackBox() const {
    RECT r{w_, h_, 0, 0};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        bool black = surface().bitsPerPixel == 1 ? !Bit(x, y) : Pixel(x, y) != 0xFFFFFF;
        if (!black) continue;
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
    if (r.right == 0) r = RECT{0, 0, 0, 0};
    return r;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bm_, old_;
};
