// Paging a picture through the band store, against a plain memcpy of the
// same bytes in the same run: PageOut of every row, then PageIn of every
// row,
//  - a row at a time through the file strip, as opening and saving a file
//    does;
//  - a row at a time through a DC of one row of the caller's own;
//  - in runs of a band's rows, as the view's write-back and repaint
//    (UpdatImg, UndoImg) and a strip of a band's rows do: what each band
//    costs.
// The counters give the times, the ratio to memcpy and the cost of a call.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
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
  for (int y = 0; y < rows; ++y)
    memcpy(picture.data() + size_t(y) * rowBytes, row.data(), rowBytes);
  for (int y = 0; y < rows; ++y)
    memcpy(row.data(), picture.data() + size_t(y) * rowBytes, rowBytes);
  benchmark::DoNotOptimize(picture.data());
  benchmark::DoNotOptimize(row.data());
  return Seconds(t0, Clock::now());
}

// How the rows go: a row at a time through the file strip or a DC of our
// own, or a band's rows at a time through a DC of a band's rows.
enum Way { kStripRows, kOwnRows, kBandRuns };

void BM_Paging(benchmark::State& state) {
  static Sandbox sandbox;
  const Way way = Way(state.range(2));
  int width = int(state.range(0)), height = int(state.range(1));
  if (!AllocImg(width, height, 1, 1, 0) || imageHgt != height) {
    state.SkipWithError("no picture of that size");
    return;
  }
  const int run = way == kBandRuns ? bandHgt : 1;
  size_t rowBytes = size_t(imageByteWid);
  std::vector<char> rowBits(rowBytes * size_t(run), 0x5A), picture(rowBytes * size_t(height)),
      row(rowBytes, 0x5A);
  HDC dc = 0;
  HBITMAP bm = 0, old = 0;
  if (way == kStripRows) {
    if (!AllocTemp(width, 1, 1, 1)) {
      state.SkipWithError("no file strip");
      return;
    }
    dc = fileDC;
    SetBitmapBits(fileBitmap, DWORD(rowBytes), rowBits.data());
  } else {
    dc = CreateCompatibleDC(HDC());
    bm = CreateBitmap(width, run, 1, 1, NULL);
    old = SelectObject(dc, bm);
    SetBitmapBits(bm, DWORD(rowBits.size()), rowBits.data());
  }

  double outTime = 0, inTime = 0, copyTime = 0;
  int calls = 0;
  for (auto _ : state) {
    calls = 0;
    auto t0 = Clock::now();
    for (int y = 0; y < height; y += run, ++calls)
      PageOut(0, y, width, std::min(run, height - y), dc, 0, 0);
    auto t1 = Clock::now();
    for (int y = 0; y < height; y += run)
      PageIn(dc, 0, 0, width, std::min(run, height - y), 0, y, SRCCOPY);
    auto t2 = Clock::now();
    double pass = MemcpyPass(picture, row, rowBytes, height);
    outTime += Seconds(t0, t1);
    inTime += Seconds(t1, t2);
    copyTime += pass;
    state.SetIterationTime(Seconds(t0, t2));
  }
  // memcpy's pass moves the bytes both ways, as PageOut and PageIn together.
  const double n = double(state.iterations());
  state.counters["pageout_ms"] = outTime * 1000 / n;
  state.counters["pagein_ms"] = inTime * 1000 / n;
  state.counters["memcpy_ms"] = copyTime * 1000 / n;
  state.counters["bands"] = imageBands;
  state.counters["ratio_to_memcpy"] = (outTime + inTime) / copyTime;
  // What a PageOut and a PageIn cost beyond memcpy's time for their bytes.
  state.counters["extra_ns_per_call_pair"] = (outTime + inTime - copyTime) * 1e9 / n / calls;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rowBytes) * height * 2);

  if (way == kStripRows) {
    FreeTemp();
  } else {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  FreeImg();
}

BENCHMARK(BM_Paging)
    ->ArgNames({"width", "height", "way"})
    ->Args({20000, 15000, kStripRows})
    ->Args({20000, 15000, kOwnRows})
    ->Args({20000, 15000, kBandRuns})
    ->Args({2000, 1500, kStripRows})
    ->Args({2000, 1500, kOwnRows})
    ->Args({2000, 1500, kBandRuns})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);

}  // namespace

BENCHMARK_MAIN();
