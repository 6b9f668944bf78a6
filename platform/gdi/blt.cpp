// PatBlt, BitBlt, StretchBlt and the rectangle and region fills built on
// them.
#include <algorithm>
#include <cstring>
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

 private:
  Surface& s_;
  int dy_;
  long delta_;
};

// Rows of a monochrome source for a colour destination: 0 takes `zero`,
// 1 takes `one`.
class MonoToColorRows : public RowSource {
 public:
  MonoToColorRows(Surface& s, int dy, long delta, int x0, int x1, const MonoToColor& conv)
      : s_(s), dy_(dy), delta_(delta), x0_(x0), n_(x1 - x0), conv_(conv), buf_(size_t(n_) + 8) {}
  SourceRow Row(int y) override {
    const uint8_t* row = s_.Row1(y + dy_);
    conv_.Row(row, x0_ + delta_, n_, buf_.data());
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
      : s_(s), dy_(dy), delta_(delta), x0_(x0), n_(x1 - x0), one_(one),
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

RECT SurfaceBoundsInDevice(const DC& dc) {
  return RECT{-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x,
              dc.surface->height - dc.origin.y};
}

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool EmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// A copy of part of a DC's surface, for sources that overlap their
// destination.
struct Snapshot {
  std::shared_ptr<Surface> surface;
  DC dc;
};

std::unique_ptr<Snapshot> TakeSnapshot(DC& src, const RECT& deviceRect) {
  RECT r = Intersect(deviceRect, SurfaceBoundsInDevice(src));
  if (EmptyRect(r)) return nullptr;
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

}  // namespace

Pattern CurrentBrush(const DC& dc) {
  BrushObject* b = GetBrush(dc.st.brush);
  if (!b) {
    Pattern p;
    p.null = true;
    return p;
  }
  return RealizeBrush(*b, dc);
}

void PaintRegion(DC& dc, const Region& device, const Pattern& pat, uint8_t rop3) {
  if (!dc.surface || pat.null) return;
  Region r = Region::Combine(device, DeviceClip(dc), RGN_AND);
  if (r.Empty()) return;
  const int patX = dc.st.brushOrg.x - dc.origin.x, patY = dc.st.brushOrg.y - dc.origin.y;
  Surface& s = *dc.surface;
  r.ForEachRect([&](RECT d) {
    RECT sr{d.left + dc.origin.x, d.top + dc.origin.y, d.right + dc.origin.x,
            d.bottom + dc.origin.y};
    RopRect(s, sr, pat, patX, patY, rop3, nullptr);
  });
  MarkDirty(dc, r.Box());
}

Region LogicalToDevice(const DC& dc, const Region& logical) {
  if (dc.st.mapMode == MM_TEXT) {
    Region r = logical;
    r.Offset(dc.st.viewportOrg.x - dc.st.windowOrg.x, dc.st.viewportOrg.y - dc.st.windowOrg.y);
    return r;
  }
  Region out;
  logical.ForEachRect([&](RECT l) {
    out = Region::Combine(out, Region::FromRect(LPtoDPRect(dc.st, l.left, l.top, l.right, l.bottom)),
                          RGN_OR);
  });
  return out;
}

bool DeviceBlt(DC& dst, const RECT& d, DC* src, int sx, int sy, uint8_t rop3) {
  if (!dst.surface) return false;
  if (EmptyRect(d)) return true;
  const bool useS = RopUsesSource(rop3);
  if (useS && (!src || !src->surface)) return false;
  Pattern pat;
  if (RopUsesPattern(rop3)) {
    pat = CurrentBrush(dst);
    if (pat.null) pat = Pattern::Solid(false);  // a null brush paints as black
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
  Region area;
  const bool simple = DeviceClipRect(dst, &clipRect);
  if (simple) {
    clipRect = Intersect(clipRect, d);
    if (useS) clipRect = Intersect(clipRect, sb);
    if (EmptyRect(clipRect)) return true;
  } else {
    area = Region::Combine(Region::FromRect(d), DeviceClip(dst), RGN_AND);
    if (useS) area = area.Intersect(sb);
    if (area.Empty()) return true;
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
        ColorToMonoRow(ss.Row32(y + dy) + sr.left + delta, sr.right - sr.left, one, ds.Row1(y), sr.left);
    } else {
      ColorToMonoRows rows(ss, dy, delta, sr.left, sr.right, ToPixel(src->st.bkColor));
      RopRect(ds, sr, pat, patX, patY, rop3, &rows);
    }
  };
  if (simple) {
    blit(clipRect);
    MarkDirty(dst, clipRect);
  } else {
    area.ForEachRect(blit);
    MarkDirty(dst, area.Box());
  }
  return true;
}

namespace {

// For each destination pixel k of an extent, the range of source pixels
// (offsets from the source start along its direction) it takes.
struct AxisMap {
  std::vector<int> first, count;
};

AxisMap MapAxis(int dn, int sn, bool merge) {
  AxisMap m;
  m.first.resize(size_t(dn));
  m.count.resize(size_t(dn));
  for (int k = 0; k < dn; ++k) {
    int a = int((long long)k * sn / dn);
    int b = int((long long)(k + 1) * sn / dn);
    m.first[size_t(k)] = a;
    m.count[size_t(k)] = (merge && b > a) ? b - a : 1;
  }
  return m;
}

inline uint32_t SourcePixel(const Surface& s, int x, int y) {
  if (s.bitsPerPixel == 1)
    return (s.bits[size_t(y) * size_t(s.stride) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
  return reinterpret_cast<const uint32_t*>(s.bits.data() + size_t(y) * size_t(s.stride))[x];
}

class BufferRows : public RowSource {
 public:
  explicit BufferRows(std::vector<uint8_t>& rowBits, long delta) : bits_(rowBits), delta_(delta) {}
  SourceRow Row(int) override { return SourceRow{bits_.data(), delta_}; }

 private:
  std::vector<uint8_t>& bits_;
  long delta_;
};

}  // namespace

bool DeviceStretch(DC& dst, int x, int y, int w, int h, DC& srcIn, int sx, int sy, int sw, int sh,
                   uint8_t rop3) {
  if (!dst.surface || !srcIn.surface) return false;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return false;
  if (w == sw && h == sh && w > 0 && h > 0)
    return DeviceBlt(dst, RECT{x, y, x + w, y + h}, &srcIn, sx, sy, rop3);
  // Pixel ranges: a negative extent counts back from its origin.
  auto span = [](int o, int n) { return n > 0 ? std::pair{o, o + n} : std::pair{o + n + 1, o + 1}; };
  // Plain variables, not bindings: lambdas below capture them.
  const int dl = span(x, w).first, dr = span(x, w).second;
  const int dt = span(y, h).first, db = span(y, h).second;
  const int sl = span(sx, sw).first, sr = span(sx, sw).second;
  const int st = span(sy, sh).first, sb = span(sy, sh).second;
  const int adw = dr - dl, adh = db - dt, asw = sr - sl, ash = sb - st;
  const bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);

  DC* src = &srcIn;
  std::unique_ptr<Snapshot> snap;
  if (src->surface == dst.surface) {
    snap = TakeSnapshot(*src, RECT{sl, st, sr, sb});
    if (!snap) return true;
    src = &snap->dc;
  }
  const Surface& ss = *src->surface;
  Surface& ds = *dst.surface;
  const int mode = dst.st.stretchMode;
  const bool merge = mode != COLORONCOLOR;
  AxisMap mx = MapAxis(adw, asw, merge), my = MapAxis(adh, ash, merge);
  // Source columns of destination column k (k from the left).
  auto srcCol = [&](int k, int i) {
    int kk = mirrorX ? adw - 1 - k : k;
    return sl + mx.first[size_t(kk)] + i;
  };
  auto srcRow = [&](int k, int i) {
    int kk = mirrorY ? adh - 1 - k : k;
    return st + my.first[size_t(kk)] + i;
  };
  auto countX = [&](int k) { return mx.count[size_t(mirrorX ? adw - 1 - k : k)]; };
  auto countY = [&](int k) { return my.count[size_t(mirrorY ? adh - 1 - k : k)]; };

  const RECT sbounds = SurfaceBoundsInDevice(*src);
  // Destination columns and rows whose source lies on the source surface
  // (the mapping is monotonic, so they are one run each).
  auto validRun = [](int n, auto&& inside) {
    int a = 0, b = n;
    while (a < b && !inside(a)) ++a;
    while (b > a && !inside(b - 1)) --b;
    return std::pair{a, b};
  };
  const auto vx = validRun(adw, [&](int k) {
    for (int i = 0; i < countX(k); ++i) {
      int c = srcCol(k, i);
      if (c >= sbounds.left && c < sbounds.right) return true;
    }
    return false;
  });
  const auto vy = validRun(adh, [&](int k) {
    for (int i = 0; i < countY(k); ++i) {
      int r = srcRow(k, i);
      if (r >= sbounds.top && r < sbounds.bottom) return true;
    }
    return false;
  });
  Region area = Region::Combine(Region::FromRect(dl + vx.first, dt + vy.first, dl + vx.second, dt + vy.second),
                                DeviceClip(dst), RGN_AND);
  if (area.Empty()) return true;
  Pattern pat;
  if (RopUsesPattern(rop3)) {
    pat = CurrentBrush(dst);
    if (pat.null) pat = Pattern::Solid(false);
  }
  const int patX = dst.st.brushOrg.x - dst.origin.x, patY = dst.st.brushOrg.y - dst.origin.y;
  const uint32_t zero = ToPixel(dst.st.textColor), one = ToPixel(dst.st.bkColor);
  const uint32_t srcBk = ToPixel(src->st.bkColor);
  const bool srcMono = ss.bitsPerPixel == 1, dstMono = ds.bitsPerPixel == 1;
  std::vector<uint32_t> vals;
  std::vector<uint8_t> rowBits;
  RECT box = area.Box();
  area.ForEachRect([&](RECT r) {
    const int n = r.right - r.left;
    vals.assign(size_t(n), 0);
    rowBits.assign(size_t(n) * 4 + 48, 0);
    for (int Y = r.top; Y < r.bottom; ++Y) {
      const int ky = Y - dt;
      // Combine the source pixels of each destination pixel.
      bool anyRow = false;
      for (int iy = 0; iy < countY(ky); ++iy) {
        int syy = srcRow(ky, iy);
        if (syy < sbounds.top || syy >= sbounds.bottom) continue;
        const int surfY = syy + src->origin.y;
        for (int X = r.left; X < r.right; ++X) {
          const int kx = X - dl;
          uint32_t v = 0;
          bool have = false;
          for (int ix = 0; ix < countX(kx); ++ix) {
            int sxx = srcCol(kx, ix);
            if (sxx < sbounds.left || sxx >= sbounds.right) continue;
            uint32_t p = SourcePixel(ss, sxx + src->origin.x, surfY);
            if (!have)
              v = p;
            else
              v = mode == WHITEONBLACK ? (v | p) : (mode == BLACKONWHITE ? (v & p) : v);
            have = true;
          }
          uint32_t& acc = vals[size_t(X - r.left)];
          if (!anyRow)
            acc = v;
          else
            acc = mode == WHITEONBLACK ? (acc | v) : (mode == BLACKONWHITE ? (acc & v) : acc);
        }
        anyRow = true;
      }
      if (!anyRow) continue;
      // To the destination's format, aligned with the destination row.
      long delta;
      if (dstMono) {
        const int b0 = (r.left + dst.origin.x) & 7;
        std::fill(rowBits.begin(), rowBits.end(), 0);
        for (int i = 0; i < n; ++i) {
          bool bit = srcMono ? vals[size_t(i)] != 0 : vals[size_t(i)] == srcBk;
          if (bit) rowBits[size_t((b0 + i) >> 3)] |= uint8_t(0x80 >> ((b0 + i) & 7));
        }
        delta = long(b0) - (r.left + dst.origin.x);
      } else {
        auto* px = reinterpret_cast<uint32_t*>(rowBits.data());
        for (int i = 0; i < n; ++i)
          px[i] = srcMono ? (vals[size_t(i)] ? one : zero) : vals[size_t(i)];
        delta = -long(r.left + dst.origin.x);
      }
      BufferRows rows(rowBits, delta);
      RECT sr{r.left + dst.origin.x, Y + dst.origin.y, r.right + dst.origin.x, Y + 1 + dst.origin.y};
      RopRect(ds, sr, pat, patX, patY, rop3, &rows);
    }
  });
  MarkDirty(dst, box);
  return true;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL PatBlt(HDC hdc, int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta)
    return MetaRecord(*dc, META_PATBLT,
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
  if (dst->meta) return MetaBitBlt(*dst, x, y, nWidth, nHeight, src, xSrc, ySrc, nWidth, nHeight, dwRop, false);
  if (!src) return PatBlt(hdcDest, x, y, nWidth, nHeight, dwRop);
  if (src->meta || src->kind == DCKind::Info) return FALSE;
  POINT d1 = LPtoDPPoint(dst->st, POINT{x, y}), d2 = LPtoDPPoint(dst->st, POINT{x + nWidth, y + nHeight});
  POINT s1 = LPtoDPPoint(src->st, POINT{xSrc, ySrc}),
        s2 = LPtoDPPoint(src->st, POINT{xSrc + nWidth, ySrc + nHeight});
  int dw = d2.x - d1.x, dh = d2.y - d1.y, sw = s2.x - s1.x, sh = s2.y - s1.y;
  if (dw == sw && dh == sh) {
    RECT d{std::min(d1.x, d2.x), std::min(d1.y, d2.y), std::max(d1.x, d2.x), std::max(d1.y, d2.y)};
    return DeviceBlt(*dst, d, src, std::min(s1.x, s2.x), std::min(s1.y, s2.y), rop3);
  }
  return DeviceStretch(*dst, d1.x, d1.y, dw, dh, *src, s1.x, s1.y, sw, sh, rop3);
}

BOOL StretchBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
                int nSrcWidth, int nSrcHeight, DWORD dwRop) {
  DC* dst = gdi::GetDC(hdcDest);
  if (!dst) return FALSE;
  const uint8_t rop3 = RopIndex(dwRop);
  DC* src = RopUsesSource(rop3) ? gdi::GetDC(hdcSrc) : nullptr;
  if (RopUsesSource(rop3) && !src) return FALSE;
  if (dst->meta)
    return MetaBitBlt(*dst, x, y, nWidth, nHeight, src, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop, true);
  if (!src) return PatBlt(hdcDest, x, y, nWidth, nHeight, dwRop);
  if (src->meta || src->kind == DCKind::Info) return FALSE;
  POINT d1 = LPtoDPPoint(dst->st, POINT{x, y}), d2 = LPtoDPPoint(dst->st, POINT{x + nWidth, y + nHeight});
  POINT s1 = LPtoDPPoint(src->st, POINT{xSrc, ySrc}),
        s2 = LPtoDPPoint(src->st, POINT{xSrc + nSrcWidth, ySrc + nSrcHeight});
  return DeviceStretch(*dst, d1.x, d1.y, d2.x - d1.x, d2.y - d1.y, *src, s1.x, s1.y, s2.x - s1.x,
                       s2.y - s1.y, rop3);
}

namespace {

BOOL FillWith(HDC hdc, const RECT& logical, HBRUSH brush, uint8_t rop3) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) {
    // Recorded as the classic calls: select, PatBlt, select back.
    HBRUSH old = SelectObject(hdc, brush);
    BOOL ok = PatBlt(hdc, logical.left, logical.top, logical.right - logical.left,
                     logical.bottom - logical.top, DWORD(rop3) << 16);
    if (old) SelectObject(hdc, old);
    return ok;
  }
  Pattern pat;
  if (rop3 != 0x55) {
    BrushObject* b = GetBrush(brush);
    if (!b) return FALSE;
    pat = RealizeBrush(*b, *dc);
    if (pat.null) return TRUE;
  }
  RECT d = LPtoDPRect(dc->st, logical.left, logical.top, logical.right, logical.bottom);
  PaintRegion(*dc, Region::FromRect(d), pat, rop3);
  return TRUE;
}

}  // namespace

int FillRect(HDC hdc, LPCRECT lpRect, HBRUSH hBrush) {
  if (!lpRect) return 0;
  if (lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top) return 1;
  return FillWith(hdc, *lpRect, hBrush, 0xF0);
}

int FrameRect(HDC hdc, LPCRECT lpRect, HBRUSH hBrush) {
  if (!lpRect) return 0;
  const RECT& r = *lpRect;
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  BOOL ok = FillWith(hdc, RECT{r.left, r.top, r.right, r.top + 1}, hBrush, 0xF0);
  if (r.bottom - r.top > 1) ok &= FillWith(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, hBrush, 0xF0);
  if (r.bottom - r.top > 2) {
    ok &= FillWith(hdc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, hBrush, 0xF0);
    if (r.right - r.left > 1)
      ok &= FillWith(hdc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, hBrush, 0xF0);
  }
  return ok;
}

void InvertRect(HDC hdc, LPCRECT lpRect) {
  if (!lpRect) return;
  if (lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top) return;
  FillWith(hdc, *lpRect, HBRUSH(), 0x55);
}

namespace {

BOOL PaintRgnWith(HDC hdc, HRGN hRgn, const Pattern* patIn, HBRUSH brush, uint8_t rop3) {
  DC* dc = gdi::GetDC(hdc);
  RegionObject* r = GetRegion(hRgn);
  if (!dc || !r) return FALSE;
  if (dc->meta) return MetaRegionCall(*dc, rop3 == 0x55 ? META_INVERTREGION : patIn ? META_PAINTREGION : META_FILLREGION, hRgn, brush);
  Pattern pat;
  if (patIn) {
    pat = *patIn;
  } else if (rop3 != 0x55) {
    BrushObject* b = GetBrush(brush);
    if (!b) return FALSE;
    pat = RealizeBrush(*b, *dc);
  }
  PaintRegion(*dc, LogicalToDevice(*dc, r->rgn), pat, rop3);
  return TRUE;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN hRgn, HBRUSH hBrush) { return PaintRgnWith(hdc, hRgn, nullptr, hBrush, 0xF0); }

BOOL PaintRgn(HDC hdc, HRGN hRgn) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) return MetaRegionCall(*dc, META_PAINTREGION, hRgn, HBRUSH());
  Pattern pat = CurrentBrush(*dc);
  return PaintRgnWith(hdc, hRgn, &pat, HBRUSH(), Rop2ToRop3(dc->st.rop2));
}

