// The monochrome kernels in 512-bit words (AVX-512 F, BW and VL). Built
// with those instructions and run only where the processor has them
// (mono_rop.cpp): nothing here may be shared with the rest of the library,
// so everything but the table's accessor has internal linkage. The edges
// of a row are masked loads and stores, each operation one ternary-logic
// instruction, whose truth table is the operation's own code.
#include <immintrin.h>

#include <cstring>

#include "gdi/mono_kernel.h"

namespace platform::gdi {
namespace {

struct Words512 {
  using V = __m512i;
  static constexpr int W = 64;
  static __mmask64 Bytes(int from, int k) {
    const __mmask64 upto = k >= 64 ? ~__mmask64(0) : (__mmask64(1) << k) - 1;
    return upto & ~((__mmask64(1) << from) - 1);
  }
  static V Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
  static V LoadRange(const uint8_t* p, int from, int k) {
    return _mm512_maskz_loadu_epi8(Bytes(from, k), p);
  }
  static void Store(uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
  static void StoreRange(uint8_t* p, V v, int k) { _mm512_mask_storeu_epi8(p, Bytes(0, k), v); }
  static V Splat(uint8_t b) { return _mm512_set1_epi8(char(b)); }
  static V ByteIs(int i) { return _mm512_movm_epi8(__mmask64(1) << i); }
  // The zero-masking forms: the plain ones draw a false warning of an
  // uninitialised value from some compilers.
  using Count = __m128i;
  static Count ShiftCount(int n) { return _mm_cvtsi32_si128(n); }
  static V Shl(V v, Count n) { return _mm512_maskz_sll_epi64(__mmask8(0xFF), v, n); }
  static V Shr(V v, Count n) { return _mm512_maskz_srl_epi64(__mmask8(0xFF), v, n); }
  static V Select(V m, V a, V b) { return _mm512_ternarylogic_epi64(m, a, b, 0xCA); }
  template <unsigned R>
  static V Rop(V p, V s, V d) {
    if constexpr (R == 0xCC)
      return s;  // the copies need no instruction at all
    else if constexpr (R == 0xF0)
      return p;
    else
      return _mm512_ternarylogic_epi64(p, s, d, int(R));
  }
};

// The bits of a byte in the other order: a mask register has the first
// pixel in its lowest bit, a row's byte in its highest.
struct Reversed {
  uint8_t of[256];
};
constexpr Reversed MakeReversed() {
  Reversed r{};
  for (int v = 0; v < 256; ++v) {
    int x = 0;
    for (int k = 0; k < 8; ++k) x |= ((v >> k) & 1) << (7 - k);
    r.of[v] = uint8_t(x);
  }
  return r;
}
constexpr Reversed kReversed = MakeReversed();

// The bits of each byte of a word in the other order, in three swaps.
inline uint64_t ReverseBytesBits(uint64_t v) {
  v = (v >> 1 & 0x5555555555555555ull) | (v & 0x5555555555555555ull) << 1;
  v = (v >> 2 & 0x3333333333333333ull) | (v & 0x3333333333333333ull) << 2;
  return (v >> 4 & 0x0F0F0F0F0F0F0F0Full) | (v & 0x0F0F0F0F0F0F0F0Full) << 4;
}

// Sixty-four pixels from eight bytes, chosen under a mask, sixteen at a
// store; the bytes left over sixteen pixels (or eight) at a time.
void Expand(const uint8_t* bits, int bytes, uint32_t zero, uint32_t one, uint32_t* out) {
  const __m512i z = _mm512_set1_epi32(int(zero)), o = _mm512_set1_epi32(int(one));
  int i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t v;
    memcpy(&v, bits + i, 8);
    const uint64_t k = ReverseBytesBits(v);
    uint32_t* to = out + 8 * i;
    _mm512_storeu_si512(to, _mm512_mask_blend_epi32(__mmask16(k), z, o));
    _mm512_storeu_si512(to + 16, _mm512_mask_blend_epi32(__mmask16(k >> 16), z, o));
    _mm512_storeu_si512(to + 32, _mm512_mask_blend_epi32(__mmask16(k >> 32), z, o));
    _mm512_storeu_si512(to + 48, _mm512_mask_blend_epi32(__mmask16(k >> 48), z, o));
  }
  for (; i + 2 <= bytes; i += 2) {
    const __mmask16 k = __mmask16(kReversed.of[bits[i]] | kReversed.of[bits[i + 1]] << 8);
    _mm512_storeu_si512(out + 8 * i, _mm512_mask_blend_epi32(k, z, o));
  }
  if (i < bytes)
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + 8 * i),
        _mm256_mask_blend_epi32(__mmask8(kReversed.of[bits[i]]), _mm256_set1_epi32(int(zero)),
                                _mm256_set1_epi32(int(one))));
}

// Sixty-four pixels compared sixteen at a time into one word of masks,
// its bytes' bits turned round, eight bytes stored at once.
void Pack(const uint32_t* pixels, int bytes, uint32_t one, uint8_t* out) {
  const __m512i ref = _mm512_set1_epi32(int(one));
  int i = 0;
  for (; i + 8 <= bytes; i += 8) {
    const uint32_t* from = pixels + 8 * i;
    const __mmask16 k0 = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(from), ref);
    const __mmask16 k1 = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(from + 16), ref);
    const __mmask16 k2 = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(from + 32), ref);
    const __mmask16 k3 = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(from + 48), ref);
    const __mmask64 k = _mm512_kunpackd(_mm512_kunpackw(k3, k2), _mm512_kunpackw(k1, k0));
    const uint64_t v = ReverseBytesBits(_cvtmask64_u64(k));
    memcpy(out + i, &v, 8);
  }
  for (; i + 2 <= bytes; i += 2) {
    const unsigned k = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(pixels + 8 * i), ref);
    out[i] = kReversed.of[k & 0xFF];
    out[i + 1] = kReversed.of[k >> 8];
  }
  if (i < bytes) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 8 * i));
    out[i] = kReversed.of[_mm256_cmpeq_epi32_mask(p, _mm256_set1_epi32(int(one)))];
  }
}

constexpr RasterKernels kAvx512{kMonoKernels<Words512>.of, &Expand, &Pack};

}  // namespace

const RasterKernels* Avx512RasterKernels() { return &kAvx512; }

}  // namespace platform::gdi
