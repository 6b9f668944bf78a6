// Raster operations against memcpy of the same bytes, in one run:
//   a 16 KB monochrome band copied (SRCCOPY), shifted by 3 pixels, filled
//   (PATCOPY), and put through the two-step mask transfer of every tool's
//   paint (D & ~S, then (P & S) | D), against memcpy of the band's bytes
//   from its source onto its destination (goals: at least half of
//   memcpy's throughput, 0.4 for the two-step transfer); an 8 x 8 square
//   shifted, for the cost of a call besides its pixels;
//   a 1024 x 768 monochrome view blitted onto the colour screen surface and
//   back, against memcpy of the colour bytes (goal: within 1.3 x its time);
//   a 4096 x 4096 monochrome picture shrunk to a quarter (as a zoomed-out
//   view does) and a 512 x 512 one enlarged four times, against memcpy of
//   the larger picture's bytes.
// The comparisons run each operation and its memcpy in alternate batches
// within every iteration, so that what else the machine does falls on
// both alike; their counters give both times per call and the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "gdi.h"
#include "platform/surface.h"

namespace {

constexpr int kBandW = 1024, kBandH = 128;  // 128 bytes x 128 rows = 16 KB
constexpr int kViewW = 1024, kViewH = 768;

struct MonoDC {
  HDC dc;
  HBITMAP bm, old;
  MonoDC(int w, int h) {
    dc = CreateCompatibleDC(HDC());
    bm = CreateBitmap(w, h, 1, 1, nullptr);
    old = SelectObject(dc, bm);
    std::vector<uint8_t> bits(size_t((w + 15) / 16 * 2) * size_t(h));
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 131 + 7);
    SetBitmapBits(bm, DWORD(bits.size()), bits.data());
  }
  ~MonoDC() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

using Clock = std::chrono::steady_clock;

// op and ref in alternate batches. Counters: each one's nanoseconds per
// call, and op's throughput (opBytes per call) over ref's (refBytes).
template <class Op, class Ref>
void Against(benchmark::State& state, Op&& op, Ref&& ref, double opBytes, double refBytes) {
  constexpr int kBatch = 16;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) op();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) ref();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    theirs += std::chrono::duration<double>(t2 - t1).count();
  }
  const double calls = double(state.iterations()) * kBatch;
  state.counters["ns"] = ours * 1e9 / calls;
  state.counters["memcpy_ns"] = theirs * 1e9 / calls;
  state.counters["throughput_vs_memcpy"] = (opBytes / ours) / (refBytes / theirs);
  state.counters["time_vs_memcpy"] = ours / theirs;
}

// memcpy of a monochrome DC's bitmap bytes onto another's.
void CopyBits(const MonoDC& from, const MonoDC& to) {
  auto a = platform::SurfaceOfDC(from.dc), b = platform::SurfaceOfDC(to.dc);
  std::memcpy(b->bits.data(), a->bits.data(), size_t(a->stride) * size_t(a->height));
  benchmark::DoNotOptimize(b->bits.data());
}

