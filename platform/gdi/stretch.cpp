// StretchBlt: scaling and mirroring, with the stretch modes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dither.h"
#include "metafile.h"
#include "paint.h"
#include "shapes.h"

namespace platform::gdi {

namespace {

// For each destination pixel k of an extent, the range of source pixels
// (offsets from the source start along its direction) it takes.
struct AxisMap {
  // Both are indexed by k; a count is at least 1.
  std::vector<int> first, count;
};

// Needs dn > 0. Shrinking 10 to 4 gives first = 0, 2, 5, 7 and, when merging, count = 2, 3, 2, 3,
// so no source pixel is lost. Enlarging 2 to 5 gives first = 0, 0, 0, 1, 1 with counts of 1. The
// products are 64-bit because k * sn can exceed an int.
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

// Takes surface coordinates and does no range check. In monochrome the highest bit of a byte is
// the leftmost pixel and the result is 0 or 1; otherwise it is the whole 32-bit pixel.
inline uint32_t SourcePixel(const Surface& s, int x, int y) {
  if (s.bitsPerPixel == 1)
    return (s.bits[size_t(y) * size_t(s.stride) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
  return reinterpret_cast<const uint32_t*>(s.bits.data() + size_t(y) * size_t(s.stride))[x];
}

// Whether all (or any) of n bits from bit p of a packed row are set.
inline bool AllBits(const uint8_t* row, int p, int n) {
  while (n > 0) {
    const int off = p & 7, take = std::min(8 - off, n);
    // Selects the run's bits within this byte. For p = 5 and n = 6 the first pass takes 3 bits
    // with mask 0x07, the second the other 3 with mask 0xE0.
    const uint8_t mask = uint8_t((0xFF >> off) & (0xFF << (8 - off - take)));
    if ((row[p >> 3] & mask) != mask) return false;
    p += take;
    n -= take;
  }
  return true;
}
// The same walk, ending at the first byte with a set bit. An empty run gives false here but true
// in AllBits.
inline bool AnyBits(const uint8_t* row, int p, int n) {
  while (n > 0) {
    const int off = p & 7, take = std::min(8 - off, n);
    const uint8_t mask = uint8_t((0xFF >> off) & (0xFF << (8 - off - take)));
    if (row[p >> 3] & mask) return true;
    p += take;
    n -= take;
  }
  return false;
}

// Hands out the one prepared row whatever row is asked for, so it suits rectangles one row high.
// It refers to the caller's buffer, which must outlive it.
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
  auto span = [](int o, int n) {
    return n > 0 ? std::pair{o, o + n} : std::pair{o + n + 1, o + 1};
  };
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
  Region area = Region::Combine(
      Region::FromRect(dl + vx.first, dt + vy.first, dl + vx.second, dt + vy.second),
      DeviceClip(dst), RGN_AND);
  if (area.Empty()) return true;
  Pattern pat;
  if (RopUsesPattern(rop3)) {
    pat = CurrentBrush(dst);
    if (pat.null) return true;  // nothing to paint with
  }
  const int patX = dst.st.brushOrg.x - dst.origin.x, patY = dst.st.brushOrg.y - dst.origin.y;
  const uint32_t zero = ToPixel(dst.st.textColor), one = ToPixel(dst.st.bkColor);
  const uint32_t srcBk = ToPixel(src->st.bkColor);
  const bool srcMono = ss.bitsPerPixel == 1, dstMono = ds.bitsPerPixel == 1;
  std::vector<uint32_t> vals;
  std::vector<uint8_t> rowBits;
  // A monochrome source: the source rows of a destination row are combined
  // byte by byte first (AND, OR, or the first alone), then each destination
  // pixel reads its run of bits of the combined row, found once per
  // rectangle. Destination rows that take the same source rows as the row
  // above take its bits as they are.
  const int colLo = std::max(sl, int(sbounds.left)) + src->origin.x;
  const int colHi = std::min(sr, int(sbounds.right)) + src->origin.x;
  const int byteLo = colLo >> 3, bytes = colHi > colLo ? ((colHi - 1) >> 3) - byteLo + 1 : 0;
  std::vector<uint8_t> combined;
  std::vector<int> runAt, runLength;  // per destination column; length 0: off the source
  auto monoBit = [&](size_t i) -> bool {
    const int p = runAt[i], m = runLength[i];
    if (m == 1) return (combined[size_t(p >> 3)] >> (7 - (p & 7))) & 1;
    if (m == 0) return false;
    return mode == WHITEONBLACK   ? AnyBits(combined.data(), p, m)
           : mode == BLACKONWHITE ? AllBits(combined.data(), p, m)
                                  : AnyBits(combined.data(), p, 1);
  };
  RECT box = area.Box();
  area.ForEachRect([&](RECT r) {
    const int n = r.right - r.left;
    vals.assign(size_t(n), 0);
    rowBits.assign(size_t(n) * 4 + 48, 0);
    if (srcMono) {
      runAt.assign(size_t(n), 0);
      runLength.assign(size_t(n), 0);
      for (int i = 0; i < n; ++i) {
        const int kx = r.left + i - dl;
        const int a = std::max(srcCol(kx, 0), int(sbounds.left));
        const int e = std::min(srcCol(kx, 0) + countX(kx), int(sbounds.right));
        if (a >= e) continue;
        runAt[size_t(i)] = a + src->origin.x - byteLo * 8;
        runLength[size_t(i)] = merge ? e - a : 1;
      }
    }
    int lastFirst = -1, lastEnd = -1;  // the source rows of the bits in rowBits
    const int b0 = (r.left + dst.origin.x) & 7;
    const long delta = dstMono ? long(b0) - (r.left + dst.origin.x) : -long(r.left + dst.origin.x);
    for (int Y = r.top; Y < r.bottom; ++Y) {
      const int ky = Y - dt;
      bool anyRow = false;
      if (srcMono) {
        const int first = std::max(srcRow(ky, 0), int(sbounds.top));
        const int end = std::min(srcRow(ky, 0) + countY(ky), int(sbounds.bottom));
        if (first >= end || bytes == 0) continue;
        if (first != lastFirst || end != lastEnd) {
          for (int syy = first; syy < (merge ? end : first + 1); ++syy) {
            const uint8_t* row =
                ss.bits.data() + size_t(syy + src->origin.y) * size_t(ss.stride) + byteLo;
            if (syy == first)
              combined.assign(row, row + bytes);
            else if (mode == WHITEONBLACK)
              for (int i = 0; i < bytes; ++i) combined[size_t(i)] |= row[i];
            else
              for (int i = 0; i < bytes; ++i) combined[size_t(i)] &= row[i];
          }
          if (dstMono) {
            std::fill(rowBits.begin(), rowBits.end(), 0);
            int at = b0;
            uint8_t acc = 0;
            for (int i = 0; i < n; ++i, ++at) {
              acc = uint8_t(acc | (monoBit(size_t(i)) << (7 - (at & 7))));
              if ((at & 7) == 7) rowBits[size_t(at >> 3)] = acc, acc = 0;
            }
            if (at & 7) rowBits[size_t(at >> 3)] = acc;
          } else {
            auto* px = reinterpret_cast<uint32_t*>(rowBits.data());
            for (int i = 0; i < n; ++i) px[i] = monoBit(size_t(i)) ? one : zero;
          }
          lastFirst = first;
          lastEnd = end;
        }
      } else {
        // A colour source: the source pixels of each destination pixel.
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
        if (dstMono) {
          std::fill(rowBits.begin(), rowBits.end(), 0);
          for (int i = 0; i < n; ++i)
            if (vals[size_t(i)] == srcBk)
              rowBits[size_t((b0 + i) >> 3)] |= uint8_t(0x80 >> ((b0 + i) & 7));
        } else {
          auto* px = reinterpret_cast<uint32_t*>(rowBits.data());
          for (int i = 0; i < n; ++i) px[i] = vals[size_t(i)];
        }
      }
      BufferRows rows(rowBits, delta);
      RECT sr{r.left + dst.origin.x, Y + dst.origin.y, r.right + dst.origin.x,
              Y + 1 + dst.origin.y};
      RopRect(ds, sr, pat, patX, patY, rop3, &rows);
    }
  });
  MarkDirty(dst, box);
  return true;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL StretchBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
                int nSrcWidth, int nSrcHeight, DWORD dwRop) {
  DC* dst = gdi::GetDC(hdcDest);
  if (!dst) return FALSE;
  const uint8_t rop3 = RopIndex(dwRop);
  DC* src = RopUsesSource(rop3) ? gdi::GetDC(hdcSrc) : nullptr;
  if (RopUsesSource(rop3) && !src) return FALSE;
  if (dst->meta)
    return MetaBitBlt(*dst, x, y, nWidth, nHeight, src, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop,
                      true);
  if (!src) return PatBlt(hdcDest, x, y, nWidth, nHeight, dwRop);
  if (src->meta || src->kind == DCKind::Info) return FALSE;
  POINT d1 = LPtoDPPoint(dst->st, POINT{x, y}),
        d2 = LPtoDPPoint(dst->st, POINT{x + nWidth, y + nHeight});
  POINT s1 = LPtoDPPoint(src->st, POINT{xSrc, ySrc}),
        s2 = LPtoDPPoint(src->st, POINT{xSrc + nSrcWidth, ySrc + nSrcHeight});
  return DeviceStretch(*dst, d1.x, d1.y, d2.x - d1.x, d2.y - d1.y, *src, s1.x, s1.y, s2.x - s1.x,
                       s2.y - s1.y, rop3);
}
