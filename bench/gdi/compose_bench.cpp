// A drag painted in a window, on a headless screen of 1024 x 768 and one of
// 3840 x 2160: each step from the pointer's move to a frame presented (the
// system runs until it is idle, the compositor brings the kept frame up to
// date where it changed, and the changed parts are copied into a texture of
// the screen's size, as the sdl2 window uploads them). Against, in the same
// run: a memcpy of the same damaged bytes into the texture (the reference),
// and the same step composing and uploading the whole screen, as every
// frame did before the compositor kept track of what changed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/testdriver.h"
#include "windows.h"

namespace {

using Clock = std::chrono::steady_clock;

POINT last;

LRESULT CALLBACK PaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_LBUTTONDOWN:
      SetCapture(h);
      last = POINT{short(LOWORD(l)), short(HIWORD(l))};
      return 0;
    case WM_MOUSEMOVE:
      if (w & MK_LBUTTON) {
        HDC dc = GetDC(h);
        MoveTo(dc, last.x, last.y);
        last = POINT{short(LOWORD(l)), short(HIWORD(l))};
        LineTo(dc, last.x, last.y);
        ReleaseDC(h, dc);
      }
      return 0;
    case WM_LBUTTONUP: ReleaseCapture(); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(h, m, w, l);
}

HWND paintWnd;

int PASCAL BenchMain(HINSTANCE hInst, HINSTANCE, LPSTR, int nCmdShow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PaintProc;
  wc.hInstance = hInst;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_CROSS);
  wc.lpszClassName = "ComposeBench";
  RegisterClass(&wc);
  POINT screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  paintWnd = CreateWindow("ComposeBench", "Drag", WS_OVERLAPPEDWINDOW, 10, 10, screen.x - 20,
                          screen.y - 20, HWND(), HMENU(), hInst, nullptr);
  ShowWindow(paintWnd, nCmdShow);
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

// The parts of frame copied into texture, row by row, as a texture upload.
void Upload(const platform::Surface& frame, const std::vector<RECT>& parts,
            std::vector<uint8_t>& texture) {
  for (const RECT& r : parts)
    for (int y = r.top; y < r.bottom; ++y) {
      const size_t at = size_t(y) * size_t(frame.stride) + size_t(r.left) * 4;
      std::memcpy(texture.data() + at, frame.bits.data() + at, size_t(r.right - r.left) * 4);
    }
  benchmark::DoNotOptimize(texture.data());
}

void BM_DragToPresentedFrame(benchmark::State& state) {
  platform::TestDriver::Options options;
  options.width = int(state.range(0));
  options.height = int(state.range(1));
  platform::TestDriver d(BenchMain, options);
  platform::Surface frame, whole;
  std::vector<uint8_t> texture(size_t(options.width) * size_t(options.height) * 4 + 16);
  d.WithBaton(
      [&] { Upload(frame, platform::backend::ComposeScreenChanges(frame, true), texture); });
  d.MoveTo(paintWnd, 100, 100);
  d.Press();
  int step = 0;
  double ours = 0, reference = 0, full = 0, bytes = 0, compose = 0;
  std::vector<RECT> parts;
  // The pointer goes round in a circle-like path over the window.
  auto next = [&] {
    ++step;
    const int x = 100 + (step * 7) % (options.width / 2),
              y = 100 + (step * 5) % (options.height / 2);
    d.MoveTo(paintWnd, x, y);
  };
  for (auto _ : state) {
    auto t0 = Clock::now();
    next();
    double c = 0;
    d.WithBaton([&] {
      auto c0 = Clock::now();
      parts = platform::backend::ComposeScreenChanges(frame, true);
      Upload(frame, parts, texture);
      c = std::chrono::duration<double>(Clock::now() - c0).count();
    });
    auto t1 = Clock::now();
    compose += c;
    Upload(frame, parts, texture);
    auto t2 = Clock::now();
    // The same step as before: the whole screen composed and uploaded.
    next();
    d.WithBaton([&] {
      platform::backend::ComposeScreen(whole, true);
      Upload(whole, {RECT{0, 0, whole.width, whole.height}}, texture);
    });
    auto t3 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    reference += std::chrono::duration<double>(t2 - t1).count();
    full += std::chrono::duration<double>(t3 - t2).count();
    for (const RECT& r : parts) bytes += double(r.right - r.left) * (r.bottom - r.top) * 4;
  }
  d.Release();
  const double n = double(state.iterations());
  state.counters["step_us"] = ours * 1e6 / n;
  state.counters["damaged_KB"] = bytes / n / 1024;
  state.counters["memcpy_damaged_us"] = reference * 1e6 / n;
  // Of the step, what composing the changes and uploading them took.
  state.counters["compose_upload_us"] = compose * 1e6 / n;
  state.counters["whole_frame_step_us"] = full * 1e6 / n;
  state.counters["ratio_to_memcpy"] = ours / reference;
  state.counters["speedup_vs_whole_frame"] = full / ours;
}
BENCHMARK(BM_DragToPresentedFrame)
    ->Args({1024, 768})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
