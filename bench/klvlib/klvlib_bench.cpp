// KLVLIB against references measured in the same run:
//  - paging 4000 blocks of 16 KB (64 MB) out and back in through an 8 MB
//    global budget, against writing and reading the same bytes in 16 KB
//    pieces to a plain file through the same file layer (the "ratio"
//    counter: paging time over plain-file time; the goal is at most 2);
//  - the same paging with the expanded-memory manager on (blocks of just
//    below 16 KB, which live in its pages while they fit and go to the
//    swap file from there), against the same blocks paged through global
//    memory alone in the same iteration (the "ratio" counter: expanded
//    memory's time over global memory's);
//  - a lock/unlock pair of a resident block, against GlobalLock and
//    GlobalUnlock of a global block;
//  - a reopen of a swap file through OpenFile, against a host open/close.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "kernel.h"
#include "klvlib.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"

namespace {

namespace fs = std::filesystem;

// 4000 blocks of 16 KB: 65.5 MB (62.5 MiB). Not 4096: the handle table
// holds at most 4095 entries, the head of the swap file among them, so a
// client can have 4094 blocks at most and the 4095th allocation fails.
constexpr int kBlocks = 4000;
constexpr DWORD kBlockBytes = 16384;
constexpr uint64_t kBudget = 8 << 20;

// A directory of its own with a WIN.INI naming it for the swap file.
class Sandbox {
 public:
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "klvbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    // The expanded-memory store (when a manager runs) may use 8 MB.
    std::ofstream(root_ / "WIN.INI")
        << "[KLVLIB]\r\nlntemp=" << *platform::HostToDos(root_.string()) << "\r\nMaxEMS=8192\r\n";
    // A settings file changed a moment ago is read again at every look (its
    // time stamp cannot be trusted yet); a running system's is older.
    fs::last_write_time(root_ / "WIN.INI",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    setenv("LIMNAR_WININI", (root_ / "WIN.INI").c_str(), 1);
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Dos(const char* name) const { return *platform::HostToDos((root_ / name).string()); }

 private:
  fs::path root_;
};

struct Pager {
  short client = -1;
  DWORD size;
  std::vector<VHANDLE> blocks;

  explicit Pager(DWORD blockBytes = kBlockBytes) : size(blockBytes) {
    client = KLVVIRTUALINIT(0x4242);
    if (client < 0) std::abort();
    for (int i = 0; i < kBlocks; ++i) {
      VHANDLE h = KLVVIRTUALALLOC(client, 0, size);
      if (h <= 0) std::abort();
      blocks.push_back(h);
    }
  }
  ~Pager() { KLVVIRTUALEXIT(client); }

