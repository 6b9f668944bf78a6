// Picture files, each measured in the same run as its reference (the
// "ratio" counters, ours / theirs):
//  - the whole program, headless through the script runner, opening a
//    20000 x 15000 PackBits TIFF and saving it as LMR, against libtiff's
//    tiffcp recompressing the same file with PackBits;
//  - saving a 20000 x 15000 picture as LMR, TIFF and bitmap file, in the
//    running program, against writing a file of the same size straight to
//    the disk (and against doing that durably: flushed, renamed, the
//    directory flushed);
//  - our LZW decoder against libtiff's on the same strips, and our LZW
//    encoder against libtiff's on the same rows (libtiff writing its
//    strips to memory).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "limnar.h"
#include "platform/task.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

class Sandbox {
 public:
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "files-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::ofstream(root_ / "WIN.INI")
        << "[windows]\r\n[KLVLIB]\r\nlntemp=" << root_.string() << "\r\n";
    setenv("LIMNAR_WININI", (root_ / "WIN.INI").c_str(), 1);
    setenv("TMPDIR", root_.c_str(), 1);
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string File(const char* name) const { return (root_ / name).string(); }

 private:
  fs::path root_;
};

// Made on first use. The fixtures call this while they build their own static data, so the
// directory and environment exist before any file is written.
Sandbox& Box() {
  static Sandbox box;
  return box;
}

// A page of a scanner: white, with lines of "text" (short black runs).
void TextRow(uint32_t y, std::vector<uint8_t>& row) {
  std::fill(row.begin(), row.end(), 0xFF);
  if (y % 40 >= 28) return;  // the space between lines
  uint32_t v = y / 40 * 2654435761u + 17;
  for (size_t x = 8 + y % 3; x + 6 < row.size();) {
    v = v * 1664525u + 1013904223u;
    size_t len = 1 + (v >> 28), gap = 1 + (v >> 24 & 7);
    for (size_t i = 0; i < len && x + i < row.size(); i++)
      row[x + i] = uint8_t(v >> (i % 4 * 8)) | 0x11;
    x += len + gap;
  }
}

// The file is written once, on the first call, and later calls only return its path.
const std::string& BigTiff() {
  static std::string path = [] {
    std::string p = Box().File("BIG.TIF");
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(p.c_str(), "w");
    const uint32_t w = 20000, h = 15000;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    // 15000 rows make 1875 strips of 8 rows, each 20000 bytes when unpacked.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8u);
    std::vector<uint8_t> row(w / 8);
    for (uint32_t y = 0; y < h; y++) {
      TextRow(y, row);
      TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
    return p;
  }();
  return path;
}

// Wall time of the command, including the start of the shell and the process, which both sides pay
// alike. A nonzero exit marks the benchmark as failed, but the time is still returned.
double RunCommand(const std::string& command, benchmark::State& state) {
  auto t0 = Clock::now();
  int rc = system(command.c_str());
  double t = Seconds(t0);
  if (rc != 0) state.SkipWithError(("failed: " + command).c_str());
  return t;
}

// The LMR file holds a picture of the whole size.
bool SavedWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[12] = {0};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  // The little-endian words at 8 and 10 hold the last column and row, not the counts: 19999 is
  // 0x4E1F, stored as 1F 4E. A missing or shorter file fails the read and gives false.
  return in && (h[8] | h[9] << 8) == 19999 && (h[10] | h[11] << 8) == 14999;
}

