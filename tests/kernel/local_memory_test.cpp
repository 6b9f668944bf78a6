#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel.h"
#include "platform/handles.h"
#include "platform/task.h"

using namespace platform;

TEST(LocalMemory, LocksFlagsAndReallocation) {
  size_t live = LiveCount(Kind::LocalMemory);
  HANDLE h = LocalAlloc(LHND, 100);
  ASSERT_TRUE(h);
  EXPECT_EQ(LiveCount(Kind::LocalMemory), live + 1);
  EXPECT_EQ(LocalSize(h), 100);
  char* p = LocalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[99], 0);
  std::memset(p, 3, 100);
  EXPECT_EQ(LocalFlags(h), 1);
  EXPECT_FALSE(LocalUnlock(h));
  EXPECT_EQ(LocalReAlloc(h, 200, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
  p = LocalLock(h);
  EXPECT_EQ(p[99], 3);
  EXPECT_EQ(p[199], 0);
  EXPECT_FALSE(LocalReAlloc(h, 300, 0));  // locked: it may not move
  LocalUnlock(h);
  // Discard on request, then bring back.
  EXPECT_EQ(LocalReAlloc(h, 0, LMEM_MODIFY | LMEM_DISCARDABLE), h);
  EXPECT_EQ(LocalFlags(h), LMEM_DISCARDABLE);
  EXPECT_EQ(LocalReAlloc(h, 0, LMEM_MOVEABLE), h);
  EXPECT_EQ(LocalFlags(h), LMEM_DISCARDABLE | LMEM_DISCARDED);
  EXPECT_EQ(LocalLock(h), nullptr);
  EXPECT_EQ(LocalSize(h), 0);
  EXPECT_EQ(LocalReAlloc(h, 10, LMEM_MOVEABLE), h);
  EXPECT_EQ(LocalSize(h), 10);
  EXPECT_EQ(LocalFree(h), HANDLE());
  EXPECT_EQ(LocalFree(h), h);
  EXPECT_EQ(LiveCount(Kind::LocalMemory), live);
}

// The heap holds 64 KB: a full heap discards unlocked discardable blocks,
// least recently used first, and fails only when nothing more can go.
TEST(LocalMemory, FullHeapDiscardsThenFails) {
  BatonGuard guard;
  Task* t = TaskStart("t", "", 1, [](Task*) {
    HANDLE a = LocalAlloc(LMEM_MOVEABLE | LMEM_DISCARDABLE, 20000);
    HANDLE b = LocalAlloc(LMEM_MOVEABLE | LMEM_DISCARDABLE, 20000);
    HANDLE c = LocalAlloc(LMEM_MOVEABLE, 20000);
    EXPECT_TRUE(a && b && c);
    EXPECT_EQ(LocalCompact(0), 0xFFFF - 60000);
    LocalLock(a);
    LocalUnlock(a);  // a is now more recent than b
    HANDLE d = LocalAlloc(LMEM_MOVEABLE, 20000);
    EXPECT_TRUE(d);
    EXPECT_TRUE(LocalFlags(b) & LMEM_DISCARDED);
    EXPECT_FALSE(LocalFlags(a) & LMEM_DISCARDED);
    LocalLock(a);
    EXPECT_FALSE(LocalAlloc(LMEM_FIXED, 10000));  // a is locked, nothing else may go
    LocalUnlock(a);
    EXPECT_FALSE(LocalAlloc(LMEM_FIXED | LMEM_NODISCARD, 10000));
    EXPECT_TRUE(LocalAlloc(LMEM_FIXED, 10000));
    EXPECT_TRUE(LocalFlags(a) & LMEM_DISCARDED);
    return 0;
  });
  size_t live = LiveCount(Kind::LocalMemory);
  TaskJoin(t);
  EXPECT_LT(LiveCount(Kind::LocalMemory), live + 1);  // the task's heap went with it
}

TEST(LocalMemory, EachTaskHasItsOwnHeap) {
  HANDLE mine = LocalAlloc(LMEM_FIXED, 60000);
  ASSERT_TRUE(mine);
  size_t live = LiveCount(Kind::LocalMemory);
  BatonGuard guard;
  Task* t = TaskStart("t", "", 1, [](Task*) {
    // A full heap elsewhere leaves this one empty.
    return LocalAlloc(LMEM_FIXED, 60000) && LocalAlloc(LMEM_FIXED, 5000) ? 0 : 1;
  });
  EXPECT_EQ(TaskJoin(t), 0);
  EXPECT_EQ(LiveCount(Kind::LocalMemory), live);  // freed when the task ended
  EXPECT_FALSE(LocalAlloc(LMEM_FIXED, 6000));
  LocalFree(mine);
}
