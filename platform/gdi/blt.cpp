// PatBlt and BitBlt, between surfaces of either format.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "dither.h"
#include "metafile.h"
#include "paint.h"
#include "shapes.h"

namespace platform::gdi {

namespace {

// Rows of a same-format source, read in place.
class DirectRows : public RowSource {
 public:
  DirectRows(Surface& s, int dy, long delta) : s_(s), dy_(dy), delta_(delta) {}
  SourceRow Row(int y) override {
    const int sy = y + dy_;
    return SourceRow{s_.bits.data() + size_t(sy) * size_t(s_.stride), delta_};
  }
  bool Strided(long* stride) override {
    *stride = s_.stride;
    return true;
  }

 private:
  Surface& s_;
  int dy_;
  long delta_;
};

// Rows of a monochrome source for a colour destination: 0 takes `zero`,
// 1 takes `one`.
class MonoToColorRows : public RowSource {
 public:
  // The converter is held by reference and has to outlive this object.
  MonoToColorRows(Surface& s, int dy, long delta, int x0, int x1, const MonoToColor& conv)
      : s_(s), dy_(dy), delta_(delta), x0_(x0), n_(x1 - x0), conv_(conv), buf_(size_t(n_) + 8) {}
  SourceRow Row(int y) override {
    const uint8_t* row = s_.Row1(y + dy_);
    conv_.Row(row, x0_ + delta_, n_, buf_.data());
    // Element 0 of the buffer is destination column x0, so the offset is -x0: with x0 at 100,
    // column 139 finds element 39. The next call overwrites the buffer, so a row is good only
    // until then.
    return SourceRow{reinterpret_cast<const uint8_t*>(buf_.data()), -long(x0_)};
  }

 private:
  Surface& s_;
  int dy_;
  long delta_;
  int x0_, n_;
  const MonoToColor& conv_;
  std::vector<uint32_t> buf_;
};

// Rows of a colour source for a monochrome destination: pixels of the
// colour `one` give 1, all others 0.
class ColorToMonoRows : public RowSource {
 public:
  ColorToMonoRows(Surface& s, int dy, long delta, int x0, int x1, uint32_t one)
      : s_(s),
        dy_(dy),
        delta_(delta),
        x0_(x0),
        n_(x1 - x0),
        one_(one),
        buf_(size_t(n_ + 7) / 8 + 24) {}
  SourceRow Row(int y) override {
    const uint32_t* row = s_.Row32(y + dy_);
    // Converted bits keep the destination's alignment within a byte.
    ColorToMonoRow(row + x0_ + delta_, n_, one_, buf_.data(), x0_ & 7);
    return SourceRow{buf_.data(), long(x0_ & 7) - x0_};
  }

