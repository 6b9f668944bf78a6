// The expanded-memory store. The library's pages belong to one handle of
// the expanded-memory manager (interrupt 67h); page n is the handle's
// logical page n - 1. A record per page says which block lives there and
// when the page was last used, so that when no page is free the least
// recently used one can be written to the swap files and taken back. A
// block in a page is reached through one of the four windows of the page
// frame; a window held by a lock keeps its page mapped and in place.
//
// With version 4.0 the handle grows by seven pages at a time, up to the
// most the settings allow, and shrinks once seven pages at its top are
// free; a version 3.2 store keeps the size of its first allocation.
#include "ems.h"

#include <algorithm>
#include <cstring>

#include "state.h"

namespace klvlib::ems {
namespace {

constexpr DWORD kPageBytes = 16384;
constexpr DWORD kDefaultBytes = 4194304;  // when MaxEMS is 0 or missing
constexpr WORD kGrowth = 7;
constexpr WORD kTableFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_NOT_BANKED | GMEM_DDESHARE;

Store store;

// One manager call; true when AH comes back 0.
bool Emm(BYTE function, DOSREGS& r) {
  r.ax = WORD((function << 8) | LOBYTE(r.ax));
  DosInterrupt(0x67, &r);
  return HIBYTE(r.ax) == 0;
}

// The manager's device header, at the segment of its interrupt vector,
// names it; and it must answer.
bool ManagerPresent() {
  DOSREGS r{};
  r.ax = 0x3567;
  DosInterrupt(0x21, &r);
  const char* name = DosRealAddress(r.es, 10);
  if (!name || std::memcmp(name, "EMMXXXX0", 8) != 0) return false;
  DOSREGS status{};
  return Emm(0x40, status);
}

bool Valid(WORD page) { return store.handle && page >= 1 && page <= store.pageCount; }

// The page table, locked; null when it cannot be had.
PageRecord* LockTable() {
  if (!store.pageTable) return nullptr;
  return reinterpret_cast<PageRecord*>(GlobalLock(store.pageTable));
}
void UnlockTable() { GlobalUnlock(store.pageTable); }

// Asks the manager for count pages of the handle: the count it now has.
WORD Reallocate(WORD count) {
  DOSREGS r{};
  r.bx = count;
  r.dx = store.handle;
  if (!Emm(0x51, r)) return store.pageCount;
  return r.bx;
}

// The handle now has count pages: the table follows, or the handle goes
// back to the pages the table describes.
void Resized(WORD count) {
  if (count == store.pageCount) return;
  const HGLOBAL table = count ? GlobalReAlloc(store.pageTable, DWORD(count) * sizeof(PageRecord),
                                              GMEM_MOVEABLE | GMEM_ZEROINIT)
                              : HGLOBAL();
  if (!table) {
    Reallocate(store.pageCount);
    return;
  }
  store.pageTable = table;
  store.pageCount = count;
}

int FirstFree(const PageRecord* t) {
  for (int i = 0; i < store.pageCount; ++i)
    if (!t[i].inUse) return i;
  return -1;
}

}  // namespace

const Store& State() { return store; }

bool Present() { return store.handle != 0; }

void Setup() {
  if (LOBYTE(LOWORD(GetVersion())) >= 3 && !(GetWinFlags() & (WF_LARGEFRAME | WF_SMALLFRAME)))
    return;
  const WORD kilobytes = GetProfileInt("klvlib", "MaxEMS", 0);
  Init(kilobytes ? DWORD(kilobytes) * 1024 : kDefaultBytes);
}

WORD Init(DWORD bytes) {
  Exit();
  if (!ManagerPresent()) return 0;
  DOSREGS counts{};
  if (!Emm(0x42, counts)) return 0;
  const DWORD total = DWORD(counts.dx) * kPageBytes;
  DOSREGS version{};
  store.version = Emm(0x46, version) ? LOBYTE(version.ax) : 0;

  if (bytes == 0 || bytes > total) bytes = total;
  bytes = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
  store.maxPages = WORD(bytes / kPageBytes);
  DWORD first;
  if (store.version >= 0x40)
    first = kPageBytes;  // it grows later
  else if (store.version >= 0x32)
    first = bytes;
  else
    return 0;
  if (!Emm(0x42, counts)) return 0;
  first = std::min(first, DWORD(counts.bx) * kPageBytes);
  const WORD pages = WORD((first + kPageBytes - 1) / kPageBytes);
  if (pages == 0 || pages > counts.bx || pages > store.maxPages) return 0;
  DOSREGS alloc{};
  alloc.bx = pages;
  if (!Emm(0x43, alloc)) return 0;
  store.handle = alloc.dx;
  store.pageCount = pages;
  store.pageTable = GlobalAlloc(kTableFlags, DWORD(pages) * sizeof(PageRecord));
  if (!store.pageTable) {
    Exit();
    return 0;
  }
  store.clock = 0;
  store.frameCount = 4;
  return store.handle;
}

void Exit() {
  if (store.handle) {
    DOSREGS r{};
    r.dx = store.handle;
    Emm(0x45, r);
  }
  store.handle = 0;
  if (store.pageTable) GlobalFree(store.pageTable);
  store.pageTable = HGLOBAL();
  store.pageCount = 0;
  store.frameCount = 0;
  for (Frame& f : store.frames) f = Frame{};
}

WORD AllocPage(DWORD size, int owner) {
  if (!store.handle || size == 0 || size > kPageBytes) return 0;
  PageRecord* t = LockTable();
  if (!t) return 0;
  int free = FirstFree(t);
  if (free < 0 && store.version >= 0x40 && store.pageCount < store.maxPages) {
    UnlockTable();
    Resized(Reallocate(WORD(std::min<int>(store.pageCount + kGrowth, store.maxPages))));
    if (!(t = LockTable())) return 0;
    free = FirstFree(t);
  }
  if (free < 0) {
    UnlockTable();
    for (int i = 0; i < 5; ++i) EvictOldest();
    if (!(t = LockTable())) return 0;
    free = FirstFree(t);
  }
  if (free < 0) {
    UnlockTable();
    return 0;
  }
  t[free] = PageRecord{0, WORD(owner), 1};
  UnlockTable();
  const WORD page = WORD(free + 1);
  TouchPage(page);
  return page;
}

void EvictOldest() {
  PageRecord* t = LockTable();
  if (!t) return;
  int oldest = -1;
  for (int i = 0; i < store.pageCount; ++i)
    if (t[i].inUse && (oldest < 0 || t[i].lastUse < t[oldest].lastUse)) oldest = i;
  const WORD page = WORD(oldest + 1);
  const int owner = oldest >= 0 ? t[oldest].owner : 0;
  UnlockTable();
  if (oldest < 0) return;
  for (const Frame& f : store.frames)
    if (f.useCount > 0 && f.page == page) return;  // held by a lock

  Library& L = lib();
  if (owner <= 0 || owner >= L.capacity) return;
  Entry& e = E(owner);
  if (!(e.flags & VF_INUSE) || !(e.flags & VF_EMS) || e.memory != page) return;
  if (e.flags & VF_DIRTY) {
    // Written out through a window; the entry is stored afresh on success.
    if (!WriteBlockOut(owner, nullptr)) return;  // the block stays in its page
  }
  Entry& out = E(owner);
  out.flags &= ~VF_EMS;
  out.memory = 0;
  if (!(t = LockTable())) return;
  t[oldest] = PageRecord{0, 0, 0};
  UnlockTable();
}

bool FreePage(WORD page) {
  if (!Valid(page)) return false;
  PageRecord* t = LockTable();
  if (!t) return false;
  t[page - 1] = PageRecord{0, 0, 0};
  int used = 0;
  for (int i = 0; i < store.pageCount; ++i)
    if (t[i].inUse) used = i + 1;
  UnlockTable();
  // A block freed while locked gives its window back with its page.
  for (Frame& f : store.frames)
    if (f.page == page) f.useCount = 0;
  if (store.version >= 0x40 && used + kGrowth <= store.pageCount)
    Resized(Reallocate(WORD(std::max(used, 1))));
  return true;
}

LPSTR MapPage(WORD page) {
  if (!Valid(page)) return nullptr;
  for (Frame& f : store.frames) {
    if (f.useCount > 0 && f.page == page) {
      ++f.useCount;
      return f.address;
    }
  }
  int window = -1;
  for (int w = 0; w < 4 && window < 0; ++w)
    if (store.frames[w].useCount == 0) window = w;
  if (window < 0) return nullptr;
  TouchPage(page);
  DOSREGS map{};
  map.ax = WORD(window);
  map.bx = WORD(page - 1);
  map.dx = store.handle;
  DOSREGS frame{};
  if (!Emm(0x44, map) || !Emm(0x41, frame)) return nullptr;
  const LPSTR address = DosRealAddress(frame.bx, WORD(window * kPageBytes));
  if (!address) return nullptr;
  store.frames[window] = Frame{address, 1, page};
  return address;
}

bool UnmapPage(WORD page) {
  if (!Valid(page)) return false;
  for (Frame& f : store.frames) {
    if (f.useCount > 0 && f.page == page) {
      --f.useCount;
      break;
    }
  }
  TouchPage(page);
  return true;
}

void TouchPage(WORD page) {
  if (!Valid(page)) return;
  PageRecord* t = LockTable();
  if (!t) return;
  t[page - 1].lastUse = int32_t(++store.clock);
  UnlockTable();
}

}  // namespace klvlib::ems
