// Printing a 20000 x 15000 picture on the PDF printer at 300 dpi, the
// picture's bands held within a 16 MB global budget (so most of them wait
// in swap files), against a reference measured in the same run: a memcpy
// of the picture's bytes plus cairo writing the printed page's one-bit
// image to a PDF file directly. The counters give the time ratio and the
// peak memory of the process while it prints.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "limnar.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 20000, kHeight = 15000;
constexpr uint64_t kBudget = 16ull << 20;
// The page rectangle: the picture fitted to the width of A4 at 300 dpi.
constexpr int kPageW = 2480, kPageH = kPageW * kHeight / kWidth;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Peak resident memory of the process (VmHWM), in bytes; ResetPeak starts
// it again from what is resident now.
uint64_t PeakResident() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A row of the picture: irregular runs, so that nothing compresses away.
void PatternRow(uint8_t* row, int y) {
  uint32_t s = uint32_t(y) * 2654435761u + 12345;
  for (int i = 0; i < imageByteWid; i++) {
    s = s * 1103515245u + 12345;
    row[i] = uint8_t((s >> 16) | (s >> 24));  // mostly white, some black
  }
}

struct Program {
  fs::path root;
  Program() {
    std::string pattern = (fs::temp_directory_path() / "printbench-XXXXXX").string();
    if (mkdtemp(pattern.data())) root = pattern;
    fs::create_directories(root / "out");
    setenv("TMPDIR", root.c_str(), 1);
    setenv("LIMNAR_WININI", (root / "WIN.INI").c_str(), 1);
    std::string port = "C:" + (root / "out").string();
    std::replace(port.begin(), port.end(), '/', '\\');
    std::ofstream(root / "WIN.INI")
        << "[windows]\ndevice=PDF Bench,PDF," << port << "\n[devices]\nPDF Bench=PDF," << port
        << "\n[PDF Bench]\nresolution=300\npaper=A4\n[KLVLIB]\nlntemp=" << root.string() << "\n";
    HINSTANCE hInstance = platform::CurrentTask()->hInstance;
    hInst = hInstance;
    ok = WndInit(hInstance) && (SetConf(), WndInitGlob(hInstance, (LPSTR) "", SW_SHOWNORMAL));
  }
  ~Program() {
    FreeImg();
    VirtualExit();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  bool ok = false;
};

bool MakePicture() {
  if (!AllocImg(kWidth, kHeight, 1, 1, 0) || imageHgt != kHeight) return false;
  const int rows = 64;
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(kWidth, rows, 1, 1, NULL);
  HBITMAP old = SelectObject(dc, bm);
  std::vector<uint8_t> bits(size_t(imageByteWid) * rows);
  bool ok = true;
  for (int y = 0; y < kHeight && ok; y += rows) {
    for (int i = 0; i < rows; i++) PatternRow(bits.data() + size_t(i) * imageByteWid, y + i);
    SetBitmapBits(bm, DWORD(bits.size()), bits.data());
    ok = PageOut(0, y, kWidth, std::min(rows, kHeight - y), dc, 0, 0);
  }
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  return ok;
}

// The reference: the picture's bytes copied once, and the printed page's
// one-bit image (the picture's rows sampled as the printout samples them)
// written to a PDF file by cairo directly.
double Reference(const fs::path& file, std::vector<uint8_t>& picture, std::vector<uint8_t>& copy) {
  auto t0 = Clock::now();
  memcpy(copy.data(), picture.data(), picture.size());
  benchmark::DoNotOptimize(copy.data());
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_A1, kPageW, kPageH);
  cairo_surface_flush(page);
  uint8_t* data = cairo_image_surface_get_data(page);
  const int stride = cairo_image_surface_get_stride(page);
  for (int y = 0; y < kPageH; y++) {
    const uint8_t* row = picture.data() + size_t(y * kHeight / kPageH) * imageByteWid;
    uint8_t* out = data + size_t(y) * stride;
    for (int x = 0; x < kPageW; x++) {
      const int sx = x * kWidth / kPageW;
      if (!(row[sx / 8] & (0x80 >> (sx % 8))))
        out[x / 32 * 4 + (x % 32) / 8] |= uint8_t(1 << (x % 8));
    }
  }
  cairo_surface_mark_dirty(page);
  cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), 595.276, 841.89);
  cairo_t* cr = cairo_create(pdf);
  cairo_scale(cr, 72.0 / 300, 72.0 / 300);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_mask_surface(cr, page, 0, 0);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  cairo_surface_destroy(pdf);
  cairo_surface_destroy(page);
  return Seconds(t0, Clock::now());
}

void BM_PrintLargePicture(benchmark::State& state) {
  static Program program;
  if (!program.ok) {
    state.SkipWithError("the program did not start");
    return;
  }
  platform::debug::SetGlobalBudget(kBudget);
  if (!MakePicture()) {
    state.SkipWithError("no picture of that size within the budget");
    return;
  }
  double printTime = 0, referenceTime = 0;
  uint64_t peak = 0, before = 0;
  int run = 0;
  for (auto _ : state) {
    ResetPeak();
    before = std::max(before, PeakResident());
    RECT src = {0, 0, kWidth, kHeight}, dst = {0, 0, kPageW, kPageH};
    auto t0 = Clock::now();
    PrintImg(&src, &dst, 0, 1);
    auto t1 = Clock::now();
    peak = std::max(peak, PeakResident());
    printTime += Seconds(t0, t1);
    // The picture's bytes for the reference, made (and let go) outside the
    // print's peak.
    std::vector<uint8_t> picture(size_t(imageByteWid) * kHeight), copy(picture.size());
    for (int y = 0; y < kHeight; y++) PatternRow(picture.data() + size_t(y) * imageByteWid, y);
    referenceTime +=
        Reference(program.root / ("reference" + std::to_string(run++) + ".pdf"), picture, copy);
    state.SetIterationTime(Seconds(t0, t1));
  }
  size_t files = 0;
  uintmax_t bytes = 0;
  for (const auto& e : fs::directory_iterator(program.root / "out")) {
    files++;
    bytes += e.file_size();
  }
  const double n = double(state.iterations());
  state.counters["print_ms"] = printTime * 1000 / n;
  state.counters["reference_ms"] = referenceTime * 1000 / n;
  state.counters["ratio_to_reference"] = printTime / referenceTime;  // goal: at most 3
  state.counters["peak_MB"] = double(peak) / (1 << 20);
  state.counters["resident_before_MB"] = double(before) / (1 << 20);
  state.counters["budget_MB"] = double(kBudget) / (1 << 20);  // goal: peak below budget + 60
  state.counters["pdf_files"] = double(files);
  state.counters["pdf_KB"] = double(bytes) / 1024 / std::max<size_t>(files, 1);
  platform::debug::SetGlobalBudget(0);
  FreeImg();
}

BENCHMARK(BM_PrintLargePicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
