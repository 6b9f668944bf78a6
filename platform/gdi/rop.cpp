/*
 * Combines pattern, source and destination pixels through any of the 256 ternary operations, on
 * packed one-bit rows and on 32-bit rows. Each operation is a truth table that templates turn into
 * its own row function at compile time, and RopRect picks one by using the operation code as an
 * index. Before that, RopRect sends plain copies and fills to shorter paths. The caller passes a
 * rectangle that already lies within the surface, and a row source when the operation needs one.
 * Separate converters turn rows from one bit to 32 and back.
 */
#include "rop.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform::gdi {

namespace {

// Two-input functions of (p, s), by truth table: bit (2p + s).
template <unsigned G, class T>
inline T Fn2(T p, T s) {
  // Bit 2p + s of G is the result for that input pair: G = 8 sets only bit 3, so the result is one
  // only when both are one, a plain AND.
  if constexpr (G == 0) return T(0);
  else if constexpr (G == 1) return T(~(p | s));
  else if constexpr (G == 2) return T(~p & s);
  else if constexpr (G == 3) return T(~p);
  else if constexpr (G == 4) return T(p & ~s);
  else if constexpr (G == 5) return T(~s);
  else if constexpr (G == 6) return T(p ^ s);
  else if constexpr (G == 7) return T(~(p & s));
  else if constexpr (G == 8) return T(p & s);
  else if constexpr (G == 9) return T(~(p ^ s));
  else if constexpr (G == 10) return s;
  else if constexpr (G == 11) return T(~p | s);
  else if constexpr (G == 12) return p;
  else if constexpr (G == 13) return T(p | ~s);
  else if constexpr (G == 14) return T(p | s);
  else return T(~T(0));
}

// The (p, s) function of a ternary table for destination bit d.
constexpr unsigned Half(unsigned rop, unsigned d) {
  // Table index 4p + 2s + d is read with d fixed. For 0xCC and d = 0, bits 2 and 6 are set, giving
  // g = 10, which is the source alone.
  unsigned g = 0;
  for (unsigned k = 0; k < 4; ++k) {
    unsigned p = k >> 1, s = k & 1;
    if ((rop >> (p * 4 + s * 2 + d)) & 1) g |= 1u << k;
  }
  return g;
}

// The destination matters only if the halves for d = 0 and d = 1 differ.
constexpr bool UsesD(unsigned rop) { return Half(rop, 0) != Half(rop, 1); }
constexpr bool UsesS(unsigned rop) {
  // Entries that differ only in s lie two bits apart; one unequal pair makes the source necessary.
  for (unsigned p = 0; p < 2; ++p)
    for (unsigned d = 0; d < 2; ++d)
      if (((rop >> (p * 4 + d)) & 1) != ((rop >> (p * 4 + 2 + d)) & 1)) return true;
  return false;
}
constexpr bool UsesP(unsigned rop) {
  // Entries that differ only in p lie four bits apart.
  for (unsigned s = 0; s < 2; ++s)
    for (unsigned d = 0; d < 2; ++d)
      if (((rop >> (s * 2 + d)) & 1) != ((rop >> (4 + s * 2 + d)) & 1)) return true;
  return false;
}

// f(p, s, d) = d ? g1(p, s) : g0(p, s), written with as few operations as
// the table allows.
template <unsigned R, class T>
inline T Eval(T p, T s, T d) {
  constexpr unsigned g0 = Half(R, 0), g1 = Half(R, 1);
  if constexpr (g0 == g1) {
    return Fn2<g0>(p, s);
  } else if constexpr ((g0 ^ g1) == 15) {
    // Here d flips the result for every p and s, so one XOR is enough. 0x5A has g0 = p and g1 =
    // ~p, and becomes p ^ d.
    return T(Fn2<g0>(p, s) ^ d);
  } else {
    // The XOR of the halves marks where d matters. For 0x88, g0 is 0 and the XOR is s, leaving d &
    // s.
    return T(Fn2<g0>(p, s) ^ (d & Fn2<(g0 ^ g1)>(p, s)));
  }
}

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  // Swapping the bytes puts the leftmost pixel in the top bit, so shifts move pixels across byte
  // borders in screen order. The memcpy permits any address.
  return __builtin_bswap64(v);
}
inline void Store64(uint8_t* p, uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}
inline uint64_t LoadN(const uint8_t* p, int n) {
  // Only n bytes are read; the rest of the word is zero, so a short tail does not reach beyond its
  // run.
  uint8_t b[8] = {};
  std::memcpy(b, p, size_t(n));
  return Load64(b);
}
inline void StoreN(uint8_t* p, uint64_t v, int n) {
  uint8_t b[8];
  Store64(b, v);
  std::memcpy(p, b, size_t(n));
}
// 64 source bits starting at bit position `bit` (which may be a little
// negative at the start of a row: those bits are never used).
inline uint64_t Fetch(const uint8_t* s, long bit) {
  // With bit = -3 the word shifts right by three, which puts source bit 0 at position 3; the
  // caller's mask discards the positions before it.
  if (bit < 0) return Load64(s) >> (-bit);
  const uint8_t* q = s + (bit >> 3);
  int sh = int(bit & 7);
  uint64_t v = Load64(q);
  // An unaligned start needs a ninth byte: with sh = 3, eight bytes supply 61 bits and the top
  // three of q[8] fill the rest.
  if (sh) v = (v << sh) | uint64_t(q[8] >> (8 - sh));
  return v;
}

