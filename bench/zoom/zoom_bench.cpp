// The zoom views against references measured in the same run (the "ratio"
// counters, ours / reference), the program run headless by the test driver:
//  - Zoom Out of a 20000 x 15000 picture under a 16 MB global budget, most
//    of its bands in the swap files: the time from the command until the
//    reduced view is complete, against a memcpy of the picture's 37.5 MB
//    plus reading the swap files' bytes once with plain reads (goal: 3);
//  - the zoomed-in repaint of a full 640 x 400 view at factor 8 (the
//    window's WM_PAINT), against a memcpy of the screen bytes it covers, 4
//    bytes a pixel (goal: 4).
//
// What limits them: zooming out reads every band back from the swap files,
// one 16 KB read and one discarded block per band through KLVLIB (the
// kernel's copy is the reference's own; the library's work per fault is the
// rest), then ANDs the rows (one pass over 37.5 MB) and paints a strip per
// message. Reaching the reference would take reading consecutive bands in
// one larger read. The first zoom-out after opening also writes the bands
// the opening left dirty (first_ratio). The zoomed repaint is bounded by
// the one-bit cells' expansion onto the 32-bit screen, a pass as long as
// the memcpy; drawing the cells straight into the screen's rows would reach it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <tiffio.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "limnar.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"
#include "platform/testdriver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A directory of the run's own: WIN.INI, the swap files, the picture.
class Sandbox {
 public:
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "zoom-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    fs::create_directories(root_ / "swap");
    std::ofstream(root_ / "WIN.INI")
        << "[windows]\r\n[KLVLIB]\r\nlntemp=" << *platform::HostToDos((root_ / "swap").string())
        << "\r\n";
    fs::last_write_time(root_ / "WIN.INI",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    setenv("LIMNAR_WININI", (root_ / "WIN.INI").c_str(), 1);
    setenv("TMPDIR", root_.c_str(), 1);
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

Sandbox& Box() {
  static Sandbox box;
  return box;
}

// A scanned page: white, with lines of "text" (short black runs).
void TextRow(uint32_t y, std::vector<uint8_t>& row) {
  std::fill(row.begin(), row.end(), 0xFF);
  if (y % 40 >= 28) return;
  uint32_t v = y / 40 * 2654435761u + 17;
  for (size_t x = 8 + y % 3; x + 6 < row.size();) {
    v = v * 1664525u + 1013904223u;
    size_t len = 1 + (v >> 28), gap = 1 + (v >> 24 & 7);
    for (size_t i = 0; i < len && x + i < row.size(); i++)
      row[x + i] = uint8_t(v >> (i % 4 * 8)) | 0x11;
    x += len + gap;
  }
}

// The picture as a PackBits TIFF file, made once.
std::string BigTiff(uint32_t w, uint32_t h) {
  std::string path = (Box().root() / ("big" + std::to_string(w) + ".tif")).string();
  if (fs::exists(path)) return path;
  TIFFSetWarningHandler(nullptr);
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8u);
  std::vector<uint8_t> row(w / 8);
  for (uint32_t y = 0; y < h; y++) {
    TextRow(y, row);
    TIFFWriteScanline(tif, row.data(), y, 0);
  }
  TIFFClose(tif);
  return path;
}

// The program with the picture opened as the command line opens it.
std::unique_ptr<platform::TestDriver> Open(const std::string& tiff) {
  auto d = std::make_unique<platform::TestDriver>(WINMAIN);
  d->RunUntilIdle();
  d->WithBaton([&] {
    lstrcpy(filePath, platform::HostToDos(fs::path(tiff).parent_path().string())->c_str());
    lstrcpy(fileName, fs::path(tiff).filename().string().c_str());
    PostMessage(limnarWnd[PARENTWND], WM_COMMAND, IDM_OPENCMDLINE, 0);
  });
  d->RunUntilIdle();
  return d;
}

// Every swap file read once, in 16 KB pieces.
double ReadSwapFiles(size_t* bytes) {
  std::vector<char> buffer(16384);
  *bytes = 0;
  auto t0 = Clock::now();
  for (const auto& entry : fs::directory_iterator(Box().root() / "swap")) {
    int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ssize_t n;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0) *bytes += size_t(n);
    close(fd);
  }
  return Seconds(t0);
}