void BM_OpenTiffSaveLmrAgainstTiffcp(benchmark::State& state) {
  const std::string& big = BigTiff();
  std::string limnar = std::string(LIMNAR_BINARY_DIR) + "/limnar --headless --script " +
                       LIMNAR_BENCH_SCRIPT + " -- '" + big + "' > /dev/null";
  std::string tiffcp = "/usr/bin/tiffcp -c packbits '" + big + "' '" + Box().File("copy.tif") + "'";
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    // Without this, a run that saved nothing would pass the check on the file of the previous
    // iteration.
    fs::remove(Box().File("out.lmr"));
    ours += RunCommand(limnar, state);
    if (!SavedWhole(Box().File("out.lmr"))) state.SkipWithError("the LMR file is not the picture");
    theirs += RunCommand(tiffcp, state);
  }
  double n = double(state.iterations());
  state.counters["limnar_s"] = ours / n;
  state.counters["tiffcp_s"] = theirs / n;
  state.counters["ratio"] = ours / theirs;
}
// The work is done in child processes, whose processor time the library does not count, so an
// automatic iteration count would grow far too large.
BENCHMARK(BM_OpenTiffSaveLmrAgainstTiffcp)->Iterations(3)->Unit(benchmark::kSecond);

// --- Saving ---------------------------------------------------------------------------

// The program, started headless in this process, with a 20000 x 15000
// picture of text lines.
bool StartWithBigPicture() {
  static bool started = [] {
    Box();
    HINSTANCE h = platform::CurrentTask()->hInstance;
    hInst = h;
    if (!WndInit(h)) return false;
    SetConf();
    if (!WndInitGlob(h, (LPSTR) "", SW_SHOWNORMAL)) return false;
    const int w = 20000, h16 = 15000, rows = 64;
    if (!AllocImg(w, h16, 1, 1, 1)) return false;
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bm = CreateBitmap(w, rows, 1, 1, NULL);
    HBITMAP old = SelectObject(dc, bm);
    BITMAP info;
    GetObject(bm, sizeof info, &info);
    std::vector<uint8_t> bits(size_t(info.bmWidthBytes) * rows), row(w / 8);
    for (int y = 0; y < h16; y += rows) {
      for (int i = 0; i < rows; i++) {
        TextRow(uint32_t(y + i), row);
        std::copy(row.begin(), row.end(), bits.begin() + long(i) * info.bmWidthBytes);
      }
      SetBitmapBits(bm, DWORD(bits.size()), bits.data());
      PageOut(0, y, w, std::min(rows, h16 - y), dc, 0, 0);
    }
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return true;
  }();
  return started;
}