using MonoFn = void (*)(uint8_t*, int, int, const uint8_t*, long, uint64_t, uint64_t);
using ColorFn = void (*)(uint32_t*, int, int, const uint32_t*, long, const uint32_t*, int,
                         uint8_t);

// Runs one operation over bits x0..x1-1 in 64-bit words that start at byte boundaries. Ragged ends
// go through the masked step and the middle takes whole words. A destination bit number plus
// sdelta gives the source bit number.
template <unsigned R>
void MonoRow(uint8_t* row, int x0, int x1, const uint8_t* srow, long sdelta, uint64_t pat,
             uint64_t pmask) {
  constexpr bool useS = UsesS(R), useD = UsesD(R);
  const int b1 = (x1 + 7) >> 3;
  int b = x0 >> 3;
  // One word under a mask: the first and last words of the run, and any
  // word where a transparent pattern leaves pixels alone.
  auto masked = [&](int at) {
    const int n = std::min(8, b1 - at);
    const long xb = long(at) * 8;
    uint64_t m = pmask;
    // The two masks cut the word to the run: with x0 = 5, x1 = 40 and xb = 0, only bits 5..39
    // survive.
    if (xb < x0) m &= ~0ull >> (x0 - xb);
    if (x1 - xb < 64) m &= ~(~0ull >> (x1 - xb));
    const uint64_t s = useS ? Fetch(srow, xb + sdelta) : 0;
    const uint64_t d = n == 8 ? Load64(row + at) : LoadN(row + at, n);
    // Bits outside the mask are put back from the destination, which is why it is read here even
    // when the operation ignores it.
    const uint64_t r = (Eval<R>(pat, s, d) & m) | (d & ~m);
    if (n == 8)
      Store64(row + at, r);
    else
      StoreN(row + at, r, n);
  };
  // A transparent pattern can leave holes in any word, so every word takes the masked step.
  if (pmask != ~0ull) {
    for (; b < b1; b += 8) masked(b);
    return;
  }
  // A run starting inside a byte, or shorter than a word, cannot begin with an unmasked store.
  if ((x0 & 7) || b + 8 > b1) {
    masked(b);
    b += 8;
  }
  // Whole words: no mask, the destination read only when the operation
  // needs it.
  const int lastFull = (x1 >> 3) - 8;  // the last word that ends within the run
  if (b <= lastFull) {
    long sbit = long(b) * 8 + sdelta;
    // Each step advances 64 bits, so this shift holds for every whole word in the run.
    const int sh = int(sbit & 7);
    // The source byte under the word at b (no pointer is formed without a
    // source: a pattern operation has none).
    const long sfirst = (sbit >> 3) - b;
    if (sh == 0) {
      // Source and destination share their alignment, and the pattern word
      // repeats one byte: bitwise work needs no byte order at all.
      for (; b <= lastFull; b += 8) {
        uint64_t sv = 0, d = 0;
        if constexpr (useS) std::memcpy(&sv, srow + sfirst + b, 8);
        if constexpr (useD) std::memcpy(&d, row + b, 8);
        const uint64_t r = Eval<R>(pat, sv, d);
        std::memcpy(row + b, &r, 8);
      }
    }
    // After the aligned loop b is already past lastFull, so this one runs only for shifted
    // sources.
    for (; b <= lastFull; b += 8) {
      uint64_t sv = 0;
      if constexpr (useS) {
        const uint8_t* q = srow + sfirst + b;
        sv = Load64(q);
        if (sh) sv = (sv << sh) | uint64_t(q[8] >> (8 - sh));
      }
      const uint64_t d = useD ? Load64(row + b) : 0;
      Store64(row + b, Eval<R>(pat, sv, d));
    }
  }
  // At most one word remains, possibly ending inside a byte.
  for (; b < b1; b += 8) masked(b);
}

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
constexpr std::array<MonoFn, 256> MonoTable(std::index_sequence<I...>) {
  return {&MonoRow<unsigned(I)>...};
}
template <size_t... I>
constexpr std::array<ColorFn, 256> ColorTable(std::index_sequence<I...>) {
  return {&ColorRow<unsigned(I)>...};
}
constexpr std::array<MonoFn, 256> kMono = MonoTable(std::make_index_sequence<256>());
constexpr std::array<ColorFn, 256> kColor = ColorTable(std::make_index_sequence<256>());

