// Window painting through USER's update and visible regions, against memcpy
// of the window's colour pixels in the same run:
//   scattered rectangles invalidated and painted (with and without
//   WS_CLIPCHILDREN, over a grid of overlapping children);
//   an elliptic region invalidated and painted;
//   the window scrolled by a few rows and its strip painted;
//   GetDC and ReleaseDC of a child clipped by its siblings, with one PatBlt.
// The benchmark's thread owns the windows, so messages go straight to the
// window procedure, as they do inside a program.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gdi.h"
#include "platform/task.h"
#include "user.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kGrid = 4;  // kGrid x kGrid children

LRESULT CALLBACK PaintProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(h, &ps);
    PatBlt(hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
           ps.rcPaint.bottom - ps.rcPaint.top, WHITENESS);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}

// A top-level window with a grid of children, each overlapping its right
// and lower neighbours and clipping its siblings.
struct Scene {
  HWND top;
  std::vector<HWND> kids;
  explicit Scene(bool clipChildren) {
    static bool registered = false;
    HINSTANCE inst = platform::CurrentTask()->hInstance;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = PaintProc;
      wc.hInstance = inst;
      wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
      wc.lpszClassName = "BenchPaint";
      registered = RegisterClass(&wc);
    }
    top = CreateWindow("BenchPaint", "Bench",
                       WS_POPUP | WS_VISIBLE | (clipChildren ? WS_CLIPCHILDREN : 0), 0, 0, kW, kH,
                       HWND(), HMENU(), inst, nullptr);
    int cw = kW / kGrid, ch = kH / kGrid;
    for (int i = 0; i < kGrid * kGrid; ++i) {
      int x = (i % kGrid) * cw + 8, y = (i / kGrid) * ch + 8;
      kids.push_back(CreateWindow("BenchPaint", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y,
                                  cw, ch, top, HMENU(i + 1), inst, nullptr));
    }
    UpdateWindow(top);
  }
  ~Scene() { DestroyWindow(top); }
};

void Memcpy(benchmark::State& state) {
  const size_t n = size_t(kW) * kH * 4;
  std::vector<uint8_t> a(n, 1), b(n + 4096);
  uint8_t* to = b.data() + 1024 + 32;
  for (auto _ : state) {
    std::memcpy(to, a.data(), n);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(Memcpy)->Name("memcpy_640x480_colour");

void ScatteredRects(benchmark::State& state) {
  Scene s(state.range(0) != 0);
  for (auto _ : state) {
    for (int i = 0; i < 32; ++i) {
      int x = (i * 97) % (kW - 24), y = (i * 61) % (kH - 24);
      RECT r{x, y, x + 24, y + 24};
      InvalidateRect(s.top, &r, TRUE);
    }
    UpdateWindow(s.top);
  }
}
BENCHMARK(ScatteredRects)->Name("USER_paint_32_rects_over_children")->Arg(0);
BENCHMARK(ScatteredRects)->Name("USER_paint_32_rects_clipchildren")->Arg(1);

void EllipticRegion(benchmark::State& state) {
  Scene s(true);
  HRGN rgn = CreateEllipticRgn(40, 30, 600, 450);
  for (auto _ : state) {
    InvalidateRgn(s.top, rgn, TRUE);
    UpdateWindow(s.top);
  }
  DeleteObject(rgn);
}
BENCHMARK(EllipticRegion)->Name("USER_paint_elliptic_region");

void Scroll(benchmark::State& state) {
  Scene s(true);
  for (auto _ : state) {
    ScrollWindow(s.top, 0, 8, nullptr, nullptr);
    UpdateWindow(s.top);
    ScrollWindow(s.top, 0, -8, nullptr, nullptr);
    UpdateWindow(s.top);
  }
}
BENCHMARK(Scroll)->Name("USER_scroll_window_and_paint");

void ChildDC(benchmark::State& state) {
  Scene s(true);
  HWND kid = s.kids[kGrid + 1];  // overlapped by its neighbours on two sides
  for (auto _ : state) {
    HDC hdc = GetDC(kid);
    PatBlt(hdc, 0, 0, kW / kGrid, kH / kGrid, BLACKNESS);
    ReleaseDC(kid, hdc);
  }
}
BENCHMARK(ChildDC)->Name("USER_GetDC_PatBlt_ReleaseDC_clipped_child");

}  // namespace

BENCHMARK_MAIN();
