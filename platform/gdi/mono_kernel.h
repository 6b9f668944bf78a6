// The monochrome raster kernel, written once over a type of words X and
// compiled for each instruction set (mono_rop*.cpp). X gives:
//   V, W                      the word and its bytes;
//   Load, Store               W bytes;
//   LoadRange(p, from, k)     bytes p[from..k) into the word's first bytes,
//                             zero elsewhere (0 <= from < k <= W);
//   StoreRange(p, v, k)       the word's first k bytes;
//   Splat(b)                  b in every byte;
//   ByteIs(i)                 1s in byte i, 0s elsewhere (0 <= i < W);
//   Count, ShiftCount(n)      a shift's count, made once;
//   Shl, Shr                  shifts of the word's 64-bit lanes;
//   Select(m, a, b)           a where m has 1s, b elsewhere;
//   Rop<R>(p, s, d)           the operation R;
// and the bitwise operators on V.
// Bytes of memory are the word's bytes in order (little-endian lanes), so
// a shift of a lane moves bits across bytes the wrong way round for our
// rows, whose first pixel is a byte's top bit; the source is therefore
// shifted within bytes: each byte's own bits moved up and masked, the next
// byte's bits moved down into the room and masked. Like rop_logic.h,
// everything here has internal linkage.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "gdi/mono_rop.h"
#include "gdi/rop_logic.h"