inline uint8_t Rotl8(uint8_t b, int n) {
  // Reducing n modulo 8 also handles negative offsets: -1 becomes 7. Rotating left by n brings
  // pattern column n to pixel 0 of each byte.
  n &= 7;
  return n ? uint8_t((b << n) | (b >> (8 - n))) : b;
}
// The pattern repeats every eight pixels, so one byte copied eight times fits a word at any byte
// boundary.
inline uint64_t Replicate(uint8_t b) { return 0x0101010101010101ull * b; }

// Writes a constant byte over bits x0..x1-1 of a packed row.
void MonoFill(uint8_t* row, int x0, int x1, uint8_t value) {
  // The run must not be empty. The last byte comes from x1 - 1, so a run ending at 16 stops in
  // byte 1. For bits 3..13 the edge masks are 0x1F and 0xFC.
  int b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
  uint8_t lm = uint8_t(0xFF >> (x0 & 7));
  uint8_t rm = uint8_t(0xFF << (7 - ((x1 - 1) & 7)));
  if (b0 == b1) {
    uint8_t m = lm & rm;
    row[b0] = uint8_t((row[b0] & ~m) | (value & m));
    return;
  }
  row[b0] = uint8_t((row[b0] & ~lm) | (value & lm));
  if (b1 > b0 + 1) std::memset(row + b0 + 1, value, size_t(b1 - b0 - 1));
  row[b1] = uint8_t((row[b1] & ~rm) | (value & rm));
}

// Copies bits when source and destination share their bit alignment.
void MonoCopyAligned(uint8_t* row, int x0, int x1, const uint8_t* srow, long sdelta) {
  const uint8_t* s = srow + (sdelta >> 3);  // sdelta is a multiple of 8
  int b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
  uint8_t lm = uint8_t(0xFF >> (x0 & 7));
  uint8_t rm = uint8_t(0xFF << (7 - ((x1 - 1) & 7)));
  if (b0 == b1) {
    uint8_t m = lm & rm;
    row[b0] = uint8_t((row[b0] & ~m) | (s[b0] & m));
    return;
  }
  // Both edge bytes are worked out before anything is written: source and destination may share a
  // row, and the move could overwrite the bytes they come from.
  uint8_t first = uint8_t((row[b0] & ~lm) | (s[b0] & lm));
  uint8_t last = uint8_t((row[b1] & ~rm) | (s[b1] & rm));
  if (b1 > b0 + 1) std::memmove(row + b0 + 1, s + b0 + 1, size_t(b1 - b0 - 1));
  // The edges are stored last, since storing them before the move could change source bytes it
  // still has to read.
  row[b0] = first;
  row[b1] = last;
}

}  // namespace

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

bool RopUsesSource(uint8_t rop3) { return UsesS(rop3); }
bool RopUsesPattern(uint8_t rop3) { return UsesP(rop3); }