double MemcpyPicture(std::vector<char>& a, std::vector<char>& b) {
  auto t0 = Clock::now();
  memcpy(b.data(), a.data(), a.size());
  benchmark::DoNotOptimize(b.data());
  return Seconds(t0);
}

void BM_ZoomOutAgainstMemcpyAndSwapRead(benchmark::State& state) {
  const std::string tiff = BigTiff(20000, 15000);
  platform::debug::SetGlobalBudget(16u << 20);
  auto d = Open(tiff);
  HWND parent = HWND();
  int width = 0, bands = 0;
  DWORD bytes = 0;
  d->WithBaton([&] {
    parent = limnarWnd[PARENTWND];
    width = imageWid;
    bands = imageBands;
    bytes = DWORD(imageByteWid) * DWORD(imageHgt);
  });
  if (width != 20000) {
    state.SkipWithError("the picture did not open");
    return;
  }
  std::vector<char> a(bytes, 1), b(bytes);
  double first = 0, ours = 0, reference = 0, read = 0;
  size_t swapBytes = 0;
  bool cold = true;
  for (auto _ : state) {
    auto t0 = Clock::now();
    d->Key('O', platform::kCtrl);  // runs until the view is complete
    double t = Seconds(t0);
    HWND view = HWND();
    d->WithBaton([&] { view = zoomOutWnd; });
    if (!view) state.SkipWithError("no zoom-out view");
    d->Key(VK_ESCAPE);
    double r = ReadSwapFiles(&swapBytes);
    double m = MemcpyPicture(a, b);
    if (cold) first = t / (r + m);
    cold = false;
    ours += t;
    read += r;
    reference += r + m;
    state.SetIterationTime(t);
  }
  double n = double(state.iterations());
  state.counters["zoomout_ms"] = ours * 1000 / n;
  state.counters["swapread_ms"] = read * 1000 / n;
  state.counters["reference_ms"] = reference * 1000 / n;
  state.counters["swap_MB"] = double(swapBytes) / 1e6;
  state.counters["bands"] = bands;
  state.counters["first_ratio"] = first;
  state.counters["ratio"] = ours / reference;
  d->End();
  platform::debug::SetGlobalBudget(0);
}
BENCHMARK(BM_ZoomOutAgainstMemcpyAndSwapRead)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_ZoomedRepaintAgainstMemcpy(benchmark::State& state) {
  auto d = Open(BigTiff(2000, 1500));
  HWND paint = HWND();
  d->WithBaton([&] { paint = limnarWnd[PAINTWND]; });
  d->Key('Z', platform::kCtrl);
  d->Click(paint, 30, 30);
  int w = 0, h = 0;
  d->WithBaton([&] {
    // The zoomed client area made 640 x 400.
    RECT outer, client;
    GetWindowRect(paint, &outer);
    GetClientRect(paint, &client);
    POINT at = {outer.left, outer.top};
    ScreenToClient(GetParent(paint), &at);
    MoveWindow(paint, at.x, at.y, 640 + (outer.right - outer.left) - client.right,
               400 + (outer.bottom - outer.top) - client.bottom, TRUE);
  });
  d->RunUntilIdle();
  d->WithBaton([&] {
    w = paintWid;
    h = paintHgt;
  });
  if (!inMagnify || w != 640 || h != 400) {
    state.SkipWithError("not zoomed in at 640 x 400");
    return;
  }
  std::vector<char> a(size_t(w) * size_t(h) * 4, 1), b(a.size());
  double ours = 0, reference = 0;
  for (auto _ : state) {
    double t = 0;
    // The window procedure's WM_PAINT itself, on this thread: a message
    // sent from here would add two switches between threads.
    d->WithBaton([&] {
      InvalidateRect(paint, NULL, FALSE);
      auto t0 = Clock::now();
      ZoomInWP(paint, WM_PAINT, 0, 0);
      t = Seconds(t0);
    });
    ours += t;
    reference += MemcpyPicture(a, b);
    state.SetIterationTime(t);
  }
  double n = double(state.iterations());
  state.counters["repaint_us"] = ours * 1e6 / n;
  state.counters["memcpy_us"] = reference * 1e6 / n;
  state.counters["ratio"] = ours / reference;
  d->End();
}
BENCHMARK(BM_ZoomedRepaintAgainstMemcpy)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
