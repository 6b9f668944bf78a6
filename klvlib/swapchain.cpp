// The swap chain: every entry with a place in a swap file, file by file in
// increasing offset, each file's blocks after its head. Places are found
// first fit, through an index of the gaps that every change of the chain
// keeps up to date; a released place leaves a gap for later blocks, and the
// last place of a file gives its bytes back by cutting the file.
//
// This runs inside the system's discard notification: no global memory is
// allocated here, only file services are used.
#include <algorithm>

#include "ems.h"
#include "state.h"

namespace klvlib {
namespace {

DWORD EndOf(const Entry& e) { return e.offset + e.size; }

// The gap after a place as the search compares it (unsigned 32-bit). A
// file's last place counts none: its file's room decides there.
DWORD GapAfter(int p) {
  const Entry& e = E(p);
  return IsLastOfFile(e) ? 0 : E(e.next).offset - EndOf(e);
}

DWORD AddClamped(DWORD value, int64_t delta) {
  return DWORD(std::clamp<int64_t>(int64_t(value) + delta, 0, 0xFFFFFFFF));
}

enum class Outcome { Written, Failed, ShortWrite };

// One attempt of the write-out. The entry is copied; the table entry is
// stored whole only once every byte is in the file.
Outcome WriteOnce(int index, const BYTE* data) {
  Library& L = lib();
  Entry copy = E(index);

  const BYTE* src = data;
  bool locked = false, mapped = false;
  if (!src) {
    if (copy.flags & VF_GLOBAL) {
      src = reinterpret_cast<const BYTE*>(GlobalLock(HANDLE(copy.memory)));
      locked = src != nullptr;
    } else if (copy.flags & VF_EMS) {
      src = reinterpret_cast<const BYTE*>(ems::MapPage(copy.memory));
      mapped = src != nullptr;
    }
  }
  auto release = [&] {
    if (locked) GlobalUnlock(HANDLE(copy.memory));
    if (mapped) ems::UnmapPage(copy.memory);
  };
  if (!src) return Outcome::Failed;

  if (copy.flags & VF_ONDISK) {
    // The old copy is out of date; its neighbours are relinked at once.
    ReleaseSwapPlace(index);
    copy.flags &= ~VF_ONDISK;
  }
  const int p = FindSwapPlace(copy.size);
  if (p == kNone) {
    release();
    return Outcome::Failed;
  }
  const Entry& before = E(p);
  const int file = FileOf(before);
  copy.next = before.next;
  copy.prev = int16_t(p);
  copy.offset = EndOf(before);

  // The place decides the file (a retry after a recalculation may choose
  // another one than the first attempt did).
  const HFILE f = UseSwapFile(file);
  bool written = false;
  if (f != HFILE_ERROR) {
    if (DWORD(_llseek(f, LONG(copy.offset), 0)) == copy.offset)
      written = _hwrite(f, src, copy.size) == copy.size;
    DoneWithSwapFile(file, f);
  }
  release();
  if (!written) return Outcome::ShortWrite;

  if (copy.next != kNone) E(copy.next).prev = int16_t(index);
  E(p).next = int16_t(index);
  copy.flags &= ~(VF_FILEMASK | VF_STAGED | VF_GLOBAL | VF_EMS | VF_DIRTY);
  copy.flags |= VF_ONDISK | (file << VF_FILESHIFT);
  E(index) = copy;
  L.gaps.InsertAfter(p, index, GapAfter(index));
  L.gaps.SetGap(p, GapAfter(p));
  if (IsLastOfFile(copy))
    L.files[file].swapFree = AddClamped(L.files[file].swapFree, -int64_t(copy.size));
  return Outcome::Written;
}

}  // namespace

int FindSwapPlace(DWORD size) {
  const Library& L = lib();
  if (!L.table || L.capacity == 0 || L.fileCount == 0) return kNone;
  // The answer the walk from the head of file 0 would give: within a file
  // the first gap that fits, else the file's end if its room allows, else
  // on to the next file.
  for (int file = 0; file < L.fileCount; ++file) {
    const int p = L.gaps.FirstFit(file, size);
    if (p != kNone) return p;
    if (L.files[file].swapFree >= size) return L.gaps.Last(file);
  }
  return kNone;
}

void ResetSwapIndex() { lib().gaps.Reset(lib().fileCount); }

void RefreshSwapGap(int index) {
  if (E(index).flags & VF_ONDISK) lib().gaps.SetGap(index, GapAfter(index));
}

bool WriteBlockOut(int index, const BYTE* data) {
  Library& L = lib();
  RunPendingRecalc();
  switch (WriteOnce(index, data)) {
    case Outcome::Written: return true;
    case Outcome::Failed: return false;
    case Outcome::ShortWrite: break;
  }
  if (L.retrying) return false;
  // The figures may be out of date (a disk filled up); measure, try once more.
  L.retrying = true;
  L.recalcPending = true;
  RecalcSwapSpace();
  const bool ok = WriteBlockOut(index, data);
  L.retrying = false;
  return ok;
}

void ReleaseSwapPlace(int index) {
  Library& L = lib();
  Entry& e = E(index);
  if (!(e.flags & VF_ONDISK)) return;
  const bool last = IsLastOfFile(e);
  if (e.next != kNone) E(e.next).prev = e.prev;
  if (e.prev != kNone) E(e.prev).next = e.next;
  L.gaps.Remove(index);
  if (e.prev != kNone) L.gaps.SetGap(e.prev, GapAfter(e.prev));
  if (last && e.prev != kNone) {
    // The file ends two bytes past the place before this one.
    const int file = FileOf(e);
    const DWORD end = EndOf(E(e.prev)) + 2;
    const HFILE f = UseSwapFile(file);
    if (f != HFILE_ERROR) {
      if (DWORD(_llseek(f, LONG(end), 0)) == end) _lwrite(f, "", 0);
      DoneWithSwapFile(file, f);
    }
    L.files[file].swapFree = AddClamped(L.files[file].swapFree, int64_t(EndOf(e)) - int64_t(end));
  }
  e.flags &= ~VF_ONDISK;
}

bool ReadSwapPlace(const Entry& e, BYTE* dest) {
  const HFILE f = UseSwapFile(FileOf(e));
  if (f == HFILE_ERROR) return false;
  bool ok = DWORD(_llseek(f, LONG(e.offset), 0)) == e.offset && _hread(f, dest, e.size) == e.size;
  DoneWithSwapFile(FileOf(e), f);
  return ok;
}

}  // namespace klvlib
