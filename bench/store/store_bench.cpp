// Paging a large picture row by row, as opening and saving a file does:
// PageOut of every row, then PageIn of every row, against a plain memcpy of
// the same bytes in the same run. The counters give the ratios.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "limnar.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Sandbox {
  fs::path root;
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "storebench-XXXXXX").string();
    if (mkdtemp(pattern.data())) root = pattern;
    fs::create_directories(root / "tmp");
    setenv("TMPDIR", (root / "tmp").c_str(), 1);
    setenv("LIMNAR_WININI", (root / "WIN.INI").c_str(), 1);
    std::ofstream(root / "WIN.INI") << "[windows]\r\n";
    VirtualInit(HANDLE(0x1234));
    memcpy(bwColor, defltBW, sizeof(bwColor));
    rgbColor = bwColor;
    theBackg = 1;
  }
  ~Sandbox() {
    FreeImg();
    VirtualExit();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The reference: the same bytes, one row at a time, into and out of a
// buffer of the picture's size.
double MemcpyPass(std::vector<char>& picture, std::vector<char>& row, size_t rowBytes, int rows) {
  auto t0 = Clock::now();
  for (int y = 0; y < rows; ++y) memcpy(picture.data() + size_t(y) * rowBytes, row.data(), rowBytes);
  for (int y = 0; y < rows; ++y) memcpy(row.data(), picture.data() + size_t(y) * rowBytes, rowBytes);
  benchmark::DoNotOptimize(picture.data());
  benchmark::DoNotOptimize(row.data());
  return Seconds(t0, Clock::now());
}

void BM_PageEveryRow(benchmark::State& state) {
  static Sandbox sandbox;
  int width = int(state.range(0)), height = int(state.range(1));
  if (!AllocImg(width, height, 1, 1, 0) || imageHgt != height) {
    state.SkipWithError("no picture of that size");
    return;
  }
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(width, 1, 1, 1, NULL);
  HBITMAP old = SelectObject(dc, bm);
  size_t rowBytes = size_t(imageByteWid);
  std::vector<char> rowBits(rowBytes, 0x5A), picture(rowBytes * size_t(height)), row(rowBytes, 0x5A);
  SetBitmapBits(bm, DWORD(rowBytes), rowBits.data());

  double outTime = 0, inTime = 0, copyTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int y = 0; y < height; ++y) PageOut(0, y, width, 1, dc, 0, 0);
    auto t1 = Clock::now();
    for (int y = 0; y < height; ++y) PageIn(dc, 0, 0, width, 1, 0, y, SRCCOPY);
    auto t2 = Clock::now();
    double pass = MemcpyPass(picture, row, rowBytes, height);
    outTime += Seconds(t0, t1);
    inTime += Seconds(t1, t2);
    copyTime += pass;
    state.SetIterationTime(Seconds(t0, t2));
  }
  // memcpy's pass moves the bytes both ways, as PageOut and PageIn together.
  state.counters["pageout_ms"] = outTime * 1000 / double(state.iterations());
  state.counters["pagein_ms"] = inTime * 1000 / double(state.iterations());
  state.counters["memcpy_ms"] = copyTime * 1000 / double(state.iterations());
  state.counters["bands"] = imageBands;
  state.counters["ratio_to_memcpy"] = (outTime + inTime) / copyTime;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rowBytes) * height * 2);

  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  FreeImg();
}

BENCHMARK(BM_PageEveryRow)
    ->Args({20000, 15000})
    ->Args({2000, 1500})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
