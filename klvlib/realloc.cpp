// Changing a block's size. The block ends up resident in global memory
// (unless it already was in expanded memory and could stay there) and
// unlocked; the entry describes it as it now is.
#include <algorithm>
#include <cstring>

#include "ems.h"
#include "state.h"

namespace klvlib {
namespace {

// A block in expanded memory moves into global memory of the new size.
bool MoveOutOfEms(int index, DWORD size) {
  const WORD page = E(index).memory;
  const LPSTR src = ems::MapPage(page);
  if (!src) return false;
  const HANDLE memory = GlobalAlloc(kBlockFlags, size);
  LPSTR dest = memory ? GlobalLock(memory) : nullptr;
  if (!dest) {
    if (memory) GlobalFree(memory);
    ems::UnmapPage(page);
    return false;
  }
  std::memcpy(dest, src, std::min(size, E(index).size));
  GlobalUnlock(memory);
  ems::UnmapPage(page);
  ems::FreePage(page);
  Entry& e = E(index);
  e.memory = memory;
  e.flags = (e.flags & ~VF_EMS) | VF_GLOBAL;
  NoteResident(index, memory);
  return true;
}

}  // namespace

}  // namespace klvlib

using namespace klvlib;

VHANDLE KLVVIRTUALREALLOC(short client, VHANDLE handle, DWORD size, WORD flags) {
  FileScope scope;
  Library& L = lib();
  RunPendingRecalc();
  Entry* e = AcceptHandle(client, handle);
  if (!e) return 0;
  if (flags & VA_WRITEONLOCK)
    e->flags |= VF_WRITEONLOCK;
  else
    e->flags &= ~VF_WRITEONLOCK;
  const DWORD old = e->size;
  if (size == old) return handle;
  // Growth takes virtual space as an allocation of the difference would.
  if (size > old && size - old > L.availSpace) return 0;

  if (size == 0) {
    // Nothing is left to keep. (Reallocating memory to 0 bytes would be a
    // discard, which pages the old content out.)
    if (e->flags & VF_STAGED) CancelStagedCopy(handle);
    ReleaseSwapPlace(handle);
    ReleaseMemory(*e);
    e->flags &= ~(VF_GLOBAL | VF_EMS | VF_STAGED | VF_DIRTY);
    e->size = 0;
    AdjustAvailSpace(old);
    return handle;
  }

  if (e->flags & VF_GLOBAL) {
    const HANDLE memory = GlobalReAlloc(HANDLE(e->memory), size, kBlockFlags);
    if (!memory) return 0;
    E(handle).memory = memory;
    NoteResident(handle, memory);
  } else if (e->flags & VF_EMS) {
    if (!MoveOutOfEms(handle, size)) return 0;
  } else {
    // Filled from its newest copy as a lock fills it, in memory that holds
    // both the old content and the new size.
    if (!BringIn(handle, std::max(old, size))) return 0;
    EndBringIn(handle);
    if (size < old) {
      const HANDLE smaller = GlobalReAlloc(HANDLE(E(handle).memory), size, kBlockFlags);
      if (smaller) {
        E(handle).memory = smaller;
        NoteResident(handle, smaller);
      }
    }
  }

  Entry& r = E(handle);
  if (size > old) {
    // The stored copy is too short now; the memory holds the only whole
    // copy, so the block must be written before its memory goes.
    ReleaseSwapPlace(handle);
    r.flags |= VF_DIRTY;
  }
  r.size = size;
  RefreshSwapGap(handle);  // a shrunk block keeps its place, with more room after it
  AdjustAvailSpace(int64_t(old) - int64_t(size));
  return handle;
}
