// Global memory: moveable, discardable blocks with lock counts, held within
// a budget. An allocation that does not fit discards unlocked discardable
// blocks, least recently locked first; a GMEM_NOTIFY block is first offered
// to its owner's notification procedure, which may keep it.
//
// The blocks that may go stand in a line ordered by last use (a block
// leaves it while locked or discarded), so a walk starts with the least
// recently used block and looks at no more blocks than it offers.
//
// The notification runs inside the allocation and may call back into the
// heap (lock, unlock, free other blocks, allocate). The walk keeps its place
// in the line with a marker and offers only blocks that stood in the line
// when it began, each at most once: blocks freed, locked or discarded
// meanwhile have left the line and are passed over, a block used meanwhile
// has gone to the back and comes up again there, and blocks that join the
// line during the walk (new, unlocked, brought back) wait for the next one.
// An allocation made from inside a notification does not start a second
// walk.
//
// All callers hold the baton (one task runs system code at a time), so the
// heap needs no lock of its own; a lock here could even deadlock, since a
// notification procedure may wait.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "block_storage.h"
#include "discard_line.h"
#include "global_budget.h"
#include "kernel.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

namespace platform::kernel {
namespace {

struct GlobalBlock {
  WORD handle = 0;
  uint64_t serial = 0;  // tells a block from a later one under the same handle
  HTASK owner;
  bool moveable = false;
  bool discardable = false;
  bool notify = false;
  bool ddeShare = false;
  // A shared block outlives the task that allocated it; the notification
  // procedure that task had still decides about it.
  GNOTIFYPROC orphanNotify = nullptr;
  bool discarded = false;
  bool offered = false;  // its owner's notification is deciding about it now
  unsigned lockCount = 0;
  uint64_t lastUse = 0;
  size_t size = 0;
  BlockStorage storage;
  LineLink<GlobalBlock> link;  // its place in the discard line
  uint64_t walkSeen = 0;       // the last walk that came to it
  // Whether it stood in the line when walk snapshotWalk began; noted when
  // it first joins or leaves the line during that walk.
  uint64_t snapshotWalk = 0;
  bool inLineAtWalkStart = false;
};

class GlobalHeap {
 public:
  GlobalBlock* Find(WORD h) const { return HandleGetAs<GlobalBlock>(h, Kind::GlobalMemory); }
  GlobalBlock* Find(WORD h, uint64_t serial) const {
    GlobalBlock* b = Find(h);
    return b && b->serial == serial ? b : nullptr;
  }

  GlobalBlock* Create(bool moveable, bool discardable, WORD flags) {
    auto b = std::make_unique<GlobalBlock>();
    WORD h = HandleAlloc(Kind::GlobalMemory, b.get());
    if (!h) return nullptr;
    b->handle = h;
    b->serial = ++serialClock_;
    b->owner = CurrentTask()->hTask;
    b->moveable = moveable;
    b->discardable = discardable;
    b->notify = (flags & GMEM_NOTIFY) != 0;
    b->ddeShare = (flags & GMEM_DDESHARE) != 0;
    b->lastUse = ++useClock_;
    GlobalBlock* raw = b.get();
    blocks_[h] = std::move(b);
    return raw;
  }

  void Destroy(GlobalBlock* b) {
    if (!b->discarded) inUse_ -= b->size;
    if (line_.Listed(*b)) line_.Remove(*b);
    WORD h = b->handle;
    HandleFree(h);
    blocks_.erase(h);
  }

  // The block has just been used: the most recent of all.
  void Touch(GlobalBlock* b) {
    b->lastUse = ++useClock_;
    if (line_.Listed(*b)) line_.MoveToBack(*b);
  }

  // Puts the block in the discard line or takes it out, as its state now
  // says. Every change of discardability, lock count or presence ends here.
  void Sync(GlobalBlock* b) {
    bool belongs = Discardable(*b);
    if (belongs == line_.Listed(*b)) return;
    if (walking_ && b->snapshotWalk != walk_) {
      b->snapshotWalk = walk_;
      b->inLineAtWalkStart = !belongs;  // it is changing: it was the opposite
    }
    if (belongs)
      line_.Insert(*b);
    else
      line_.Remove(*b);
  }

  uint64_t Budget() {
    if (!budget_) budget_ = BudgetSetting();
    return budget_;
  }
  void SetBudget(uint64_t bytes) { budget_ = bytes; }
  uint64_t InUse() const { return inUse_; }
  void Add(size_t n) { inUse_ += n; }
  void Remove(size_t n) { inUse_ -= n; }
  uint64_t Free() {
    uint64_t b = Budget();
    return inUse_ < b ? b - inUse_ : 0;
  }
  bool Fits(uint64_t need) { return need <= Free(); }