  // Every block written (and so paged out as the budget fills), then every
  // block read back (and so paged in).
  void Cycle(char stamp) {
    for (VHANDLE h : blocks) {
      LPSTR p = KLVVIRTUALLOCK(client, h);
      if (!p) std::abort();
      std::memset(p, stamp, size);
      KLVVIRTUALDIRTY(client, h, 1);
      KLVVIRTUALUNLOCK(client, h);
    }
    for (VHANDLE h : blocks) {
      LPSTR p = KLVVIRTUALLOCK(client, h);
      if (!p || p[size - 1] != stamp) std::abort();
      KLVVIRTUALUNLOCK(client, h);
    }
  }
};

// The same bytes through a plain file: written piece by piece, then read.
void PlainFileCycle(const std::string& path, std::vector<char>& buffer, char stamp) {
  OFSTRUCT of{};
  HFILE f = OpenFile(path.c_str(), &of, OF_CREATE | OF_READWRITE);
  if (f == HFILE_ERROR) std::abort();
  std::memset(buffer.data(), stamp, kBlockBytes);
  for (int i = 0; i < kBlocks; ++i)
    if (_hwrite(f, buffer.data(), kBlockBytes) != kBlockBytes) std::abort();
  _llseek(f, 0, 0);
  for (int i = 0; i < kBlocks; ++i)
    if (_hread(f, buffer.data(), kBlockBytes) != kBlockBytes || buffer[kBlockBytes - 1] != stamp)
      std::abort();
  _lclose(f);
}

using Clock = std::chrono::steady_clock;

void BM_PagingAgainstPlainFile(benchmark::State& state) {
  Sandbox box;
  Pager pager;
  platform::debug::SetGlobalBudget(kBudget);
  std::vector<char> buffer(kBlockBytes);
  const std::string plain = box.Dos("plain.dat");
  double paging = 0, file = 0;
  char stamp = 0;
  pager.Cycle(++stamp);  // every block has a place once
  for (auto _ : state) {
    ++stamp;
    auto t0 = Clock::now();
    pager.Cycle(stamp);
    auto t1 = Clock::now();
    PlainFileCycle(plain, buffer, stamp);
    auto t2 = Clock::now();
    paging += std::chrono::duration<double>(t1 - t0).count();
    file += std::chrono::duration<double>(t2 - t1).count();
  }
  platform::debug::SetGlobalBudget(0);
  state.counters["paging_ms"] = benchmark::Counter(paging * 1e3 / double(state.iterations()));
  state.counters["plain_ms"] = benchmark::Counter(file * 1e3 / double(state.iterations()));
  state.counters["ratio"] = paging / file;
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kBlocks * kBlockBytes);
}
BENCHMARK(BM_PagingAgainstPlainFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One timed cycle of a fresh library, after a first cycle that gives every
// block a place; with pages, the manager has as many bytes as the budget.
double TimedCycle(int emsPages) {
  platform::debug::SetExpandedMemory(emsPages);
  Pager pager(kBlockBytes - 2);  // pages take blocks below 16 KB
  if (emsPages && !(GetWinFlags() & WF_SMALLFRAME)) std::abort();
  pager.Cycle(1);
  auto t0 = Clock::now();
  pager.Cycle(2);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_ExpandedMemoryAgainstPaging(benchmark::State& state) {
  Sandbox box;
  platform::debug::SetGlobalBudget(kBudget);
  double global = 0, ems = 0;
  for (auto _ : state) {
    global += TimedCycle(0);
    ems += TimedCycle(int(kBudget / 16384));
  }
  platform::debug::SetExpandedMemory(0);
  platform::debug::SetGlobalBudget(0);
  state.counters["global_ms"] = benchmark::Counter(global * 1e3 / double(state.iterations()));
  state.counters["ems_ms"] = benchmark::Counter(ems * 1e3 / double(state.iterations()));
  state.counters["ratio"] = ems / global;
}
BENCHMARK(BM_ExpandedMemoryAgainstPaging)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LockUnlockResident(benchmark::State& state) {
  Sandbox box;
  short c = KLVVIRTUALINIT(0x4343);
  VHANDLE h = KLVVIRTUALALLOC(c, 0, kBlockBytes);
  if (!KLVVIRTUALLOCK(c, h)) std::abort();
  KLVVIRTUALUNLOCK(c, h);
  for (auto _ : state) {
    benchmark::DoNotOptimize(KLVVIRTUALLOCK(c, h));
    KLVVIRTUALUNLOCK(c, h);
  }
  KLVVIRTUALEXIT(c);
}
BENCHMARK(BM_LockUnlockResident);

void BM_GlobalLockUnlockReference(benchmark::State& state) {
  HANDLE m = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_NOTIFY, kBlockBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GlobalLock(m));
    GlobalUnlock(m);
  }
  GlobalFree(m);
}
BENCHMARK(BM_GlobalLockUnlockReference);

// What one reopen of a swap file costs (the library reopens it once in each
// operation that reaches it, as the handles belong to tasks), against opening the same file
// on the host directly.
void BM_SwapFileReopen(benchmark::State& state) {
  Sandbox box;
  OFSTRUCT of{};
  HFILE f = OpenFile(box.Dos("reopen.dat").c_str(), &of, OF_CREATE);
  _lclose(f);
  for (auto _ : state) {
    f = OpenFile(of.szPathName, &of, OF_REOPEN | OF_READWRITE);
    if (f == HFILE_ERROR) std::abort();
    _lclose(f);
  }
}
BENCHMARK(BM_SwapFileReopen);

void BM_HostOpenReference(benchmark::State& state) {
  Sandbox box;
  const std::string host = *platform::DosToHost(box.Dos("."));
  const std::string path = host + "/reopen.dat";
  std::ofstream(path) << "x";
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) std::abort();
    close(fd);
  }
}
BENCHMARK(BM_HostOpenReference);

}  // namespace

BENCHMARK_MAIN();
