// The monochrome kernels in 64-bit words, which every processor runs, and
// the choice among the instruction sets.
#include "gdi/mono_rop.h"

#include <bit>
#include <cstring>

#include "gdi/mono_kernel.h"

namespace platform::gdi {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the kernels take the bytes of a row as the lanes of a little-endian word");

struct Words64 {
  using V = uint64_t;
  static constexpr int W = 8;
  static V Load(const uint8_t* p) {
    V v;
    std::memcpy(&v, p, 8);
    return v;
  }
  // Byte by byte: a word put together in memory from narrower stores and
  // read at once would wait for the stores.
  static V LoadRange(const uint8_t* p, int from, int k) {
    if (from == 0 && k == 8) return Load(p);
    V v = 0;
    for (int i = from; i < k; ++i) v |= V(p[i]) << (8 * i);
    return v;
  }
  static void Store(uint8_t* p, V v) { std::memcpy(p, &v, 8); }
  static void StoreRange(uint8_t* p, V v, int k) {
    for (int i = 0; i < k; ++i) p[i] = uint8_t(v >> (8 * i));
  }
  static V Splat(uint8_t b) { return 0x0101010101010101ull * b; }
  static V ByteIs(int i) { return 0xFFull << (8 * i); }
  using Count = int;
  static Count ShiftCount(int n) { return n; }
  static V Shl(V v, Count n) { return v << n; }
  static V Shr(V v, Count n) { return v >> n; }
  static V Select(V m, V a, V b) { return (a & m) | (b & ~m); }
  template <unsigned R>
  static V Rop(V p, V s, V d) {
    return Eval<R>(p, s, d);
  }
};

bool CpuRuns(RasterIsa isa) {
  switch (isa) {
    case RasterIsa::Scalar: return true;
#if defined(__x86_64__) || defined(__i386__)
    case RasterIsa::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2");
    case RasterIsa::Avx512:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl");
#endif
    default: return false;
  }
}

const RasterKernels* TableOf(RasterIsa isa) {
  switch (isa) {
    case RasterIsa::Avx2: return Avx2RasterKernels();
    case RasterIsa::Avx512: return Avx512RasterKernels();
    default: return ScalarRasterKernels();
  }
}

struct Choice {
  RasterIsa isa;
  const RasterKernels* kernels;
};

Choice& Chosen() {
  static Choice c = [] {
    for (RasterIsa isa : {RasterIsa::Avx512, RasterIsa::Avx2})
      if (RasterIsaRuns(isa)) return Choice{isa, TableOf(isa)};
    return Choice{RasterIsa::Scalar, ScalarRasterKernels()};
  }();
  return c;
}

constexpr RasterKernels kScalar{kMonoKernels<Words64>.of, nullptr, nullptr};

}  // namespace

const RasterKernels* ScalarRasterKernels() { return &kScalar; }

bool RasterIsaRuns(RasterIsa isa) { return TableOf(isa) && CpuRuns(isa); }

RasterIsa SetRasterIsa(RasterIsa isa) {
  const RasterIsa before = Chosen().isa;
  if (RasterIsaRuns(isa)) Chosen() = Choice{isa, TableOf(isa)};
  return before;
}

RasterIsa CurrentRasterIsa() { return Chosen().isa; }

void MonoRop(uint8_t rop3, const MonoJob& job) {
  if (job.bytes > 0 && job.rows > 0) Chosen().kernels->rops[rop3](job);
}

ExpandBytes ExpandBytesKernel() { return Chosen().kernels->expand; }
PackBytes PackBytesKernel() { return Chosen().kernels->pack; }

#if !defined(LIMNAR_RASTER_AVX2)
const RasterKernels* Avx2RasterKernels() { return nullptr; }
#endif
#if !defined(LIMNAR_RASTER_AVX512)
const RasterKernels* Avx512RasterKernels() { return nullptr; }
#endif

}  // namespace platform::gdi
