// Swap-space accounting (free bytes per file, available and total space)
// and compaction of the swap files.
#include <algorithm>
#include <cctype>
#include <vector>

#include "state.h"

namespace klvlib {
namespace {

constexpr int64_t kMaxCount = 0xFFFFFFFF;

DWORD Clamp(int64_t v) { return DWORD(std::clamp<int64_t>(v, 0, kMaxCount)); }

char DriveOf(const SwapFile& f) {
  return char(std::toupper((unsigned char)f.reopen.szPathName[0]));
}

int64_t DriveFreeBytes(char drive) {
  if (drive < 'A' || drive > 'Z') return 0;
  DOSDISKFREE info{};
  if (!DosGetDiskFree(drive - 'A' + 1, &info) || info.sectorsPerCluster == 0xFFFF) return 0;
  return int64_t(info.availableClusters) * info.sectorsPerCluster * info.bytesPerSector;
}

}  // namespace

DWORD RecalcSwapSpace() {
  Library& L = lib();
  L.recalcPending = false;
  ++L.recalcCount;
  // Counted wide and clamped at the end, so that many drives or many blocks
  // in memory cannot wrap the 32-bit figures.
  int64_t avail = 0, total = 0;
  std::array<int64_t, kMaxSwapFiles> free{};
  for (int i = 0; i < L.fileCount && L.files[i].used; ++i) {
    const char drive = DriveOf(L.files[i]);
    bool counted = false;
    for (int j = 0; j < i; ++j) counted = counted || DriveOf(L.files[j]) == drive;
    free[i] = counted ? 0 : std::min(DriveFreeBytes(drive), kMaxCount);
    avail += free[i];
    total += free[i];
  }
  for (int i = 0; L.table && i < L.capacity; ++i) {
    const Entry& e = L.table[i];
    if (!(e.flags & VF_INUSE)) continue;
    if (!(e.flags & VF_ONDISK)) {
      avail -= e.size;
      continue;
    }
    const int64_t end = int64_t(e.offset) + e.size;
    if (!IsLastOfFile(e)) {
      avail += int64_t(E(e.next).offset) - end;
      continue;
    }
    const HFILE f = UseSwapFile(FileOf(e));
    if (f == HFILE_ERROR) continue;
    const int64_t length = DWORD(_llseek(f, 0, 2));
    DoneWithSwapFile(FileOf(e), f);
    const int64_t tail = std::max<int64_t>(length - end, 0);
    avail += tail;
    free[FileOf(e)] += tail;
    total += length;
  }
  for (int i = 0; i < L.fileCount; ++i) L.files[i].swapFree = Clamp(free[i]);
  L.availSpace = Clamp(avail);
  L.totalSwap = Clamp(total);
  return L.availSpace;
}

void RunPendingRecalc() {
  if (lib().recalcPending) RecalcSwapSpace();
}

}  // namespace klvlib

using namespace klvlib;

DWORD KLVVIRTUALCOMPACT(short client, DWORD size) {
  FileScope scope;
  Library& L = lib();
  if (size == 0) {
    RunPendingRecalc();
    return L.availSpace;
  }
  if (!L.table || L.fileCount == 0) return 0;
  if (FindSwapPlace(size) != kNone) return size;

  // Bring the caller's blocks into memory and drop their places: the next
  // discards write them first fit from the start of each file. A lock may
  // page other blocks out and relink the chain behind the walk, so each
  // entry is taken once and the walk is bounded.
  std::vector<bool> visited(size_t(L.capacity), false);
  int i = 0;
  for (int steps = 4 * L.capacity; steps > 0 && i >= 0 && i < L.capacity; --steps) {
    if (!visited[size_t(i)]) {
      visited[size_t(i)] = true;
      if (E(i).size != 0 && KLVVIRTUALLOCK(client, VHANDLE(i))) {
        KLVVIRTUALDIRTY(client, VHANDLE(i), 1);
        KLVVIRTUALUNLOCK(client, VHANDLE(i));
      }
    }
    i = E(i).next;
  }

  DWORD largest = 0;
  for (int f = 0; f < L.fileCount && L.files[f].used; ++f)
    largest = std::max(largest, L.files[f].swapFree);
  return largest;
}

void VIRTRECALCDISKSPACE() { lib().recalcPending = true; }

DWORD VIRTTOTALSIZE() {
  FileScope scope;
  RunPendingRecalc();
  return lib().totalSwap;
}

void VIRTUALDUMP(WORD) {}