 private:
  Surface& s_;
  int dy_;
  long delta_;
  int x0_, n_;
  uint32_t one_;
  std::vector<uint8_t> buf_;
};

}  // namespace

// The DC must have a surface, as it is dereferenced unchecked. With an origin of (30, 20) on a 640
// by 480 surface the bounds run from (-30, -20) to (610, 460).
RECT SurfaceBoundsInDevice(const DC& dc) {
  return RECT{-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x,
              dc.surface->height - dc.origin.y};
}

std::unique_ptr<Snapshot> TakeSnapshot(DC& src, const RECT& deviceRect) {
  RECT r = RectIntersect(deviceRect, SurfaceBoundsInDevice(src));
  if (RectEmpty(r)) return nullptr;
  auto snap = std::make_unique<Snapshot>();
  Surface& s = *src.surface;
  snap->surface = CreateSurface(r.right - r.left, r.bottom - r.top, s.bitsPerPixel);
  Surface& t = *snap->surface;
  for (int y = 0; y < t.height; ++y) {
    const int sy = r.top + src.origin.y + y;
    if (s.bitsPerPixel == 1) {
      // Bit-exact copy of the row part, starting at bit 0.
      const uint8_t* srow = s.Row1(sy);
      uint8_t* trow = t.Row1(y);
      for (int x = 0; x < t.width; ++x) {
        int sx = r.left + src.origin.x + x;
        if ((srow[sx >> 3] >> (7 - (sx & 7))) & 1)
          trow[x >> 3] |= uint8_t(0x80 >> (x & 7));
        else
          trow[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
      }
    } else {
      std::memcpy(t.Row32(y), s.Row32(sy) + r.left + src.origin.x, size_t(t.width) * 4);
    }
  }
  snap->dc.kind = DCKind::Memory;
  snap->dc.surface = snap->surface;
  snap->dc.origin = POINT{-r.left, -r.top};
  snap->dc.st = src.st;
  snap->dc.st.clip.reset();
  return snap;
}

namespace {

constexpr Pattern kNoPattern{};

// A blit between two monochrome surfaces under a rectangular clip c
// (device coordinates), the commonest of all: the rectangle worked out in
// plain numbers, in the destination surface's coordinates.
bool MonoBlt(DC& dst, const RECT& c, const RECT& d, const DC& src, int sx, int sy, uint8_t rop3,
             const Pattern& pat) {
  Surface& ds = *dst.surface;
  const Surface& ss = *src.surface;
  const int ox = dst.origin.x, oy = dst.origin.y;
  // Surface row and column offsets from destination to source.
  const int dy = (sy - d.top) + src.origin.y - oy;
  const long delta = long(sx - d.left) + src.origin.x - ox;
  // Within the rectangle, the clip, the destination surface and the
  // source surface.
  const long l = std::max({long(d.left), long(c.left), long(-ox)}) + ox,
             r = std::min({long(d.right), long(c.right), long(ds.width - ox)}) + ox;
  const int t = std::max({d.top, c.top, -oy}) + oy,
            b = std::min({d.bottom, c.bottom, ds.height - oy}) + oy;
  const RECT sr{int(std::max(l, -delta)), std::max(t, -dy), int(std::min(r, ss.width - delta)),
                std::min(b, ss.height - dy)};
  if (RectEmpty(sr)) return true;
  if (rop3 == 0xCC && sr.left == 0 && sr.right == ds.width && ss.stride == ds.stride &&
      delta == 0) {
    // Whole rows, one block.
    std::memmove(ds.Row1(sr.top), ss.bits.data() + size_t(sr.top + dy) * size_t(ss.stride),
                 size_t(ds.stride) * size_t(sr.bottom - sr.top));
  } else {
    MonoSurfaceRect(ds, sr, pat, dst.st.brushOrg.x - ox, dst.st.brushOrg.y - oy, rop3, ss, dy,
                    delta);
  }
  ds.MarkDirty(sr);
  return true;
}

// DeviceBlt with the pattern, when the operation reads one, realised.
bool BltWith(DC& dst, const RECT& d, DC* src, int sx, int sy, uint8_t rop3, const Pattern& pat) {
  const bool useS = RopUsesSource(rop3);
  if (useS && src->surface != dst.surface && dst.surface->bitsPerPixel == 1 &&
      src->surface->bitsPerPixel == 1) {
    RECT c;
    if (DeviceClipRect(dst, &c)) return MonoBlt(dst, c, d, *src, sx, sy, rop3, pat);
  }
  std::unique_ptr<Snapshot> snap;
  if (useS && src->surface == dst.surface) {
    snap = TakeSnapshot(*src, RECT{sx, sy, sx + d.right - d.left, sy + d.bottom - d.top});
    if (!snap) return true;
    src = &snap->dc;
  }
  // Only where the source has pixels.
  RECT sb{};
  if (useS) {
    sb = SurfaceBoundsInDevice(*src);
    sb.left += d.left - sx;
    sb.right += d.left - sx;
    sb.top += d.top - sy;
    sb.bottom += d.top - sy;
  }
  RECT clipRect;
  std::optional<Region> area;  // made only when the clip is no rectangle
  const bool simple = DeviceClipRect(dst, &clipRect);
  if (simple) {
    clipRect = RectIntersect(clipRect, d);
    if (useS) clipRect = RectIntersect(clipRect, sb);
    if (RectEmpty(clipRect)) return true;
  } else {
    area = Region::Combine(Region::FromRect(d), DeviceClip(dst), RGN_AND);
    if (useS) area->Intersect(sb);
    if (area->Empty()) return true;
  }
  Surface& ds = *dst.surface;
  const int patX = dst.st.brushOrg.x - dst.origin.x, patY = dst.st.brushOrg.y - dst.origin.y;
  std::unique_ptr<MonoToColor> expand;
  if (useS && src->surface->bitsPerPixel == 1 && ds.bitsPerPixel != 1)
    expand = std::make_unique<MonoToColor>(ToPixel(dst.st.textColor), ToPixel(dst.st.bkColor));
  auto blit = [&](RECT r) {
    RECT sr{r.left + dst.origin.x, r.top + dst.origin.y, r.right + dst.origin.x,
            r.bottom + dst.origin.y};
    if (!useS) {
      RopRect(ds, sr, pat, patX, patY, rop3, nullptr);
      return;
    }
    Surface& ss = *src->surface;
    // Surface row and column offsets from destination to source.
    const int dy = (sy - d.top) + src->origin.y - dst.origin.y;
    const long delta = long(sx - d.left) + src->origin.x - dst.origin.x;
    if (ss.bitsPerPixel == ds.bitsPerPixel) {
      if (rop3 == 0xCC && sr.left == 0 && sr.right == ds.width && ss.stride == ds.stride &&
          delta == 0) {
        // Whole rows, one block.
        std::memmove(ds.Row1(sr.top), ss.Row1(sr.top + dy),
                     size_t(ds.stride) * size_t(sr.bottom - sr.top));
        return;
      }
      if (ds.bitsPerPixel == 1) {
        MonoSurfaceRect(ds, sr, pat, patX, patY, rop3, ss, dy, delta);
        return;
      }
      DirectRows rows(ss, dy, delta);
      RopRect(ds, sr, pat, patX, patY, rop3, &rows);
    } else if (ss.bitsPerPixel == 1) {
      if (rop3 == 0xCC) {
        // Converted straight into the destination.
        for (int y = sr.top; y < sr.bottom; ++y)
          expand->Row(ss.Row1(y + dy), sr.left + delta, sr.right - sr.left, ds.Row32(y) + sr.left);
        return;
      }
      MonoToColorRows rows(ss, dy, delta, sr.left, sr.right, *expand);
      RopRect(ds, sr, pat, patX, patY, rop3, &rows);
    } else if (rop3 == 0xCC) {
      const uint32_t one = ToPixel(src->st.bkColor);
      for (int y = sr.top; y < sr.bottom; ++y)
        ColorToMonoRow(ss.Row32(y + dy) + sr.left + delta, sr.right - sr.left, one, ds.Row1(y),
                       sr.left);
    } else {
      ColorToMonoRows rows(ss, dy, delta, sr.left, sr.right, ToPixel(src->st.bkColor));
      RopRect(ds, sr, pat, patX, patY, rop3, &rows);
    }
  };
  if (simple) {
    blit(clipRect);
    MarkDirty(dst, clipRect);
  } else {
    area->ForEachRect(blit);
    MarkDirty(dst, area->Box());
  }
  return true;
}

}  // namespace

bool DeviceBlt(DC& dst, const RECT& d, DC* src, int sx, int sy, uint8_t rop3) {
  if (!dst.surface) return false;
  if (RectEmpty(d)) return true;
  if (RopUsesSource(rop3) && (!src || !src->surface)) return false;
  if (!RopUsesPattern(rop3)) return BltWith(dst, d, src, sx, sy, rop3, kNoPattern);
  // (A brush is realised only for an operation that reads it.)
  const Pattern brush = CurrentBrush(dst);
  if (brush.null) return true;  // with the null brush an operation of the pattern draws nothing
  return BltWith(dst, d, src, sx, sy, rop3, brush);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL PatBlt(HDC hdc, int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta)
    return MetaRecord(
        *dc, META_PATBLT,
        {LOWORD(dwRop), HIWORD(dwRop), WORD(nHeight), WORD(nWidth), WORD(y), WORD(x)});
  const uint8_t rop3 = RopIndex(dwRop);
  if (RopUsesSource(rop3)) return FALSE;
  RECT d = LPtoDPRect(dc->st, x, y, x + nWidth, y + nHeight);
  return DeviceBlt(*dc, d, nullptr, 0, 0, rop3);
}

BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
            DWORD dwRop) {
  DC* dst = gdi::GetDC(hdcDest);
  if (!dst) return FALSE;
  const uint8_t rop3 = RopIndex(dwRop);
  DC* src = RopUsesSource(rop3) ? gdi::GetDC(hdcSrc) : nullptr;
  if (RopUsesSource(rop3) && !src) return FALSE;
  if (dst->meta)
    return MetaBitBlt(*dst, x, y, nWidth, nHeight, src, xSrc, ySrc, nWidth, nHeight, dwRop, false);
  if (!src) return PatBlt(hdcDest, x, y, nWidth, nHeight, dwRop);
  if (src->meta || src->kind == DCKind::Info) return FALSE;
  if (dst->st.mapMode == MM_TEXT && src->st.mapMode == MM_TEXT) {
    // Both mappings only move, so the extents agree on both sides: the
    // common case found without the general mapping.
    const DCState &ds = dst->st, &ss = src->st;
    const int x2 = x + nWidth, y2 = y + nHeight;
    const RECT d{std::min(x, x2) - ds.windowOrg.x + ds.viewportOrg.x,
                 std::min(y, y2) - ds.windowOrg.y + ds.viewportOrg.y,
                 std::max(x, x2) - ds.windowOrg.x + ds.viewportOrg.x,
                 std::max(y, y2) - ds.windowOrg.y + ds.viewportOrg.y};
    return DeviceBlt(*dst, d, src,
                     std::min(xSrc, xSrc + nWidth) - ss.windowOrg.x + ss.viewportOrg.x,
                     std::min(ySrc, ySrc + nHeight) - ss.windowOrg.y + ss.viewportOrg.y, rop3);
  }
  POINT d1 = LPtoDPPoint(dst->st, POINT{x, y}),
        d2 = LPtoDPPoint(dst->st, POINT{x + nWidth, y + nHeight});
  POINT s1 = LPtoDPPoint(src->st, POINT{xSrc, ySrc}),
        s2 = LPtoDPPoint(src->st, POINT{xSrc + nWidth, ySrc + nHeight});
  int dw = d2.x - d1.x, dh = d2.y - d1.y, sw = s2.x - s1.x, sh = s2.y - s1.y;
  if (dw == sw && dh == sh) {
    RECT d{std::min(d1.x, d2.x), std::min(d1.y, d2.y), std::max(d1.x, d2.x), std::max(d1.y, d2.y)};
    return DeviceBlt(*dst, d, src, std::min(s1.x, s2.x), std::min(s1.y, s2.y), rop3);
  }
  return DeviceStretch(*dst, d1.x, d1.y, dw, dh, *src, s1.x, s1.y, sw, sh, rop3);
}
