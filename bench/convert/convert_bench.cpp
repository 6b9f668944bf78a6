// The conversion of a 20000 x 15000 picture of greys (a PNG), measured
// against opening a black-and-white picture of the same size (a one-bit
// PNG) in the same run: the whole program, headless, under a global budget
// of 16 MB, its peak memory (the child's maximum resident set) and its time.
// The goal: the conversion's peak stays under the budget and 60 MB, as the
// picture is converted a row at a time into bands that page to disk.
#include <benchmark/benchmark.h>
#include <png.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 20000, kHeight = 15000;
constexpr long kBudget = 16L << 20;
constexpr long kGoal = kBudget + (60L << 20);

class Sandbox {
 public:
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "convert-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::ofstream(root_ / "WIN.INI")
        << "[windows]\r\n[KLVLIB]\r\nlntemp=" << root_.string() << "\r\n";
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string File(const char* name) const { return (root_ / name).string(); }

 private:
  fs::path root_;
};

Sandbox& Box() {
  static Sandbox box;
  return box;
}

// A photograph's greys, row by row: sky, sun, hills and grain.
void GreyRow(int y, std::vector<png_byte>& row) {
  uint32_t seed = uint32_t(y) * 2654435761u + 7;
  for (int x = 0; x < kWidth; x++) {
    double horizon = kHeight * 0.55 + 600 * std::sin(x * 0.0007) + 250 * std::sin(x * 0.002 + 1);
    double v =
        y < horizon ? 235 - 110.0 * y / horizon : 95 + 60 * std::sin(x * 0.0004 + y * 0.0007);
    if (std::hypot(x - kWidth * 0.7, y - kHeight * 0.2) < kHeight * 0.09) v = 252;
    seed = seed * 1664525u + 1013904223u;
    v += int(seed >> 29) - 4;
    row[size_t(x)] = png_byte(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

// The same scene as black and white (what a converted picture could be).
void BitRow(int y, std::vector<png_byte>& row) {
  std::vector<png_byte> grey(kWidth);
  GreyRow(y, grey);
  std::fill(row.begin(), row.end(), 0);
  for (int x = 0; x < kWidth; x++)
    if (grey[size_t(x)] >= 128) row[size_t(x / 8)] |= png_byte(0x80 >> (x % 8));
}

bool WritePng(const std::string& path, int depth, void (*rowOf)(int, std::vector<png_byte>&)) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, kWidth, kHeight, depth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(depth == 8 ? kWidth : kWidth / 8);
  for (int y = 0; y < kHeight; y++) {
    rowOf(y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return fclose(f) == 0;
}

const std::string& Picture(bool grey) {
  static std::string greyPath = Box().File("GREY.PNG"), bitPath = Box().File("BILEVEL.PNG");
  static bool made = WritePng(greyPath, 8, GreyRow) && WritePng(bitPath, 1, BitRow);
  if (!made) std::abort();
  return grey ? greyPath : bitPath;
}

struct Run {
  bool ok = false;
  double seconds = 0;
  long peakBytes = 0;
};

// The program headless with a script on a picture, under the budget.
Run Limnar(const std::string& script, const std::string& picture) {
  std::string exe = std::string(LIMNAR_BINARY_DIR) + "/limnar";
  std::string ini = "LIMNAR_WININI=" + Box().File("WIN.INI");
  std::string budget = "LIMNAR_GLOBAL_BUDGET=" + std::to_string(kBudget);
  std::string tmp = "TMPDIR=" + Box().File("");
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) env.push_back(*e);
  env.insert(env.end(), {ini, budget, tmp});
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string s = script, p = picture;
  std::vector<char*> argv = {
      exe.data(), const_cast<char*>("--headless"), const_cast<char*>("--script"),
      s.data(),   const_cast<char*>("--"),         p.data(),
      nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Run run;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) return run;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.peakBytes = usage.ru_maxrss * 1024L;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

void BM_ConvertGreysAgainstOpeningBlackAndWhite(benchmark::State& state) {
  const std::string& grey = Picture(true);
  const std::string& bits = Picture(false);
  std::string dir = LIMNAR_BENCH_DIR;
  Run ours, reference;
  for (auto _ : state) {
    ours = Limnar(dir + "/grey.script", grey);
    reference = Limnar(dir + "/bilevel.script", bits);
    if (!ours.ok || !reference.ok) state.SkipWithError("the program did not open the picture");
  }
  const double mb = 1 << 20;
  state.counters["grey_peak_MB"] = double(ours.peakBytes) / mb;
  state.counters["bilevel_peak_MB"] = double(reference.peakBytes) / mb;
  state.counters["goal_MB"] = double(kGoal) / mb;
  state.counters["grey_s"] = ours.seconds;
  state.counters["bilevel_s"] = reference.seconds;
  state.counters["time_ratio"] = ours.seconds / reference.seconds;
  if (ours.peakBytes > kGoal)
    state.SkipWithError("the conversion's peak memory is over budget + 60 MB");
}
BENCHMARK(BM_ConvertGreysAgainstOpeningBlackAndWhite)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
