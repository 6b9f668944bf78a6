#include "rop.h"

#include "mono_rop.h"
#include "rop_logic.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform::gdi {

namespace {

using ColorFn = void (*)(uint32_t*, int, int, const uint32_t*, long, const uint32_t*, int, uint8_t);

// The 32-bit counterpart works pixel by pixel: source pixel x + sdelta, pattern column (x + psx) &
// 7. The row mask chooses between writing every pixel and leaving some alone.
template <unsigned R>
void ColorRow(uint32_t* row, int x0, int x1, const uint32_t* srow, long sdelta,
              const uint32_t* pat8, int psx, uint8_t mask) {
  constexpr bool useS = UsesS(R);
  if (mask == 0xFF) {
    for (int x = x0; x < x1; ++x) {
      const uint32_t s = useS ? srow[x + sdelta] : 0;
      // Inverting operations would set the unused top byte, so it is cleared to keep stored pixels
      // comparable with plain colours.
      row[x] = Eval<R>(pat8[(x + psx) & 7], s, row[x]) & 0x00FFFFFFu;
    }
  } else {
    for (int x = x0; x < x1; ++x) {
      // The mask's top bit belongs to pattern column 0; a zero bit leaves the destination pixel as
      // it was.
      if (!((mask >> (7 - ((x + psx) & 7))) & 1)) continue;
      const uint32_t s = useS ? srow[x + sdelta] : 0;
      row[x] = Eval<R>(pat8[(x + psx) & 7], s, row[x]) & 0x00FFFFFFu;
    }
  }
}

template <size_t... I>
constexpr std::array<ColorFn, 256> ColorTable(std::index_sequence<I...>) {
  return {&ColorRow<unsigned(I)>...};
}
constexpr std::array<ColorFn, 256> kColor = ColorTable(std::make_index_sequence<256>());

inline uint8_t Rotl8(uint8_t b, int n) {
  n &= 7;
  return n ? uint8_t((b << n) | (b >> (8 - n))) : b;
}

// The bytes of packed rows that the columns x0..x1-1 touch, as a job's
// span: its first byte and the rectangle's bits in the first and last.
void SpanOf(MonoJob& job, int x0, int x1) {
  const int b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
  job.bytes = b1 - b0 + 1;
  job.leftMask = uint8_t(0xFF >> (x0 & 7));
  job.rightMask = uint8_t(0xFF << (7 - ((x1 - 1) & 7)));
}

// Points the job at the source row whose element X + delta belongs to
// destination column X, for a span starting at destination byte b0.
void SourceOf(MonoJob& job, const uint8_t* bits, long delta, int b0) {
  const long first = long(b0) * 8 + delta;  // the source bit under the span's first bit
  const long byte = first >> 3;             // rounded down: may be -1
  job.src = bits + byte;
  job.shift = int(first & 7);
  job.skipFirst = byte < 0;
}

// The job of a monochrome rectangle, all its rows, without a source.
void DestinationOf(MonoJob& job, Surface& dst, const RECT& r, const Pattern& pat, int patX,
                   int patY, uint8_t rop3) {
  SpanOf(job, r.left, r.right);
  const int b0 = r.left >> 3;
  job.dst = dst.Row1(r.top) + b0;
  job.dstStride = dst.stride;
  job.rowTail = dst.stride - b0 - job.bytes;
  if (UsesP(rop3))
    for (int k = 0; k < 8; ++k) job.pattern[k] = Rotl8(pat.mono[k], patX);
  job.masked = pat.masked;
  if (pat.masked)
    for (int k = 0; k < 8; ++k) job.mask[k] = Rotl8(pat.mask[k], patX);
  job.patternRow = (r.top + patY) & 7;
  job.rows = r.bottom - r.top;
}

// The monochrome rectangle: one job for all rows when the source's rows
// lie evenly in memory (or there is no source), else one job per row.
void MonoRect(Surface& dst, const RECT& r, const Pattern& pat, int patX, int patY, uint8_t rop3,
              RowSource* rows) {
  MonoJob job;
  DestinationOf(job, dst, r, pat, patX, patY, rop3);
  const int b0 = r.left >> 3;
  long stride = 0;
  if (!rows || rows->Strided(&stride)) {
    if (rows) {
      const SourceRow first = rows->Row(r.top);
      SourceOf(job, first.bits, first.delta, b0);
      job.srcStride = stride;
    }
    MonoRop(rop3, job);
    return;
  }
  job.rows = 1;
  for (int y = r.top; y < r.bottom; ++y) {
    const SourceRow sr = rows->Row(y);
    SourceOf(job, sr.bits, sr.delta, b0);
    job.dst = dst.Row1(y) + b0;
    job.patternRow = (y + patY) & 7;
    MonoRop(rop3, job);
  }
}

}  // namespace