  // Discards until need more bytes fit (or, with need UINT64_MAX, everything
  // that may go). True when they fit.
  bool MakeRoom(uint64_t need, WORD exclude) {
    if (Fits(need)) return true;
    if (walking_) return false;
    walking_ = true;
    ++walk_;
    LineLink<GlobalBlock> marker;
    line_.PlaceAtFront(marker);
    while (!Fits(need)) {
      GlobalBlock* b = line_.Advance(marker);
      if (!b) break;
      if (b->handle == exclude || b->walkSeen == walk_) continue;
      b->walkSeen = walk_;
      bool wasThere = b->snapshotWalk == walk_ ? b->inLineAtWalkStart : true;
      if (!wasThere) continue;
      Discard(b, /*ask=*/true);  // may free b and change any other block
    }
    line_.Take(marker);
    walking_ = false;
    return Fits(need);
  }

  // Discards one block, asking its owner first when it wants to be asked.
  // False when the owner keeps it (or it changed while the owner decided).
  bool Discard(GlobalBlock* b, bool ask) {
    if (b->discarded) return true;
    if (ask && b->notify && !b->offered) {
      Task* owner = b->owner ? TaskFromHandle(b->owner) : nullptr;
      GNOTIFYPROC notify = owner ? owner->notifyProc : b->orphanNotify;
      if (notify) {
        WORD h = b->handle;
        uint64_t serial = b->serial;
        b->offered = true;
        ++notifications_;
        BOOL agreed = notify(HGLOBAL(h));
        b = Find(h, serial);
        if (!b) return false;  // freed by the notification itself
        b->offered = false;
        if (b->discarded) return true;
        if (!agreed || b->lockCount) return false;
      }
    }
    inUse_ -= b->size;
    b->storage.Release();
    b->discarded = true;
    Sync(b);
    ++discards_;
    return true;
  }

  void FreeTaskBlocks(Task* t) {
    const HTASK task = t->hTask;
    std::vector<WORD> doomed;
    for (auto& [h, b] : blocks_) {
      if (b->owner != task) continue;
      if (!b->ddeShare) {
        doomed.push_back(h);
        continue;
      }
      // The task's handle may name another task later.
      b->owner = HTASK();
      b->orphanNotify = t->notifyProc;
    }
    for (WORD h : doomed)
      if (GlobalBlock* b = Find(h)) Destroy(b);
  }

  uint64_t discards() const { return discards_; }
  uint64_t notifications() const { return notifications_; }
  void ResetCounters() { discards_ = notifications_ = 0; }

 private:
  static bool Discardable(const GlobalBlock& b) {
    return !b.discarded && b.discardable && b.moveable && b.lockCount == 0;
  }

  std::map<WORD, std::unique_ptr<GlobalBlock>> blocks_;
  DiscardLine<GlobalBlock> line_;
  uint64_t walk_ = 0;  // the number of the current or last walk
  uint64_t inUse_ = 0;
  uint64_t budget_ = 0;
  uint64_t useClock_ = 0;
  uint64_t serialClock_ = 0;
  uint64_t discards_ = 0;
  uint64_t notifications_ = 0;
  bool walking_ = false;
};

GlobalHeap& Heap() {
  static GlobalHeap heap;
  return heap;
}

void ReleaseTaskBlocks(Task* task) { Heap().FreeTaskBlocks(task); }

struct Registrar {
  Registrar() { AddTaskExitHook(ReleaseTaskBlocks); }
} registrar;

bool MayDiscardForRoom(WORD flags) { return !(flags & (GMEM_NOCOMPACT | GMEM_NODISCARD)); }

}  // namespace
}  // namespace platform::kernel

using platform::kernel::GlobalBlock;
using platform::kernel::Heap;

HANDLE GlobalAlloc(WORD wFlags, DWORD dwBytes) {
  auto& heap = Heap();
  bool moveable = (wFlags & GMEM_MOVEABLE) != 0;
  // A fixed block's address is held by its owner, so only moveable blocks
  // can be discardable.
  bool discardable = moveable && (wFlags & GMEM_DISCARDABLE);
  if (dwBytes == 0) {
    // A moveable block of no bytes is a handle whose block is discarded.
    if (!moveable) return HANDLE();
    GlobalBlock* b = heap.Create(moveable, discardable, wFlags);
    if (!b) return HANDLE();
    b->discarded = true;
    return HANDLE(b->handle);  // nothing to discard: not in the line
  }
  if (!heap.Fits(dwBytes) &&
      !(platform::kernel::MayDiscardForRoom(wFlags) && heap.MakeRoom(dwBytes, 0)))
    return HANDLE();
  GlobalBlock* b = heap.Create(moveable, discardable, wFlags);
  if (!b) return HANDLE();
  if (!b->storage.Allocate(dwBytes, wFlags & GMEM_ZEROINIT)) {
    heap.Destroy(b);  // nothing counted yet: Destroy subtracts the size
    return HANDLE();
  }
  b->size = dwBytes;
  heap.Add(dwBytes);
  heap.Sync(b);
  return HANDLE(b->handle);
}

