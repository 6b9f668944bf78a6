// The monochrome kernels in 256-bit words (AVX2). Built with -mavx2 and
// run only where the processor has it (mono_rop.cpp): nothing here may
// be shared with the rest of the library, so everything but the table's
// accessor has internal linkage.
#include <immintrin.h>

#include <cstring>

#include "gdi/mono_kernel.h"

namespace platform::gdi {
namespace {

struct Words256 {
  using V = __m256i;
  static constexpr int W = 32;
  static V Load(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  // In 64-bit pieces, the partial ones byte by byte: a word put together
  // in memory from narrower stores and read at once would wait for them.
  static V LoadRange(const uint8_t* p, int from, int k) {
    if (from == 0 && k == 32) return Load(p);
    long long q[4];
    for (int w = 0; w < 4; ++w) {
      const int lo = w * 8 < from ? from : w * 8, hi = w * 8 + 8 > k ? k : w * 8 + 8;
      if (lo == w * 8 && hi == w * 8 + 8) {
        std::memcpy(&q[w], p + w * 8, 8);
        continue;
      }
      unsigned long long v = 0;
      for (int i = lo; i < hi; ++i) v |= (unsigned long long)p[i] << (8 * (i - w * 8));
      q[w] = (long long)v;
    }
    return _mm256_set_epi64x(q[3], q[2], q[1], q[0]);
  }
  static void Store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static void StoreRange(uint8_t* p, V v, int k) {
    alignas(32) uint8_t b[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(b), v);
    int i = 0;
    for (; i + 8 <= k; i += 8) std::memcpy(p + i, b + i, 8);
    for (; i < k; ++i) p[i] = b[i];
  }
  static V Splat(uint8_t b) { return _mm256_set1_epi8(char(b)); }
  static V ByteIs(int i) {
    const V at = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                  19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    return _mm256_cmpeq_epi8(at, _mm256_set1_epi8(char(i)));
  }
  using Count = __m128i;
  static Count ShiftCount(int n) { return _mm_cvtsi32_si128(n); }
  static V Shl(V v, Count n) { return _mm256_sll_epi64(v, n); }
  static V Shr(V v, Count n) { return _mm256_srl_epi64(v, n); }
  static V Select(V m, V a, V b) {
    return _mm256_or_si256(_mm256_and_si256(m, a), _mm256_andnot_si256(m, b));
  }
  template <unsigned R>
  static V Rop(V p, V s, V d) {
    return Eval<R>(p, s, d);
  }
};

// The bits of a byte in the other order: a comparison's mask has the first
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

// Eight pixels a byte: the byte in every lane, each lane's own bit tested.
void Expand(const uint8_t* bits, int bytes, uint32_t zero, uint32_t one, uint32_t* out) {
  const __m256i lanes = _mm256_setr_epi32(0x80, 0x40, 0x20, 0x10, 8, 4, 2, 1);
  const __m256i z = _mm256_set1_epi32(int(zero)), o = _mm256_set1_epi32(int(one));
  for (int i = 0; i < bytes; ++i) {
    const __m256i b = _mm256_and_si256(_mm256_set1_epi32(bits[i]), lanes);
    const __m256i set = _mm256_cmpeq_epi32(b, lanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * i), _mm256_blendv_epi8(z, o, set));
  }
}

void Pack(const uint32_t* pixels, int bytes, uint32_t one, uint8_t* out) {
  const __m256i ref = _mm256_set1_epi32(int(one));
  for (int i = 0; i < bytes; ++i) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 8 * i));
    const int m = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(p, ref)));
    out[i] = kReversed.of[m];
  }
}

constexpr RasterKernels kAvx2{kMonoKernels<Words256>.of, &Expand, &Pack};

}  // namespace

const RasterKernels* Avx2RasterKernels() { return &kAvx2; }

}  // namespace platform::gdi