void MonoSurfaceRect(Surface& dst, const RECT& r, const Pattern& pat, int patX, int patY,
                     uint8_t rop3, const Surface& src, int dy, long delta) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  MonoJob job;
  DestinationOf(job, dst, r, pat, patX, patY, rop3);
  SourceOf(job, src.bits.data() + size_t(r.top + dy) * size_t(src.stride), delta, r.left >> 3);
  job.srcStride = src.stride;
  MonoRop(rop3, job);
}

Pattern Pattern::Solid(bool white) {
  Pattern p;
  std::memset(p.mono, white ? 0xFF : 0x00, sizeof p.mono);
  // Both forms are filled in, so the pattern works on one-bit and 32-bit surfaces alike.
  for (uint32_t& c : p.color) c = white ? 0x00FFFFFFu : 0;
  return p;
}

Pattern Pattern::SolidColor(uint32_t pixel) {
  Pattern p;
  for (uint32_t& c : p.color) c = pixel;
  // The one-bit form is all zeros whatever the pixel, so the colour has effect only on 32-bit
  // surfaces.
  std::memset(p.mono, 0, sizeof p.mono);
  return p;
}

uint8_t Rop2ToRop3(int rop2) {
  // Binary operations count from 1. R2_COPYPEN is 13, so g = 12, which is p alone, and the loop
  // below expands it to 0xF0.
  unsigned g = unsigned(rop2 - 1) & 15;  // bit (2p + d)
  uint8_t r = 0;
  for (unsigned idx = 0; idx < 8; ++idx) {
    unsigned p = idx >> 2, d = idx & 1;
    // The source bit of idx is ignored, so each binary entry is written twice and the result does
    // not depend on a source.
    if ((g >> (p * 2 + d)) & 1) r |= uint8_t(1u << idx);
  }
  return r;
}

void RopRect(Surface& dst, const RECT& r, const Pattern& pat, int patX, int patY, uint8_t rop3,
             RowSource* rows) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  const bool useS = UsesS(rop3) && rows;
  if (UsesS(rop3) && !rows) return;
  if (dst.bitsPerPixel == 1) {
    // Constant fills of whole rows without padding bits: the first eight
    // rows are filled, then copied on in doubling blocks.
    if (!pat.masked && (rop3 == 0xF0 || rop3 == 0x00 || rop3 == 0xFF) && r.left == 0 &&
        r.right == dst.width && dst.width % 16 == 0 && r.bottom - r.top > 16) {
      const size_t stride = size_t(dst.stride);
      const int first = std::min(8, r.bottom - r.top);
      for (int y = r.top; y < r.top + first; ++y) {
        uint8_t v = rop3 == 0xF0 ? Rotl8(pat.mono[(y + patY) & 7], patX) : rop3;
        std::memset(dst.Row1(y), v, stride);
      }
      int done = first;
      const int total = r.bottom - r.top;
      while (done < total) {
        int n = std::min(done - done % 8, total - done);  // whole periods of the pattern
        std::memcpy(dst.Row1(r.top + done), dst.Row1(r.top), stride * size_t(n));
        done += n;
      }
      return;
    }
    MonoRect(dst, r, pat, patX, patY, rop3, useS ? rows : nullptr);
    return;
  } else {
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = dst.Row32(y);
      const int pr = (y + patY) & 7;
      const uint32_t* p8 = pat.color + pr * 8;
      SourceRow sr;
      if (useS) sr = rows->Row(y);
      const uint32_t* srow = reinterpret_cast<const uint32_t*>(sr.bits);
      const uint8_t mask = pat.masked ? pat.mask[pr] : 0xFF;
      if (mask == 0xFF) {
        if (rop3 == 0xCC) {
          std::memmove(row + r.left, srow + r.left + sr.delta,
                       size_t(r.right - r.left) * sizeof(uint32_t));
          continue;
        }
        if (rop3 == 0xF0 || rop3 == 0x00 || rop3 == 0xFF) {
          const uint32_t* pp = p8;
          uint32_t k[8];
          if (rop3 != 0xF0) {
            for (uint32_t& v : k) v = rop3 ? 0x00FFFFFFu : 0;
            pp = k;
          }
          bool uniform = std::all_of(pp, pp + 8, [&](uint32_t v) { return v == pp[0]; });
          if (uniform) {
            std::fill(row + r.left, row + r.right, pp[0]);
          } else {
            for (int x = r.left; x < r.right; ++x) row[x] = pp[(x + patX) & 7];
          }
          continue;
        }
      }
      kColor[rop3](row, r.left, r.right, srow, sr.delta, p8, patX & 7, mask);
    }
  }
}

