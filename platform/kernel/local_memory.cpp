/*
 * Implements the local heap and the Local* calls on top of it. A call turns its handle into a
 * block through the handle table, and the block points back to its heap; allocation and compaction
 * start from the current task's heap instead. The heap counts bytes rather than placing blocks in
 * a real segment, so inUse_ must equal the sizes of the blocks that are not discarded. A discarded
 * block keeps its handle and its old size but counts for nothing.
 */
#include <algorithm>
#include <vector>

#include "kernel.h"
#include "local_heap.h"
#include "platform/handles.h"
#include "task_state.h"

namespace platform::kernel {

// Returns the handles only; the blocks themselves go when the map is destroyed after this body.
LocalHeap::~LocalHeap() {
  for (auto& [h, b] : blocks_) HandleFree(h);
}

// The new block has size 0 and no storage, so nothing is counted yet; the caller sets the size and
// calls Add.
LocalBlock* LocalHeap::Create(bool moveable, bool discardable) {
  auto b = std::make_unique<LocalBlock>();
  WORD h = HandleAlloc(Kind::LocalMemory, b.get());
  if (!h) return nullptr;
  b->heap = this;
  b->handle = h;
  b->moveable = moveable;
  b->discardable = discardable;
  b->lastUse = ++useClock_;
  LocalBlock* raw = b.get();
  blocks_[h] = std::move(b);
  return raw;
}

void LocalHeap::Destroy(LocalBlock* b) {
  // Discard already took the bytes of a discarded block off the count.
  if (!b->discarded) inUse_ -= b->size;
  // Copied first because the erase below deletes the block; b is dangling afterwards.
  WORD h = b->handle;
  HandleFree(h);
  blocks_.erase(h);
}

void LocalHeap::Discard(LocalBlock* b) {
  if (b->discarded) return;
  inUse_ -= b->size;
  b->storage.Release();
  b->discarded = true;
}

// With 60000 bytes in use 5535 are free; for a need of 8000, discarding an oldest block of 1000
// gives 6535, and a next one of 4000 gives 10535, where it stops. Blocks discarded on the way stay
// discarded even when the result is false.
bool LocalHeap::MakeRoom(size_t need, const LocalBlock* exclude) {
  if (need <= Free()) return true;
  std::vector<LocalBlock*> order;
  for (auto& [h, b] : blocks_)
    if (b.get() != exclude && !b->discarded && b->discardable && b->moveable && !b->lockCount)
      order.push_back(b.get());
  std::sort(order.begin(), order.end(),
            [](const LocalBlock* a, const LocalBlock* b) { return a->lastUse < b->lastUse; });
  for (LocalBlock* b : order) {
    if (need <= Free()) break;
    Discard(b);
  }
  return need <= Free();
}

namespace {

LocalBlock* Find(HANDLE h) { return HandleGetAs<LocalBlock>(h, Kind::LocalMemory); }

bool MayDiscardForRoom(WORD flags) { return !(flags & (LMEM_NOCOMPACT | LMEM_NODISCARD)); }

}  // namespace
}  // namespace platform::kernel

using platform::kernel::LocalBlock;
using platform::kernel::LocalHeap;

HANDLE LocalAlloc(WORD wFlags, WORD wBytes) {
  LocalHeap& heap = *platform::kernel::CurrentState().localHeap;
  bool moveable = (wFlags & LMEM_MOVEABLE) != 0;
  bool discardable = moveable && (wFlags & LMEM_DISCARDABLE);
  // A moveable block of zero bytes is a handle without memory, marked discarded so that LocalLock
  // refuses it until LocalReAlloc gives it storage.
  if (wBytes == 0) {
    if (!moveable) return HANDLE();
    LocalBlock* b = heap.Create(moveable, discardable);
    if (!b) return HANDLE();
    b->discarded = true;
    return HANDLE(b->handle);
  }
  if (wBytes > heap.Free() &&
      !(platform::kernel::MayDiscardForRoom(wFlags) && heap.MakeRoom(wBytes, nullptr)))
    return HANDLE();
  LocalBlock* b = heap.Create(moveable, discardable);
  if (!b) return HANDLE();
  if (!b->storage.Allocate(wBytes, wFlags & LMEM_ZEROINIT)) {
    // The size is still 0 here, so Destroy leaves the byte count as it was.
    heap.Destroy(b);
    return HANDLE();
  }
  b->size = wBytes;
  heap.Add(wBytes);
  return HANDLE(b->handle);
}