void RopRect(Surface& dst, const RECT& r, const Pattern& pat, int patX, int patY, uint8_t rop3,
             RowSource* rows) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  const bool useS = UsesS(rop3) && rows;
  // An operation that needs a source draws nothing when none is given.
  if (UsesS(rop3) && !rows) return;
  if (dst.bitsPerPixel == 1) {
    // Constant fills of whole rows without padding bits: the first eight
    // rows are filled, then copied on in doubling blocks.
    if (!pat.masked && (rop3 == 0xF0 || rop3 == 0x00 || rop3 == 0xFF) && r.left == 0 &&
        r.right == dst.width && dst.width % 16 == 0 && r.bottom - r.top > 16) {
      const size_t stride = size_t(dst.stride);
      const int first = std::min(8, r.bottom - r.top);
      for (int y = r.top; y < r.top + first; ++y) {
        // For 0x00 and 0xFF the operation code is itself the byte to write.
        uint8_t v = rop3 == 0xF0 ? Rotl8(pat.mono[(y + patY) & 7], patX) : rop3;
        std::memset(dst.Row1(y), v, stride);
      }
      int done = first;
      const int total = r.bottom - r.top;
      while (done < total) {
        // With 100 rows, the finished count goes 8, 16, 32, 64, 100. Copying multiples of eight
        // keeps the pattern in phase, and n never exceeds done, so the blocks do not overlap. The
        // copy needs rows to follow each other in memory.
        int n = std::min(done - done % 8, total - done);  // whole periods of the pattern
        std::memcpy(dst.Row1(r.top + done), dst.Row1(r.top), stride * size_t(n));
        done += n;
      }
      return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
      uint8_t* row = dst.Row1(y);
      // The mask keeps the pattern row within 0..7 even when y + patY is negative.
      const int pr = (y + patY) & 7;
      const uint8_t pb = Rotl8(pat.mono[pr], patX);
      SourceRow sr;
      // The source is asked once per row, from top to bottom; without one, sr stays at its
      // defaults and the row function ignores it.
      if (useS) sr = rows->Row(y);
      if (!pat.masked) {
        // Whole bytes can be copied only when source and destination bits line up; other offsets
        // go to the shifting row function.
        if (rop3 == 0xCC && (sr.delta & 7) == 0) {
          MonoCopyAligned(row, r.left, r.right, sr.bits, sr.delta);
          continue;
        }
        if (rop3 == 0xF0) {
          MonoFill(row, r.left, r.right, pb);
          continue;
        }
        if (rop3 == 0x00 || rop3 == 0xFF) {
          MonoFill(row, r.left, r.right, rop3);
          continue;
        }
      }
      // The mask is rotated by the same offset as the pattern, so that each hole stays on its own
      // pattern pixel.
      const uint64_t pm = pat.masked ? Replicate(Rotl8(pat.mask[pr], patX)) : ~0ull;
      kMono[rop3](row, r.left, r.right, sr.bits, sr.delta, Replicate(pb), pm);
    }
  } else {
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = dst.Row32(y);
      const int pr = (y + patY) & 7;
      const uint32_t* p8 = pat.color + pr * 8;
      SourceRow sr;
      if (useS) sr = rows->Row(y);
      const uint32_t* srow = reinterpret_cast<const uint32_t*>(sr.bits);
      // A masked pattern whose current row is fully opaque still qualifies for the quick paths
      // below.
      const uint8_t mask = pat.masked ? pat.mask[pr] : 0xFF;
      if (mask == 0xFF) {
        if (rop3 == 0xCC) {
          // The move tolerates a source overlapping the destination within this row.
          std::memmove(row + r.left, srow + r.left + sr.delta,
                       size_t(r.right - r.left) * sizeof(uint32_t));
          continue;
        }
        if (rop3 == 0xF0 || rop3 == 0x00 || rop3 == 0xFF) {
          const uint32_t* pp = p8;
          uint32_t k[8];
          if (rop3 != 0xF0) {
            // The constant operations are treated as a pattern row of eight equal pixels, so they
            // share the fill code.
            for (uint32_t& v : k) v = rop3 ? 0x00FFFFFFu : 0;
            pp = k;
          }
          // A row of one colour is filled without looking up a pattern column for each pixel.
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

MonoToColor::MonoToColor(uint32_t zero, uint32_t one) : zero_(zero), one_(one) {
  // The table holds the eight output pixels for every byte value, leftmost bit first, so Row can
  // expand a byte with one copy.
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < 8; ++k) table_[v][k] = ((v >> (7 - k)) & 1) ? one : zero;
}

void MonoToColor::Row(const uint8_t* src, long bit0, int n, uint32_t* out) const {
  int i = 0;
  // Leading bits up to a byte boundary.
  for (; i < n && ((bit0 + i) & 7); ++i) {
    long b = bit0 + i;
    out[i] = ((src[b >> 3] >> (7 - (b & 7))) & 1) ? one_ : zero_;
  }
  const uint8_t* p = src + ((bit0 + i) >> 3);
  for (; i + 8 <= n; i += 8, ++p) std::memcpy(out + i, table_[*p], sizeof table_[0]);
  // The last byte is read only if pixels remain, so a run ending on a byte boundary does not touch
  // the byte after it.
  for (int k = 0; i < n; ++i, ++k) out[i] = table_[*p][k];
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

// Only pixels exactly equal to `one` become 1; any other colour becomes 0. Output bits before bit0
// and after the run keep their values.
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
  // Once aligned, whole bytes are overwritten without being read, since all eight bits belong to
  // the run.
  for (; i + 8 <= n; i += 8, ++p) *p = Pack8(src + i, one);
  // The remaining pixels, fewer than eight, are merged bit by bit to preserve the rest of the last
  // byte.
  for (int k = 0; i < n; ++i, ++k) {
    uint8_t m = uint8_t(0x80 >> k);
    if (src[i] == one)
      *p |= m;
    else
      *p &= uint8_t(~m);
  }
}

}  // namespace platform::gdi