MonoToColor::MonoToColor(uint32_t zero, uint32_t one) : zero_(zero), one_(one) {}

void MonoToColor::Row(const uint8_t* src, long bit0, int n, uint32_t* out) const {
  int i = 0;
  // Leading bits up to a byte boundary.
  for (; i < n && ((bit0 + i) & 7); ++i) {
    long b = bit0 + i;
    out[i] = ((src[b >> 3] >> (7 - (b & 7))) & 1) ? one_ : zero_;
  }
  const uint8_t* p = src + ((bit0 + i) >> 3);
  if (ExpandBytes expand = ExpandBytesKernel(); expand && n - i >= 8) {
    const int bytes = (n - i) / 8;
    expand(p, bytes, zero_, one_, out + i);
    i += bytes * 8;
    p += bytes;
  }
  if (i + 8 <= n && !built_) {
    for (int v = 0; v < 256; ++v)
      for (int k = 0; k < 8; ++k) table_[v][k] = ((v >> (7 - k)) & 1) ? one_ : zero_;
    built_ = true;
  }
  for (; i + 8 <= n; i += 8, ++p) std::memcpy(out + i, table_[*p], sizeof table_[0]);
  for (int k = 0; i < n; ++i, ++k) out[i] = ((*p >> (7 - k)) & 1) ? one_ : zero_;
}

namespace {

// Eight pixels compared with `one`, as a byte with the first pixel in the
// most significant bit.
inline uint8_t Pack8(const uint32_t* src, uint32_t one) {
#ifdef __SSE2__
  static const uint8_t kReverse4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  const __m128i ref = _mm_set1_epi32(int(one));
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4));
  // The mask puts the first pixel in bit 0, but the result needs it on top, so each half goes
  // through kReverse4 before the two are joined.
  const int ma = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, ref)));
  const int mb = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(b, ref)));
  return uint8_t((kReverse4[ma] << 4) | kReverse4[mb]);
#else
  unsigned v = 0;
  for (int k = 0; k < 8; ++k) v = (v << 1) | unsigned(src[k] == one);
  return uint8_t(v);
#endif
}

}  // namespace

void ColorToMonoRow(const uint32_t* src, int n, uint32_t one, uint8_t* out, long bit0) {
  int i = 0;
  for (; i < n && ((bit0 + i) & 7); ++i) {
    long b = bit0 + i;
    uint8_t m = uint8_t(0x80 >> (b & 7));
    if (src[i] == one)
      out[b >> 3] |= m;
    else
      out[b >> 3] &= uint8_t(~m);
  }
  uint8_t* p = out + ((bit0 + i) >> 3);
  if (PackBytes pack = PackBytesKernel(); pack && n - i >= 8) {
    const int bytes = (n - i) / 8;
    pack(src + i, bytes, one, p);
    i += bytes * 8;
    p += bytes;
  }
  for (; i + 8 <= n; i += 8, ++p) *p = Pack8(src + i, one);
  for (int k = 0; i < n; ++i, ++k) {
    uint8_t m = uint8_t(0x80 >> k);
    if (src[i] == one)
      *p |= m;
    else
      *p &= uint8_t(~m);
  }
}

}  // namespace platform::gdi