BOOL InvertRgn(HDC hdc, HRGN hRgn) { return PaintRgnWith(hdc, hRgn, nullptr, HBRUSH(), 0x55); }

BOOL FrameRgn(HDC hdc, HRGN hRgn, HBRUSH hBrush, int nWidth, int nHeight) {
  DC* dc = gdi::GetDC(hdc);
  RegionObject* r = GetRegion(hRgn);
  BrushObject* b = GetBrush(hBrush);
  if (!dc || !r || !b || nWidth < 1 || nHeight < 1) return FALSE;
  if (dc->meta) return MetaRegionCall(*dc, META_FRAMEREGION, hRgn, hBrush, nWidth, nHeight);
  // The frame: what erosion by the pen's size takes off the region.
  Region inner = r->rgn;
  for (int k = 1; k < nWidth; ++k) {
    Region a = inner, c = inner;
    a.Offset(1, 0);
    c.Offset(-1, 0);
    inner = Region::Combine(Region::Combine(inner, a, RGN_AND), c, RGN_AND);
  }
  for (int k = 1; k < nHeight; ++k) {
    Region a = inner, c = inner;
    a.Offset(0, 1);
    c.Offset(0, -1);
    inner = Region::Combine(Region::Combine(inner, a, RGN_AND), c, RGN_AND);
  }
  Region edge = Boundary(inner);
  Region frame = Region::Combine(r->rgn, Region::Combine(inner, edge, RGN_DIFF), RGN_DIFF);
  Pattern pat = RealizeBrush(*b, *dc);
  PaintRegion(*dc, LogicalToDevice(*dc, frame), pat, 0xF0);
  return TRUE;
}
