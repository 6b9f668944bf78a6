// Allocating and freeing blocks, their size and their dirty mark.
#include "state.h"

namespace klvlib {
namespace {

constexpr WORD kRecalcEvery = 25;  // the counter's 26th step recalculates

}  // namespace

void FreeBlock(int index) {
  Library& L = lib();
  Entry& e = E(index);
  AdjustAvailSpace(e.size);
  if (e.flags & VF_STAGED) CancelStagedCopy(index);
  if (e.flags & VF_ONDISK) ReleaseSwapPlace(index);
  e.flags &= ~VF_INUSE;
  ReleaseMemory(e);
  --L.inUse;
  if (L.inUse + kTableStep < L.capacity) ShrinkHandleTable();
}

}  // namespace klvlib

using namespace klvlib;

VHANDLE KLVVIRTUALALLOC(short client, WORD flags, DWORD size) {
  FileScope scope;
  Library& L = lib();
  if (++L.allocCounter > kRecalcEvery) {
    L.allocCounter = 0;
    L.recalcPending = true;
  }
  RunPendingRecalc();
  // Without a table there is no space either; the beep says why.
  if (!L.table) {
    MessageBeep(0);
    return 0;
  }
  if (size > L.availSpace) return 0;
  // Blocks belong to registered clients only; a number outside 0-14 would
  // also collide with the swap-file heads' marker.
  if (!ValidClient(client)) return 0;
  if (L.inUse >= kMaxEntries) return 0;
  if (L.inUse >= L.capacity && !GrowHandleTable()) {
    MessageBeep(0);
    return 0;
  }
  int index = kNone;
  for (int i = 0; i < L.capacity && index == kNone; ++i)
    if (!(L.table[i].flags & VF_INUSE)) index = i;
  if (index == kNone) return 0;
  Entry& e = E(index);
  e.size = size;
  e.memory = 0;
  e.flags = VF_INUSE | (client & VF_CLIENTMASK) | ((flags & VA_WRITEONLOCK) ? VF_WRITEONLOCK : 0);
  ++L.inUse;
  AdjustAvailSpace(-int64_t(size));
  return VHANDLE(index);
}

void KLVVIRTUALFREE(short client, VHANDLE handle) {
  FileScope scope;
  if (AcceptHandle(client, handle)) FreeBlock(handle);
}

DWORD KLVVIRTUALSIZE(short client, VHANDLE handle) {
  const Entry* e = AcceptHandle(client, handle);
  return e ? e->size : 0;
}

void KLVVIRTUALDIRTY(short client, VHANDLE handle, WORD dirty) {
  FileScope scope;
  Entry* e = AcceptHandle(client, handle);
  if (!e) return;
  if (!(dirty & 1)) {
    e->flags &= ~VF_DIRTY;
    return;
  }
  e->flags |= VF_DIRTY;
  // The stored copy is out of date now, but only a resident block has a
  // newer one: a place that holds the only copy stays.
  if ((e->flags & VF_ONDISK) && (e->flags & (VF_GLOBAL | VF_EMS))) ReleaseSwapPlace(handle);
}