char* LocalLock(HANDLE hMem) {
  LocalBlock* b = platform::kernel::Find(hMem);
  if (!b || b->discarded) return nullptr;
  // Fixed blocks carry no lock count. The count stops at 255, which keeps it within the low byte
  // that LocalFlags reports.
  if (b->moveable && b->lockCount < 0xFF) ++b->lockCount;
  b->heap->Touch(b);
  return b->storage.data();
}

BOOL LocalUnlock(HANDLE hMem) {
  LocalBlock* b = platform::kernel::Find(hMem);
  if (!b) return FALSE;
  if (b->lockCount) --b->lockCount;
  return b->lockCount != 0;
}

HANDLE LocalFree(HANDLE hMem) {
  LocalBlock* b = platform::kernel::Find(hMem);
  // Success is a null handle; an unknown handle comes back unchanged to signal failure.
  if (!b) return hMem;
  b->heap->Destroy(b);
  return HANDLE();
}

WORD LocalSize(HANDLE hMem) {
  LocalBlock* b = platform::kernel::Find(hMem);
  return b && !b->discarded ? WORD(b->size) : 0;
}

WORD LocalFlags(HANDLE hMem) {
  LocalBlock* b = platform::kernel::Find(hMem);
  if (!b) return 0;
  WORD f = WORD(b->lockCount & LMEM_LOCKCOUNT);
  if (b->discardable) f |= LMEM_DISCARDABLE;
  if (b->discarded) f |= LMEM_DISCARDED;
  return f;
}

HANDLE LocalReAlloc(HANDLE hMem, WORD wBytes, WORD wFlags) {
  LocalBlock* b = platform::kernel::Find(hMem);
  if (!b) return HANDLE();
  LocalHeap& heap = *b->heap;
  // With LMEM_MODIFY only the attributes change and wBytes is ignored. A block can become moveable
  // but not fixed again, and only a moveable one can be discardable.
  if (wFlags & LMEM_MODIFY) {
    if (wFlags & LMEM_MOVEABLE) b->moveable = true;
    if (b->moveable) b->discardable = (wFlags & LMEM_DISCARDABLE) != 0;
    return hMem;
  }
  if (wBytes == 0) {
    if (!(wFlags & LMEM_MOVEABLE) || !b->moveable || b->lockCount) return HANDLE();
    heap.Discard(b);
    return hMem;
  }
  bool zero = (wFlags & LMEM_ZEROINIT) != 0;
  size_t have = b->discarded ? 0 : b->size;
  // Only growth needs room: going from 100 to 300 bytes asks for 200. The block itself is
  // excluded, or it could be discarded to make room for its own growth.
  if (wBytes > have && wBytes - have > heap.Free() &&
      !(platform::kernel::MayDiscardForRoom(wFlags) && heap.MakeRoom(wBytes - have, b)))
    return HANDLE();
  if (b->discarded) {
    if (!b->storage.Allocate(wBytes, zero)) return HANDLE();
    b->discarded = false;
    b->lockCount = 0;
  } else {
    bool mayMove = (b->moveable && b->lockCount == 0) || (wFlags & LMEM_MOVEABLE);
    // On failure this returns before the count or size is touched, so the old block stays fully
    // valid.
    if (!b->storage.Resize(wBytes, zero, mayMove)) return HANDLE();
    // The old size comes off before the new one is added below. The discarded branch skips this
    // because its bytes were already taken off.
    heap.Remove(b->size);
  }
  b->size = wBytes;
  heap.Add(wBytes);
  heap.Touch(b);
  return hMem;
}

WORD LocalCompact(WORD wMinFree) {
  LocalHeap& heap = *platform::kernel::CurrentState().localHeap;
  // 0xFFFF asks for 65536 bytes, more than an empty heap has, so every block that may be discarded
  // is.
  heap.MakeRoom(wMinFree == 0xFFFF ? platform::kernel::kLocalHeapBytes + 1 : wMinFree, nullptr);
  return WORD(heap.Free());
}

HANDLE LockSegment(WORD wSegment) { return HANDLE(wSegment ? wSegment : 0xFFFF); }
void UnlockSegment(WORD) {}
