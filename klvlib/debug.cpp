#include <cstring>

#include "ems.h"
#include "klvlib_debug.h"
#include "state.h"

namespace klvlib::debug {

bool Entry(int index, EntryView* out) {
  const Library& L = lib();
  if (!L.table || index < 0 || index >= L.capacity) return false;
  // Qualified because this function's own name hides the type.
  const klvlib::Entry& e = L.table[index];
  *out = EntryView{e.next, e.prev, e.memory, e.flags, e.offset, e.size};
  return true;
}

int Capacity() { return lib().capacity; }
int EntriesInUse() { return lib().inUse; }
int ClientCount() { return lib().clientCount; }
DWORD AvailSpace() { return lib().availSpace; }
DWORD TotalSwap() { return lib().totalSwap; }
bool RecalcPending() { return lib().recalcPending; }
DWORD RecalcCount() { return lib().recalcCount; }
int SwapFileCount() { return lib().fileCount; }
// Without the qualifier this would call itself.
int FindSwapPlace(DWORD size) { return klvlib::FindSwapPlace(size); }

DWORD SwapFree(int file) {
  return file >= 0 && file < lib().fileCount ? lib().files[file].swapFree : 0;
}

std::string SwapFilePath(int file) {
  if (file < 0 || file >= lib().fileCount) return {};
  return lib().files[file].reopen.szPathName;
}

EmsView Ems() {
  const ems::Store& s = ems::State();
  return EmsView{s.handle, s.version, s.maxPages, s.pageCount, s.clock, s.frameCount};
}

bool EmsFrame(int window, EmsFrameView* out) {
  if (window < 0 || window >= 4) return false;
  const ems::Frame& f = ems::State().frames[window];
  *out = EmsFrameView{f.address, f.useCount, f.page};
  return true;
}

bool EmsPage(WORD page, EmsPageView* out) {
  const ems::Store& s = ems::State();
  if (!s.handle || page < 1 || page > s.pageCount) return false;
  const auto* t = reinterpret_cast<const ems::PageRecord*>(GlobalLock(s.pageTable));
  if (!t) return false;
  *out = EmsPageView{t[page - 1].lastUse, t[page - 1].owner, t[page - 1].inUse != 0};
  GlobalUnlock(s.pageTable);
  return true;
}

DWORD StagingUsed() { return lib().stagingUsed; }

// Walks the records from the start of the buffer until a zero length or the end.
int StagingRecords(bool validOnly) {
  const BYTE* buf = lib().staging;
  if (!buf) return 0;
  int count = 0;
  for (DWORD pos = 0; pos + 6 <= kStagingBytes + 2;) {
    WORD length, valid;
    // Copied bytewise, since an odd length leaves the next record at an odd offset.
    std::memcpy(&length, buf + pos, 2);
    if (length == 0) break;
    std::memcpy(&valid, buf + pos + 4, 2);
    if (!validOnly || valid == 1) ++count;
    // The length leaves out the 6 header bytes: 10 moves pos by 16.
    pos += 6 + length;
  }
  return count;
}

}  // namespace klvlib::debug