void Memcpy(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  // The destination is offset from the source by less than a page, so
  // that the copy does not run into the slow path some processors take
  // when both addresses agree modulo 4 KB.
  std::vector<uint8_t> a(n, 1), b(n + 4096);
  uint8_t* to = b.data() + 1024 + 32;
  for (auto _ : state) {
    std::memcpy(to, a.data(), n);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(Memcpy)->Name("memcpy_16KB")->Arg(kBandW / 8 * kBandH);
BENCHMARK(Memcpy)->Name("memcpy_colour_view")->Arg(kViewW* kViewH * 4);
BENCHMARK(Memcpy)->Name("memcpy_4096x4096_mono")->Arg(4096 / 8 * 4096);

constexpr double kBandBytes = kBandW / 8 * kBandH;

void BandSrcCopy(benchmark::State& state) {
  MonoDC src(kBandW, kBandH), dst(kBandW, kBandH);
  const int x = int(state.range(0));
  Against(
      state, [&] { BitBlt(dst.dc, x, 0, kBandW - x, kBandH, src.dc, 0, 0, SRCCOPY); },
      [&] { CopyBits(src, dst); }, kBandBytes, kBandBytes);
}
BENCHMARK(BandSrcCopy)->Name("BitBlt_SRCCOPY_band")->Arg(0);
BENCHMARK(BandSrcCopy)->Name("BitBlt_SRCCOPY_band_shifted")->Arg(3);

// What every BitBlt costs besides its pixels: an 8 x 8 square (a glyph, a
// tool's mark) shifted by 3 pixels, against memcpy of its eight bytes.
void SmallShifted(benchmark::State& state) {
  MonoDC src(kBandW, kBandH), dst(kBandW, kBandH);
  uint8_t from[8] = {1, 2, 3, 4, 5, 6, 7, 8}, to[8];
  Against(
      state, [&] { BitBlt(dst.dc, 3, 0, 8, 8, src.dc, 0, 0, SRCCOPY); },
      [&] {
        benchmark::DoNotOptimize(from);
        std::memcpy(to, from, 8);
        benchmark::DoNotOptimize(to);
      },
      8, 8);
}
BENCHMARK(SmallShifted)->Name("BitBlt_SRCCOPY_8x8_shifted");

void BandPatCopy(benchmark::State& state) {
  MonoDC dst(kBandW, kBandH);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  HBRUSH old = SelectObject(dst.dc, grey);
  MonoDC src(kBandW, kBandH);
  Against(
      state, [&] { PatBlt(dst.dc, 0, 0, kBandW, kBandH, PATCOPY); }, [&] { CopyBits(src, dst); },
      kBandBytes, kBandBytes);
  SelectObject(dst.dc, old);
  DeleteObject(grey);
}
BENCHMARK(BandPatCopy)->Name("PatBlt_PATCOPY_band");

void MaskTransferBand(benchmark::State& state) {
  MonoDC mask(kBandW, kBandH), dst(kBandW, kBandH);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  HBRUSH old = SelectObject(dst.dc, grey);
  Against(
      state,
      [&] {
        BitBlt(dst.dc, 0, 0, kBandW, kBandH, mask.dc, 0, 0, 0x00220326);
        BitBlt(dst.dc, 0, 0, kBandW, kBandH, mask.dc, 0, 0, 0x00EA02E9);
      },
      [&] { CopyBits(mask, dst); }, 2 * kBandBytes, kBandBytes);
  SelectObject(dst.dc, old);
  DeleteObject(grey);
}
BENCHMARK(MaskTransferBand)->Name("BitBlt_mask_transfer_band");

void ViewToScreenAndBack(benchmark::State& state) {
  MonoDC view(kViewW, kViewH);
  auto screen = platform::CreateSurface(kViewW, kViewH, 32);
  HDC sdc = platform::CreateSurfaceDC(screen, POINT{0, 0}, HRGN());
  std::vector<uint8_t> copy(size_t(kViewW) * kViewH * 4);
  Against(
      state,
      [&] {
        BitBlt(sdc, 0, 0, kViewW, kViewH, view.dc, 0, 0, SRCCOPY);
        BitBlt(view.dc, 0, 0, kViewW, kViewH, sdc, 0, 0, SRCCOPY);
      },
      [&] {
        std::memcpy(copy.data(), screen->bits.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
      },
      double(copy.size()), double(copy.size()));
  DeleteDC(sdc);
}
BENCHMARK(ViewToScreenAndBack)->Name("BitBlt_mono_view_to_screen_and_back");

// StretchBlt of a monochrome picture by a factor (negative: shrinking),
// with the stretch mode of the argument.
void Stretch(benchmark::State& state) {
  const int factor = int(state.range(0)), mode = int(state.range(1));
  const int big = 4096, small = big / 4;
  MonoDC src(factor < 0 ? big : small / 2, factor < 0 ? big : small / 2);
  const int sw = factor < 0 ? big : small / 2, dw = factor < 0 ? sw / -factor : sw * factor;
  MonoDC dst(dw, dw);
  SetStretchBltMode(dst.dc, mode);
  for (auto _ : state) {
    StretchBlt(dst.dc, 0, 0, dw, dw, src.dc, 0, 0, sw, sw, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (std::max(sw, dw) / 8) * std::max(sw, dw));
}
BENCHMARK(Stretch)->Name("StretchBlt_shrink_4096_by_4_BLACKONWHITE")->Args({-4, BLACKONWHITE});
BENCHMARK(Stretch)->Name("StretchBlt_shrink_4096_by_4_COLORONCOLOR")->Args({-4, COLORONCOLOR});
BENCHMARK(Stretch)->Name("StretchBlt_enlarge_512_by_8")->Args({8, BLACKONWHITE});

}  // namespace

BENCHMARK_MAIN();