// Writes n bytes in blocks of the program's stream buffer; durably: the
// file flushed, renamed over the target, the directory flushed.
bool RawWrite(const std::string& path, uint64_t n, bool durable) {
  std::string temp = path + ".tmp";
  int fd = open((durable ? temp : path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::vector<char> block(16384, 0x55);
  for (uint64_t done = 0; done < n;) {
    size_t k = size_t(std::min<uint64_t>(block.size(), n - done));
    if (write(fd, block.data(), k) != ssize_t(k)) return false;
    done += k;
  }
  if (durable && fsync(fd) != 0) return false;
  if (close(fd) != 0) return false;
  if (!durable) return true;
  if (rename(temp.c_str(), path.c_str()) != 0) return false;
  int dir = open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool ok = dir >= 0 && fsync(dir) == 0;
  if (dir >= 0) close(dir);
  return ok;
}

// Arg: 0 LMR, 1 TIFF (PackBits), 2 bitmap file. Each save replaces the
// file of the one before, as a Save does.
void BM_SavePictureAgainstRawWrite(benchmark::State& state) {
  if (!StartWithBigPicture()) {
    state.SkipWithError("no picture");
    return;
  }
  static const char* names[] = {"saved.lmr", "saved.tif", "saved.bmp"};
  int kind = int(state.range(0));
  std::string path = Box().File(names[kind]);
  std::string raw = Box().File("raw.bin");
  HWND hwnd = limnarWnd[PARENTWND];
  double ours = 0, plain = 0, durable = 0;
  for (auto _ : state) {
    lstrcpy(fileName, path.c_str());
    wFileType = kind == 1 ? 1 : kind == 2 ? 3 : 0;
    auto t0 = Clock::now();
    int saved = kind == 0   ? SaveImg(hwnd, 0, 0, imageWid, imageHgt, imageByteWid)
                : kind == 1 ? SaveTiff(hwnd, 0, 0, imageWid, imageHgt)
                            : SaveBitmapFile(hwnd, 0, 0, imageWid, imageHgt, imageByteWid);
    ours += Seconds(t0);
    if (saved != 1) state.SkipWithError("the save failed");
    uint64_t size = fs::file_size(path);
    t0 = Clock::now();
    if (!RawWrite(raw, size, false)) state.SkipWithError("the raw write failed");
    plain += Seconds(t0);
    t0 = Clock::now();
    if (!RawWrite(raw, size, true)) state.SkipWithError("the durable raw write failed");
    durable += Seconds(t0);
    state.counters["MB"] = double(size) / 1e6;
  }
  double n = double(state.iterations());
  state.counters["ours_s"] = ours / n;
  state.counters["raw_s"] = plain / n;
  state.counters["durable_raw_s"] = durable / n;
  state.counters["ratio"] = ours / plain;
  state.counters["ratio_durable"] = ours / durable;
}
BENCHMARK(BM_SavePictureAgainstRawWrite)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

// --- LZW ----------------------------------------------------------------------------

// An 8-bit grey image of smooth areas, edges and noise, as LZW strips of
// 8 rows written by libtiff; its raw strips.
struct Strips {
  std::string path;
  uint32_t size;  // decoded bytes of each strip
  // Still compressed, indexed by strip number.
  std::vector<std::vector<uint8_t>> raw;
};

const Strips& LzwStrips() {
  static Strips s = [] {
    Strips st;
    st.path = Box().File("GREY.TIF");
    const uint32_t w = 2048, h = 2048, rps = 8;
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(st.path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rps);
    std::vector<uint8_t> row(w);
    uint32_t v = 1;
    for (uint32_t y = 0; y < h; y++) {
      for (uint32_t x = 0; x < w; x++) {
        v = v * 1664525u + 1013904223u;
        // A checkerboard of 64-pixel cells: odd cells hold a ramp of x / 8, even ones a flat 200.
        uint8_t base = uint8_t((x / 64 + y / 64) % 2 ? x / 8 : 200);
        // A third or so of the 256-pixel blocks get noise of 0 to 3. At x = 64, y = 0 the base is
        // 8 and the result 8 to 11; a base of 255 may wrap round to 0, 1 or 2.
        row[x] = (x / 256 + y / 256) % 3 == 0 ? uint8_t(base + (v >> 30)) : base;
      }
      TIFFWriteScanline(tif, row.data(), y, 0);
    }
    // Closing writes out the last strip and the directory, which the reopening below depends on.
    TIFFClose(tif);
    tif = TIFFOpen(st.path.c_str(), "r");
    // 2048 x 8 = 16384 bytes; 2048 rows divide evenly by 8, so all 256 strips are full.
    st.size = w * rps;
    for (tstrip_t k = 0; k < TIFFNumberOfStrips(tif); k++) {
      std::vector<uint8_t> raw(TIFFRawStripSize(tif, k));
      TIFFReadRawStrip(tif, k, raw.data(), tsize_t(raw.size()));
      st.raw.push_back(std::move(raw));
    }
    TIFFClose(tif);
    return st;
  }();
  return s;
}

void BM_LzwDecodeAgainstLibtiff(benchmark::State& state) {
  const Strips& s = LzwStrips();
  HANDLE table;
  // A nonzero result means failure. The one table serves all strips and iterations until
  // LZWDECLOSE.
  if (LZWDEOPEN(s.size, &table)) {
    state.SkipWithError("no LZW table");
    return;
  }
  TIFF* tif = TIFFOpen(s.path.c_str(), "rm");  // read from a mapping, as ours from memory
  // Both decoders write to this same buffer.
  std::vector<uint8_t> out(s.size);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (const auto& raw : s.raw)
      if (LZWDECHUNK(raw.data(), DWORD(raw.size()), table, s.size, out.data()))
        state.SkipWithError("our decoder refused a strip");
    ours += Seconds(t0);
    t0 = Clock::now();
    for (tstrip_t k = 0; k < s.raw.size(); k++)
      if (TIFFReadEncodedStrip(tif, k, out.data(), tsize_t(out.size())) < 0)
        state.SkipWithError("libtiff refused a strip");
    theirs += Seconds(t0);
  }
  TIFFClose(tif);
  LZWDECLOSE(table);
  // Decoded bytes, not compressed ones: 256 strips of 16384 bytes are 4194304 per iteration.
  double bytes = double(state.iterations()) * double(s.size) * double(s.raw.size());
  state.counters["ours_MBps"] = bytes / ours / 1e6;
  state.counters["libtiff_MBps"] = bytes / theirs / 1e6;
  // A ratio of times, so below 1 means that our decoder is the faster one.
  state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_LzwDecodeAgainstLibtiff)->Unit(benchmark::kMillisecond);

// A TIFF written to nowhere: libtiff's seeks and writes only move a
// position, so that its time is its encoder's and its bookkeeping's.
struct Sink {
  uint64_t at = 0, end = 0;
};
tsize_t SinkRead(thandle_t, tdata_t, tsize_t) { return 0; }
tsize_t SinkWrite(thandle_t h, tdata_t, tsize_t n) {
  Sink* s = static_cast<Sink*>(h);
  s->at += uint64_t(n);
  s->end = std::max(s->end, s->at);
  return n;
}
toff_t SinkSeek(thandle_t h, toff_t off, int whence) {
  Sink* s = static_cast<Sink*>(h);
  s->at = whence == SEEK_SET ? off : whence == SEEK_CUR ? s->at + off : s->end + off;
  return s->at;
}
int SinkClose(thandle_t) { return 0; }
toff_t SinkSize(thandle_t h) { return static_cast<Sink*>(h)->end; }
int SinkMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void SinkUnmap(thandle_t, tdata_t, toff_t) {}

void BM_LzwEncodeAgainstLibtiff(benchmark::State& state) {
  const Strips& s = LzwStrips();
  // The strips' rows, decoded once.
  std::vector<std::vector<uint8_t>> rows;
  {
    TIFF* tif = TIFFOpen(s.path.c_str(), "rm");
    for (tstrip_t k = 0; k < s.raw.size(); k++) {
      std::vector<uint8_t> strip(s.size);
      TIFFReadEncodedStrip(tif, k, strip.data(), tsize_t(strip.size()));
      rows.push_back(std::move(strip));
    }
    TIFFClose(tif);
  }
  HANDLE coder, out;
  if (LZWCMOPEN(&coder, s.size, &out)) {
    state.SkipWithError("no LZW coder");
    return;
  }
  double ours = 0, theirs = 0;
  uint64_t ourBytes = 0, theirBytes = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (const auto& strip : rows) {
      DWORD len = 0;
      if (LZWCMSTRIP(coder, DWORD(strip.size()), strip.data(), &len))
        state.SkipWithError("our encoder refused a strip");
      ourBytes += len;
    }
    ours += Seconds(t0);
    t0 = Clock::now();
    Sink sink;
    TIFF* tif = TIFFClientOpen("sink", "w", &sink, SinkRead, SinkWrite, SinkSeek, SinkClose,
                               SinkSize, SinkMap, SinkUnmap);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(2048));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(s.size / 2048 * rows.size()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(s.size / 2048));
    for (tstrip_t k = 0; k < rows.size(); k++)
      if (TIFFWriteEncodedStrip(tif, k, rows[k].data(), tsize_t(rows[k].size())) < 0)
        state.SkipWithError("libtiff refused a strip");
    TIFFClose(tif);
    theirs += Seconds(t0);
    theirBytes += sink.end;
  }
  LZWCMCLOSE(coder);
  double bytes = double(state.iterations()) * double(s.size) * double(rows.size());
  state.counters["ours_MBps"] = bytes / ours / 1e6;
  state.counters["libtiff_MBps"] = bytes / theirs / 1e6;
  state.counters["ratio"] = ours / theirs;
  state.counters["size_vs_libtiff"] = double(ourBytes) / double(theirBytes);
}
BENCHMARK(BM_LzwEncodeAgainstLibtiff)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