LPSTR GlobalLock(HANDLE hMem) {
  GlobalBlock* b = Heap().Find(hMem);
  if (!b || b->discarded) return nullptr;
  if (b->moveable && b->lockCount < 0xFF) ++b->lockCount;
  Heap().Sync(b);
  Heap().Touch(b);
  return b->storage.data();
}

BOOL GlobalUnlock(HANDLE hMem) {
  GlobalBlock* b = Heap().Find(hMem);
  if (!b) return FALSE;
  if (b->lockCount) {
    --b->lockCount;
    if (!b->lockCount) Heap().Sync(b);
  }
  return b->lockCount != 0;
}

HANDLE GlobalFree(HANDLE hMem) {
  GlobalBlock* b = Heap().Find(hMem);
  if (!b) return hMem;
  Heap().Destroy(b);
  return HANDLE();
}

DWORD GlobalSize(HANDLE hMem) {
  GlobalBlock* b = Heap().Find(hMem);
  return b && !b->discarded ? DWORD(b->size) : 0;
}

WORD GlobalFlags(HANDLE hMem) {
  GlobalBlock* b = Heap().Find(hMem);
  if (!b) return 0;
  WORD f = WORD(b->lockCount & GMEM_LOCKCOUNT);
  if (b->discardable) f |= GMEM_DISCARDABLE;
  if (b->discarded) f |= GMEM_DISCARDED;
  if (b->ddeShare) f |= GMEM_DDESHARE;
  return f;
}

DWORD GlobalHandle(WORD wMem) {
  GlobalBlock* b = Heap().Find(wMem);
  if (!b) return 0;
  return DWORD(MAKELONG(b->handle, b->discarded ? 0 : b->handle));
}

HANDLE GlobalReAlloc(HANDLE hMem, DWORD dwBytes, WORD wFlags) {
  auto& heap = Heap();
  GlobalBlock* b = heap.Find(hMem);
  if (!b) return HANDLE();
  WORD h = b->handle;
  uint64_t serial = b->serial;

  if (wFlags & GMEM_MODIFY) {
    if (wFlags & GMEM_MOVEABLE) b->moveable = true;
    if (b->moveable) b->discardable = (wFlags & GMEM_DISCARDABLE) != 0;
    heap.Sync(b);
    return hMem;
  }

  if (dwBytes == 0) {
    // Discard on request: the handle stays, the bytes go.
    if (!(wFlags & GMEM_MOVEABLE) || !b->moveable || b->lockCount) return HANDLE();
    return heap.Discard(b, /*ask=*/true) ? hMem : HANDLE();
  }

  bool zero = (wFlags & GMEM_ZEROINIT) != 0;
  if (b->discarded) {
    // Bringing a discarded block back.
    if (!heap.Fits(dwBytes) &&
        !(platform::kernel::MayDiscardForRoom(wFlags) && heap.MakeRoom(dwBytes, h)))
      return HANDLE();
    b = heap.Find(h, serial);
    if (!b || !b->discarded) return HANDLE();
    if (!b->storage.Allocate(dwBytes, zero)) return HANDLE();
    b->discarded = false;
    b->size = dwBytes;
    b->lockCount = 0;
    heap.Add(dwBytes);
    heap.Touch(b);
    heap.Sync(b);
    return hMem;
  }

  if (dwBytes > b->size) {
    uint64_t grow = dwBytes - b->size;
    if (!heap.Fits(grow) &&
        !(platform::kernel::MayDiscardForRoom(wFlags) && heap.MakeRoom(grow, h)))
      return HANDLE();
    b = heap.Find(h, serial);  // the notification may have changed it
    if (!b || b->discarded) return HANDLE();
    if (dwBytes > b->size && !heap.Fits(dwBytes - b->size)) return HANDLE();
  }
  // A locked or fixed block is held at its address; it moves only when the
  // caller allows it.
  bool mayMove = (b->moveable && b->lockCount == 0) || (wFlags & GMEM_MOVEABLE);
  size_t old = b->size;
  if (!b->storage.Resize(dwBytes, zero, mayMove)) return HANDLE();
  b->size = dwBytes;
  heap.Remove(old);
  heap.Add(dwBytes);
  return hMem;
}

DWORD GlobalCompact(DWORD dwMinFree) {
  auto& heap = Heap();
  heap.MakeRoom(dwMinFree == 0xFFFFFFFFu ? UINT64_MAX : dwMinFree, 0);
  uint64_t free = heap.Free();
  return free > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(free);
}

void GlobalNotify(BOOL (*lpNotifyProc)(HANDLE)) {
  platform::CurrentTask()->notifyProc = lpNotifyProc;
}

namespace platform::debug {

void SetGlobalBudget(uint64_t bytes) { Heap().SetBudget(bytes); }
uint64_t GlobalBudget() { return Heap().Budget(); }
uint64_t GlobalBytesInUse() { return Heap().InUse(); }
uint64_t GlobalDiscardCount() { return Heap().discards(); }
uint64_t GlobalNotificationCount() { return Heap().notifications(); }
void ResetGlobalCounters() { Heap().ResetCounters(); }

}  // namespace platform::debug
