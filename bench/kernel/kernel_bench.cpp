// The kernel against references measured in the same run:
//  - opening a file by a DOS name whose every component differs in case
//    from the disk, and reopening it through its record, against a host
//    open/close of the same file (the "ratio" counters);
//  - resolving a DOS path, and one that names nothing, against a host
//    lstat of the path;
//  - an allocation that has to discard the least recently used block of a
//    full heap, against one that fits, for heaps of several sizes (the
//    discard should cost the same whatever the number of blocks).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A directory of its own with an old WIN.INI (a settings file changed a
// moment ago is looked at more closely) and a file five levels down.
class Sandbox {
 public:
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "kbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::ofstream(root_ / "WIN.INI") << "[windows]\r\n";
    fs::last_write_time(root_ / "WIN.INI",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    setenv("LIMNAR_WININI", (root_ / "WIN.INI").c_str(), 1);
    fs::path dir = root_ / "Alpha" / "Beta" / "Gamma" / "Delta";
    fs::create_directories(dir);
    for (int i = 0; i < 40; ++i) std::ofstream(dir / ("other" + std::to_string(i) + ".Dat")) << "x";
    host_ = (dir / "Data.Bin").string();
    std::ofstream(host_) << "data";
    dos_ = *platform::HostToDos(root_.string()) + "\\ALPHA\\BETA\\GAMMA\\DELTA\\DATA.BIN";
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& host() const { return host_; }
  const std::string& dos() const { return dos_; }

 private:
  fs::path root_;
  std::string host_, dos_;
};

template <typename F>
double Seconds(int n, F&& f) {
  auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void HostOpenClose(const std::string& host) {
  int fd = open(host.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) std::abort();
  close(fd);
}

void BM_OpenByNameAgainstHost(benchmark::State& state) {
  Sandbox box;
  constexpr int kRound = 200;
  double kernel = 0, host = 0;
  for (auto _ : state) {
    kernel += Seconds(kRound, [&] {
      OFSTRUCT of;
      HFILE f = OpenFile(box.dos().c_str(), &of, OF_READWRITE);
      if (f == HFILE_ERROR) std::abort();
      _lclose(f);
    });
    host += Seconds(kRound, [&] { HostOpenClose(box.host()); });
  }
  double n = double(state.iterations()) * kRound;
  state.counters["open_us"] = kernel * 1e6 / n;
  state.counters["host_us"] = host * 1e6 / n;
  state.counters["ratio"] = kernel / host;
}
BENCHMARK(BM_OpenByNameAgainstHost);

void BM_ReopenAgainstHost(benchmark::State& state) {
  Sandbox box;
  OFSTRUCT of;
  HFILE f = OpenFile(box.dos().c_str(), &of, OF_READWRITE);
  if (f == HFILE_ERROR) std::abort();
  _lclose(f);
  constexpr int kRound = 200;
  double kernel = 0, host = 0;
  for (auto _ : state) {
    kernel += Seconds(kRound, [&] {
      HFILE h = OpenFile(nullptr, &of, OF_REOPEN | OF_READWRITE);
      if (h == HFILE_ERROR) std::abort();
      _lclose(h);
    });
    host += Seconds(kRound, [&] { HostOpenClose(box.host()); });
  }
  double n = double(state.iterations()) * kRound;
  state.counters["reopen_us"] = kernel * 1e6 / n;
  state.counters["host_us"] = host * 1e6 / n;
  state.counters["ratio"] = kernel / host;
}
BENCHMARK(BM_ReopenAgainstHost);

void BM_ResolveAgainstLstat(benchmark::State& state) {
  Sandbox box;
  constexpr int kRound = 200;
  double kernel = 0, host = 0;
  for (auto _ : state) {
    kernel += Seconds(kRound, [&] {
      if (!platform::DosToHost(box.dos())) std::abort();
    });
    host += Seconds(kRound, [&] {
      struct stat st;
      if (lstat(box.host().c_str(), &st) != 0) std::abort();
    });
  }
  double n = double(state.iterations()) * kRound;
  state.counters["resolve_us"] = kernel * 1e6 / n;
  state.counters["lstat_us"] = host * 1e6 / n;
  state.counters["ratio"] = kernel / host;
}
BENCHMARK(BM_ResolveAgainstLstat);

// A name that is not there (as a program probes for a free name), against
// a host lstat of it.
void BM_MissingAgainstLstat(benchmark::State& state) {
  Sandbox box;
  const std::string dos = box.dos() + ".NONE", host = box.host() + ".none";
  constexpr int kRound = 200;
  double kernel = 0, ref = 0;
  for (auto _ : state) {
    kernel += Seconds(kRound, [&] {
      if (platform::DosToHost(dos)) std::abort();
    });
    ref += Seconds(kRound, [&] {
      struct stat st;
      if (lstat(host.c_str(), &st) == 0) std::abort();
    });
  }
  double n = double(state.iterations()) * kRound;
  state.counters["resolve_us"] = kernel * 1e6 / n;
  state.counters["lstat_us"] = ref * 1e6 / n;
  state.counters["ratio"] = kernel / ref;
}
BENCHMARK(BM_MissingAgainstLstat);

BOOL AgreeToDiscard(HANDLE) { return TRUE; }

// A heap of n blocks of 1 KB, each with a notification, kept at n blocks:
// every step allocates one block and frees the oldest. With the budget at
// n blocks each allocation must first discard the least recently used
// block; with a budget twice as large nothing is discarded.
double AllocationSteps(int blocks, uint64_t budget, int steps) {
  constexpr WORD kFlags = GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_NOTIFY;
  platform::debug::SetGlobalBudget(budget);
  std::deque<HANDLE> heap;
  for (int i = 0; i < blocks; ++i) heap.push_back(GlobalAlloc(kFlags, 1024));
  double t = Seconds(steps, [&] {
    HANDLE h = GlobalAlloc(kFlags, 1024);
    if (!h) std::abort();
    GlobalFree(heap.front());
    heap.pop_front();
    heap.push_back(h);
  });
  for (HANDLE h : heap) GlobalFree(h);
  platform::debug::SetGlobalBudget(0);
  return t;
}

void BM_DiscardingAllocAgainstFitting(benchmark::State& state) {
  Sandbox box;
  GlobalNotify(AgreeToDiscard);
  const int blocks = int(state.range(0));
  constexpr int kSteps = 2000;
  double discarding = 0, fitting = 0;
  for (auto _ : state) {
    discarding += AllocationSteps(blocks, uint64_t(blocks) * 1024, kSteps);
    fitting += AllocationSteps(blocks, uint64_t(blocks) * 2048, kSteps);
  }
  GlobalNotify(nullptr);
  double n = double(state.iterations()) * kSteps;
  state.counters["discarding_us"] = discarding * 1e6 / n;
  state.counters["fitting_us"] = fitting * 1e6 / n;
  state.counters["ratio"] = discarding / fitting;
}
BENCHMARK(BM_DiscardingAllocAgainstFitting)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
