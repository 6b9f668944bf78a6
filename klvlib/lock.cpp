// Locking: a resident block is locked where it is; any other block is
// brought into new memory and filled from its newest copy.
#include <algorithm>

#include "ems.h"
#include "state.h"

namespace klvlib {
namespace {

constexpr DWORD kEmsLow = 8192, kEmsHigh = 16384;

}  // namespace

void DropStaleMemory(Entry& e) {
  if (!e.memory || (e.flags & (VF_GLOBAL | VF_EMS))) return;
  // The system discarded the block but keeps its handle until it is freed.
  const HANDLE old(e.memory);
  if (GlobalFlags(old) & GMEM_DISCARDED) GlobalFree(old);
  e.memory = 0;
}

void DropDiscardedMemory() {
  Library& L = lib();
  for (int i = 0; i < L.discardedCount; ++i) {
    const int index = L.discarded[size_t(i)];
    if (index < L.capacity && (E(index).flags & VF_INUSE)) DropStaleMemory(E(index));
  }
  L.discardedCount = 0;
}

void NoteResident(int index, HANDLE memory) { lib().entryOfMemory[WORD(memory)] = int16_t(index); }

void ReleaseMemory(Entry& e) {
  const HANDLE memory(e.memory);
  if ((e.flags & VF_GLOBAL) && e.memory) {
    if (GlobalLock(memory)) {
      GlobalUnlock(memory);
      GlobalFree(memory);
    } else if (GlobalFlags(memory) & GMEM_DISCARDED) {
      GlobalFree(memory);
    }
    e.memory = 0;
  } else if ((e.flags & VF_EMS) && e.memory) {
    ems::FreePage(e.memory);
    e.memory = 0;
  } else {
    DropStaleMemory(e);
  }
}

LPSTR BringIn(int index, DWORD allocSize) {
  const DWORD size = E(index).size;
  WORD page = 0;
  HANDLE memory;
  LPSTR address = nullptr;
  // The handle of memory the system discarded goes first, whichever memory
  // the block gets now.
  DropDiscardedMemory();
  DropStaleMemory(E(index));
  // Memory of another size than the block's (a reallocation) is global.
  if (size >= kEmsLow && size < kEmsHigh && allocSize == size) page = ems::AllocPage(size, index);
  if (page) {
    address = ems::MapPage(page);
    if (!address) {
      ems::FreePage(page);
      return nullptr;
    }
  } else {
    // The allocation may run the discard notification, which changes other
    // entries and may even flush this block's staged copy to a swap file:
    // the entry is read again afterwards, and only the lock's own fields
    // are written.
    memory = GlobalAlloc(kBlockFlags, std::max(allocSize, size));
    if (!memory) return nullptr;
    address = GlobalLock(memory);
    if (!address) {
      GlobalFree(memory);
      return nullptr;
    }
  }

  Entry& e = E(index);
  bool filled;
  if (e.flags & VF_STAGED) {
    filled = TakeStagedCopy(index, reinterpret_cast<BYTE*>(address), std::max(allocSize, size));
  } else if (e.flags & VF_ONDISK) {
    filled = ReadSwapPlace(e, reinterpret_cast<BYTE*>(address));
    // The stored copy stays valid while the block stays clean.
    if (filled) e.flags = (e.flags & ~VF_DIRTY) | ((e.flags & VF_WRITEONLOCK) ? VF_DIRTY : 0);
  } else {
    e.flags |= VF_DIRTY;  // nothing was ever stored: new content
    filled = true;
  }
  if (!filled) {
    if (page) {
      ems::UnmapPage(page);
      ems::FreePage(page);
    } else {
      GlobalUnlock(memory);
      GlobalFree(memory);
    }
    return nullptr;
  }
  if (page) {
    e.memory = page;
    e.flags = (e.flags & ~VF_GLOBAL) | VF_EMS;
  } else {
    e.memory = memory;
    e.flags = (e.flags & ~VF_EMS) | VF_GLOBAL;
    NoteResident(index, memory);
  }
  return address;
}

void EndBringIn(int index) {
  const Entry& e = E(index);
  if (e.flags & VF_GLOBAL)
    GlobalUnlock(HANDLE(e.memory));
  else if (e.flags & VF_EMS)
    ems::UnmapPage(e.memory);
}

}  // namespace klvlib

using namespace klvlib;

LPSTR KLVVIRTUALLOCK(short client, VHANDLE handle) {
  FileScope scope;
  Entry* e = AcceptHandle(client, handle);
  if (!e) return nullptr;
  if (e->flags & VF_WRITEONLOCK) e->flags |= VF_DIRTY;
  if (e->flags & VF_GLOBAL) return GlobalLock(HANDLE(e->memory));
  if (e->flags & VF_EMS) return ems::MapPage(e->memory);
  return BringIn(handle, e->size);
}

void KLVVIRTUALUNLOCK(short client, VHANDLE handle) {
  Entry* e = AcceptHandle(client, handle);
  if (!e) return;
  if (e->flags & VF_GLOBAL)
    GlobalUnlock(HANDLE(e->memory));
  else if (e->flags & VF_EMS)
    ems::UnmapPage(e->memory);
}
