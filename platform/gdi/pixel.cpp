// Single pixels, flood fill and line stepping.
#include <algorithm>
#include <vector>

#include "metafile.h"
#include "paint.h"
#include "shapes.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The pixel at a device point (the caller has checked the bounds).
uint32_t Read(const DC& dc, int x, int y) {
  const Surface& s = *dc.surface;
  // The DC's origin turns device coordinates into surface ones; the pixel is then looked up
  // without any further range check.
  const int sx = x + dc.origin.x, sy = y + dc.origin.y;
  if (s.bitsPerPixel == 1)
    return (s.bits[size_t(sy) * size_t(s.stride) + size_t(sx >> 3)] >> (7 - (sx & 7))) & 1;
  // The stride counts bytes, so the row is located on the byte pointer before the cast to 32-bit
  // pixels.
  return reinterpret_cast<const uint32_t*>(s.bits.data() + size_t(sy) * size_t(s.stride))[sx];
}

// A colour as the surface stores it.
uint32_t Native(const DC& dc, COLORREF c) {
  return dc.Mono() ? (NearestIsWhite(c) ? 1u : 0u) : ToPixel(c);
}

COLORREF FromNative(const DC& dc, uint32_t v) {
  if (dc.Mono()) return v ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return ToColorRef(v);
}

}  // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF crColor) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return CLR_INVALID;
  crColor &= 0x00FFFFFF;
  if (dc->meta) {
    // Parameters go into the record last to first, with the colour's low word ahead of its high
    // word.
    MetaRecord(*dc, META_SETPIXEL, {LOWORD(crColor), HIWORD(crColor), WORD(y), WORD(x)});
    return crColor;
  }
  if (!dc->surface) return CLR_INVALID;
  POINT p = LPtoDPPoint(dc->st, POINT{x, y});
  // This test has to come before the surface is indexed, since nothing below compares sx or sy
  // with its size.
  if (!DeviceClip(*dc).Contains(p.x, p.y)) return CLR_INVALID;
  Surface& s = *dc->surface;
  const int sx = p.x + dc->origin.x, sy = p.y + dc->origin.y;
  const uint32_t v = Native(*dc, crColor);
  if (s.bitsPerPixel == 1) {
    uint8_t& b = s.Row1(sy)[sx >> 3];
    // The leftmost pixel of a byte is its top bit: sx = 10 selects byte 1 and mask 0x20.
    const uint8_t m = uint8_t(0x80 >> (sx & 7));
    b = v ? uint8_t(b | m) : uint8_t(b & ~m);
  } else {
    s.Row32(sy)[sx] = v;
  }
  MarkDirty(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1});
  // The result is the colour as stored, so a one-bit surface reports pure black or white instead
  // of the colour asked for.
  return FromNative(*dc, v);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || !dc->surface) return CLR_INVALID;
  POINT p = LPtoDPPoint(dc->st, POINT{x, y});
  if (!DeviceClip(*dc).Contains(p.x, p.y)) return CLR_INVALID;
  return FromNative(*dc, Read(*dc, p.x, p.y));
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF crColor, WORD wFillType) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  crColor &= 0x00FFFFFF;
  if (dc->meta) {
    if (wFillType == FLOODFILLBORDER)
      return MetaRecord(*dc, META_FLOODFILL, {LOWORD(crColor), HIWORD(crColor), WORD(y), WORD(x)});
    return MetaRecord(*dc, META_EXTFLOODFILL,
                      {wFillType, LOWORD(crColor), HIWORD(crColor), WORD(y), WORD(x)});
  }
  if (!dc->surface) return FALSE;
  Pattern brush = CurrentBrush(*dc);
  if (brush.null) return FALSE;
  POINT p = LPtoDPPoint(dc->st, POINT{x, y});
  Region clip = DeviceClip(*dc);
  if (!clip.Contains(p.x, p.y)) return FALSE;
  const uint32_t ref = Native(*dc, crColor);
  const bool surface = wFillType == FLOODFILLSURFACE;
  // A pixel belongs to the area when it is not the border colour (or, for
  // a surface fill, when it is the colour), within the clip.
  const RECT box = clip.Box();
  const bool rectangular = clip.Type() == SIMPLEREGION;
  const int bw = box.right - box.left, bh = box.bottom - box.top;
  std::vector<bool> seen(size_t(bw) * size_t(bh), false);
  auto eligible = [&](int px, int py) {
    if (px < box.left || px >= box.right || py < box.top || py >= box.bottom) return false;
    if (seen[size_t(py - box.top) * size_t(bw) + size_t(px - box.left)]) return false;
    if (!rectangular && !clip.Contains(px, py)) return false;
    return (Read(*dc, px, py) == ref) == surface;
  };
  if (!eligible(p.x, p.y)) return FALSE;
  SpanSet area(box.top, box.bottom);
  std::vector<POINT> stack{p};
  // Scanline fill: each seed grows into its whole run on the row; the rows
  // above and below are searched along that run (4-connected).
  while (!stack.empty()) {
    POINT s = stack.back();
    stack.pop_back();
    if (!eligible(s.x, s.y)) continue;
    int l = s.x, r = s.x;
    while (eligible(l - 1, s.y)) --l;
    while (eligible(r + 1, s.y)) ++r;
    for (int i = l; i <= r; ++i)
      seen[size_t(s.y - box.top) * size_t(bw) + size_t(i - box.left)] = true;
    area.Add(s.y, l, r + 1);
    for (int ny : {s.y - 1, s.y + 1}) {
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        bool e = eligible(i, ny);
        if (e && !inRun) stack.push_back(POINT{i, ny});
        inRun = e;
      }
    }
  }
  PaintRegion(*dc, area.Build(), brush, 0xF0);
  return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF crColor) {
  return ExtFloodFill(hdc, x, y, crColor, FLOODFILLBORDER);
}

void LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC lpLineFunc, LPSTR lpData) {
  if (!lpLineFunc) return;
  // No DC takes part, so the points are stepped in the caller's own units.
  ThinLine(POINT{x1, y1}, POINT{x2, y2}, [&](int x, int y) { lpLineFunc(x, y, lpData); });
}