namespace platform::gdi {
namespace {

template <class X, unsigned R, bool Shifted, bool Masked>
inline void MonoRows(const MonoJob& job) {
  using V = typename X::V;
  constexpr int W = X::W;
  constexpr bool useS = UsesS(R), useD = UsesD(R);
  // The job's numbers in locals, which the stores through the rows cannot
  // be taken to change; field by field, as a copy in wide words would wait
  // for the narrow stores that have just made the job. The pattern rows
  // are read once a row, where they are.
  const struct {
    uint8_t* dst;
    long dstStride;
    const uint8_t* src;
    long srcStride;
    int bytes, rowTail, rows, shift;
    bool skipFirst;
    uint8_t leftMask, rightMask;
    const uint8_t* pattern;
    int patternRow;
    const uint8_t* mask;
  } j{job.dst,   job.dstStride, job.src,      job.srcStride, job.bytes,   job.rowTail,    job.rows,
      job.shift, job.skipFirst, job.leftMask, job.rightMask, job.pattern, job.patternRow, job.mask};
  const int n = j.bytes;
  const int skip = j.skipFirst ? 1 : 0;
  // The source's own bits of each byte, once shifted up; the shifts.
  const V hi = X::Splat(uint8_t(0xFF << j.shift));
  const typename X::Count up = X::ShiftCount(j.shift), down = X::ShiftCount(8 - j.shift);
  const V ones = X::Splat(0xFF);
  const V left = X::Splat(j.leftMask), right = X::Splat(j.rightMask);

  // The pattern (and its mask) of row y, the source word under offset o of
  // row y's span (k bytes from byte `from` on, or a whole word), and the
  // operation under a mask with the rest of the destination kept.
  auto pattern = [&](int y) { return X::Splat(j.pattern[(y + j.patternRow) & 7]); };
  auto patternMask = [&](int y) {
    return Masked ? X::Splat(j.mask[(y + j.patternRow) & 7]) : ones;
  };
  auto source = [&](const uint8_t* s, V p, int o, int from, int k, bool whole) {
    if constexpr (!useS) {
      return p;
    } else {
      const V a = whole ? X::Load(s + o) : X::LoadRange(s + o, from, k);
      if constexpr (!Shifted) {
        return a;
      } else {
        const V b = whole ? X::Load(s + o + 1) : X::LoadRange(s + o + 1, 0, k);
        return X::Select(hi, X::Shl(a, up), X::Shr(b, down));
      }
    }
  };
  auto under = [&](V m, V p, V sv, V dv) {
    return X::Select(m, X::template Rop<R>(p, sv, dv), dv);
  };
  // 1s in bytes [from, to) of a word (made once for the job).
  auto bytes = [&](int from, int to) {
    V m = X::Splat(0);
    for (int i = from; i < to; ++i) m = X::Select(X::ByteIs(i), ones, m);
    return m;
  };

  if (n < W) {
    // One word, read and written whole when the row has room after the
    // span.
    const bool roomy = n + j.rowTail >= W;
    const V m = bytes(0, n) & X::Select(X::ByteIs(0), left, ones) &
                X::Select(X::ByteIs(n - 1), right, ones);
    uint8_t* d = j.dst;
    const uint8_t* s = j.src;
    for (int y = 0; y < j.rows; ++y, d += j.dstStride, s += j.srcStride) {
      const V p = pattern(y);
      const V sv = source(s, p, 0, y == 0 ? skip : 0, n, false);
      const V dv = roomy ? X::Load(d) : X::LoadRange(d, 0, n);
      const V r = under(m & patternMask(y), p, sv, dv);
      if (roomy)
        X::Store(d, r);
      else
        X::StoreRange(d, r, n);
    }
    return;
  }

  // A span of a word or more, in whole words: first, when its first byte
  // is partly outside or may not be read, a word at its start under a mask;
  // then plain words, as many as fit before the end (or before the last
  // byte, when that is partly outside); last, for what is left, the word
  // that ends with the span, under a mask that takes only the bytes left.
  // The three kinds go in passes over a block of rows, each a tight loop,
  // the block small enough to stay in the cache between the passes. Each
  // pass writes back unchanged the bytes of its words that another pass
  // owns, so each reads the destination as the passes before left it.
  const bool headEdge = j.leftMask != 0xFF || skip || (n == W && j.rightMask != 0xFF);
  const int wholeFrom = headEdge ? W : 0;
  const int room = (j.rightMask == 0xFF ? n : n - 1) - wholeFrom;
  const int wholeEnd = wholeFrom + (room > 0 ? room / W * W : 0);
  const bool tailEdge = wholeEnd < n;
  const int tailAt = n - W;
  const V headMask =
      X::Select(X::ByteIs(0), left, n == W ? X::Select(X::ByteIs(W - 1), right, ones) : ones);
  const V tailMask = bytes(wholeEnd - tailAt, W) & X::Select(X::ByteIs(W - 1), right, ones);
  const int block = n >= 8192 ? 1 : 8192 / n;

  // A word under a mask at the start of each row and whole words after
  // it (the common shape of a shifted copy): one loop over the rows, the
  // first row taken before it when its first source byte may not be read.
  if (headEdge && !tailEdge && !Masked) {
    uint8_t* d = j.dst;
    const uint8_t* s = j.src;
    auto row = [&](int y, auto skipping) {
      constexpr int from = decltype(skipping)::value ? 1 : 0;
      const V p = pattern(y);
      X::Store(d, under(headMask, p, source(s, p, 0, from, W, !from), X::Load(d)));
      for (int o = W; o < wholeEnd; o += W) {
        const V sv = source(s, p, o, 0, W, true);
        V dv = p;
        if constexpr (useD) dv = X::Load(d + o);
        X::Store(d + o, X::template Rop<R>(p, sv, dv));
      }
    };
    int y = 0;
    if (skip) {
      row(0, std::true_type{});
      y = 1, d += j.dstStride, s += j.srcStride;
    }
    for (; y < j.rows; ++y, d += j.dstStride, s += j.srcStride) row(y, std::false_type{});
    return;
  }

  for (int y0 = 0; y0 < j.rows; y0 += block) {
    const int y1 = j.rows - y0 < block ? j.rows : y0 + block;
    uint8_t* const d0 = j.dst + long(y0) * j.dstStride;
    const uint8_t* const s0 = j.src + long(y0) * j.srcStride;
    if (tailEdge) {
      uint8_t* d = d0 + tailAt;
      const uint8_t* s = s0;
      for (int y = y0; y < y1; ++y, d += j.dstStride, s += j.srcStride) {
        const V p = pattern(y);
        X::Store(d,
                 under(tailMask & patternMask(y), p, source(s, p, tailAt, 0, W, true), X::Load(d)));
      }
    }
    // (Whether the first row's first source byte may be read is decided
    // outside the loop.)
    auto head = [&](int y, uint8_t* d, const uint8_t* s, auto skipping) {
      constexpr int from = decltype(skipping)::value ? 1 : 0;
      const V p = pattern(y);
      X::Store(d, under(headMask & patternMask(y), p, source(s, p, 0, from, W, !from), X::Load(d)));
    };
    if (headEdge) {
      uint8_t* d = d0;
      const uint8_t* s = s0;
      int y = y0;
      if (skip && y0 == 0) {
        head(0, d, s, std::true_type{});
        y = 1, d += j.dstStride, s += j.srcStride;
      }
      for (; y < y1; ++y, d += j.dstStride, s += j.srcStride) head(y, d, s, std::false_type{});
    }
    if (wholeEnd > wholeFrom) {
      uint8_t* d = d0;
      const uint8_t* s = s0;
      for (int y = y0; y < y1; ++y, d += j.dstStride, s += j.srcStride) {
        const V p = pattern(y);
        const V pm = patternMask(y);
        for (int o = wholeFrom; o < wholeEnd; o += W) {
          const V sv = source(s, p, o, 0, W, true);
          if constexpr (Masked) {
            X::Store(d + o, under(pm, p, sv, X::Load(d + o)));
          } else {
            V dv = p;
            if constexpr (useD) dv = X::Load(d + o);
            X::Store(d + o, X::template Rop<R>(p, sv, dv));
          }
        }
      }
    }
  }
}

// The kernel of operation R: the rows with or without a shift, with or
// without a transparent pattern.
template <class X, unsigned R>
void MonoKernelOf(const MonoJob& j) {
  if (j.masked) {
    if (j.shift)
      MonoRows<X, R, true, true>(j);
    else
      MonoRows<X, R, false, true>(j);
  } else if (j.shift) {
    MonoRows<X, R, true, false>(j);
  } else {
    MonoRows<X, R, false, false>(j);
  }
}

struct MonoKernelTable {
  MonoKernel of[256];
};

template <class X, unsigned... I>
constexpr MonoKernelTable MakeMonoKernels(std::integer_sequence<unsigned, I...>) {
  return MonoKernelTable{{&MonoKernelOf<X, I>...}};
}

// The 256 kernels over X, by operation.
template <class X>
constexpr MonoKernelTable kMonoKernels =
    MakeMonoKernels<X>(std::make_integer_sequence<unsigned, 256>());

}  // namespace
}  // namespace platform::gdi
