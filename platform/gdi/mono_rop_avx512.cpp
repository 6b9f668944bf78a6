// The monochrome kernels in 512-bit words (AVX-512 F, BW and VL). Built
// with those instructions and run only where the processor has them
// (mono_rop.cpp): nothing here may be shared with the rest of the library,
// so everything but the table's accessor has internal linkage. The edges
// of a row are masked loads and stores, each operation one ternary-logic
// instruction, whose truth table is the operation's own code.
#include <immintrin.h>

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
  static V LoadRange(const uint8_t* p, int from, int k) { return _mm512_maskz_loadu_epi8(Bytes(from, k), p); }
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
    if constexpr (R == 0xCC) return s;  // the copies need no instruction at all
    else if constexpr (R == 0xF0) return p;
    else return _mm512_ternarylogic_epi64(p, s, d, int(R));
  }
};

}  // namespace

const MonoKernel* Avx512MonoKernels() { return kMonoKernels<Words512>.of; }

}  // namespace platform::gdi
