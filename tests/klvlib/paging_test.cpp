// Paging: the discard notification, the staging buffer for small blocks,
// and what a lock brings back.
#include "klv_fixture.h"
#include "platform/kernel_debug.h"

namespace klvtest {
namespace {

using klvlib::debug::StagingRecords;
using klvlib::debug::StagingUsed;

class Paging : public KlvTest {};

constexpr WORD kResidency = VF_GLOBAL | VF_ONDISK | VF_STAGED | VF_DIRTY;

TEST_F(Paging, SmallBlocksAreStagedLargerOnesWritten) {
  short c = Start();
  // Records taken back stay in the buffer, invalid, until it is flushed.
  struct Case {
    DWORD size;
    WORD after;  // residency flags once discarded
    DWORD stagingUsed;
    int64_t fileLength;
  } cases[] = {
      {1, VF_STAGED | VF_DIRTY, 7, 0},
      {1024, VF_STAGED | VF_DIRTY, 7 + 1030, 0},
      {1025, VF_ONDISK, 1037, 1025},
      {70000, VF_ONDISK, 1037, 70000},  // beyond what a 16-bit count can move
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.size);
    VHANDLE h = NewBlock(c, k.size, k.size);
    EXPECT_EQ(Flags(h) & kResidency, VF_GLOBAL | VF_DIRTY);
    DiscardAll();
    EXPECT_EQ(Flags(h) & kResidency, k.after);
    EXPECT_EQ(StagingUsed(), k.stagingUsed);
    EXPECT_EQ(SwapFileLength(0), k.fileLength);
    if (k.after & VF_ONDISK) {
      EXPECT_EQ(Entry(h).offset, 0u);
    }
    // Back intact; a staged copy stays dirty (it was the only copy), a
    // stored one is clean.
    EXPECT_EQ(Verify(c, h, k.size, k.size), "");
    EXPECT_EQ(Flags(h) & kResidency,
              (k.after & VF_ONDISK) ? VF_GLOBAL | VF_ONDISK : VF_GLOBAL | VF_DIRTY);
    EXPECT_EQ(StagingRecords(true), 0);
    KLVVIRTUALFREE(c, h);
  }
}

TEST_F(Paging, AFullStagingBufferIsFlushedFirst) {
  short c = Start();
  // Two records of 1018 + 6 bytes fill the 2048 exactly.
  VHANDLE a = NewBlock(c, 1018, 1);
  VHANDLE b = NewBlock(c, 1018, 2);
  DiscardAll();
  EXPECT_EQ(StagingUsed(), 2048u);
  EXPECT_EQ(SwapFileLength(0), 0);
  // One more byte does not fit: the flush writes both, first fit, and the
  // new record starts an empty buffer.
  VHANDLE d = NewBlock(c, 1, 3);
  DiscardAll();
  EXPECT_EQ(StagingUsed(), 7u);
  EXPECT_EQ(Flags(a) & kResidency, VF_ONDISK);
  EXPECT_EQ(Flags(b) & kResidency, VF_ONDISK);
  EXPECT_EQ(Flags(d) & kResidency, VF_STAGED | VF_DIRTY);
  EXPECT_EQ(Entry(a).offset, 0u);
  EXPECT_EQ(Entry(b).offset, 1018u);
  EXPECT_EQ(SwapFileLength(0), 2036);
  for (auto [h, seed] : {std::pair{a, 1u}, {b, 2u}}) EXPECT_EQ(Verify(c, h, 1018, seed), "");
  EXPECT_EQ(Verify(c, d, 1, 3), "");
}

TEST_F(Paging, ARecordNeedsItsSizePlusSixBytes) {
  short c = Start();
  VHANDLE a = NewBlock(c, 1018, 1);  // 1024 used
  VHANDLE b = NewBlock(c, 1011, 2);  // 2041 used: 7 free
  DiscardAll();
  ASSERT_EQ(StagingUsed(), 2041u);
  VHANDLE one = NewBlock(c, 1, 3);  // 1 + 6 fits exactly
  DiscardAll();
  EXPECT_EQ(StagingUsed(), 2048u);
  EXPECT_EQ(SwapFileLength(0), 0);
  KLVVIRTUALFREE(c, one);  // its record stays, invalid, until the flush
  EXPECT_EQ(StagingRecords(false), 3);
  EXPECT_EQ(StagingRecords(true), 2);
  VHANDLE two = NewBlock(c, 2, 4);  // 2 + 6 does not
  DiscardAll();
  EXPECT_EQ(StagingUsed(), 8u);
  // The freed block's record was skipped.
  EXPECT_EQ(SwapFileLength(0), 1018 + 1011);
  EXPECT_EQ(Verify(c, a, 1018, 1), "");
  EXPECT_EQ(Verify(c, b, 1011, 2), "");
  EXPECT_EQ(Verify(c, two, 2, 4), "");
}

TEST_F(Paging, ACleanStoredBlockGoesWithoutAWrite) {
  short c = Start();
  VHANDLE h = NewBlock(c, 5000, 5);
  DiscardAll();
  ASSERT_EQ(Flags(h) & kResidency, VF_ONDISK);
  EXPECT_EQ(Verify(c, h, 5000, 5), "");
  EXPECT_EQ(Flags(h) & kResidency, VF_GLOBAL | VF_ONDISK);
  // No write: a failing file layer does not matter, the place stays.
  platform::debug::FailWrites(platform::debug::FaultTarget::SwapFiles());
  platform::debug::ResetGlobalCounters();
  DiscardAll();
  EXPECT_EQ(platform::debug::GlobalDiscardCount(), 1u);
  EXPECT_EQ(Flags(h) & kResidency, VF_ONDISK);
  EXPECT_EQ(Entry(h).offset, 0u);
  platform::debug::ClearFileFaults();
  EXPECT_EQ(Verify(c, h, 5000, 5), "");
}

TEST_F(Paging, MarkingDirtyReleasesThePlace) {
  short c = Start();
  VHANDLE a = NewBlock(c, 3000, 1);
  VHANDLE b = NewBlock(c, 2000, 2);
  DiscardAll();
  ASSERT_EQ(Entry(b).offset, 3000u);
  ASSERT_EQ(SwapFileLength(0), 5000);
  // Not resident: the place holds the only copy and stays.
  KLVVIRTUALDIRTY(c, a, 1);
  EXPECT_EQ(Flags(a) & VF_ONDISK, VF_ONDISK);
  EXPECT_EQ(Verify(c, a, 3000, 1), "");
  LPSTR p = KLVVIRTUALLOCK(c, b);
  ASSERT_NE(p, nullptr);
  Fill(p, 2000, 22);
  KLVVIRTUALDIRTY(c, b, 1);
  // The last block of the file: the file is cut back behind the one before.
  EXPECT_EQ(Flags(b) & kResidency, VF_GLOBAL | VF_DIRTY);
  EXPECT_EQ(SwapFileLength(0), 3002);
  KLVVIRTUALUNLOCK(c, b);
  DiscardAll();
  EXPECT_EQ(Flags(b) & kResidency, VF_ONDISK);
  EXPECT_EQ(Entry(b).offset, 3000u);
  EXPECT_EQ(Verify(c, b, 2000, 22), "");
  EXPECT_EQ(Verify(c, a, 3000, 1), "");
}

TEST_F(Paging, NewContentMarkedCleanMayBeDropped) {
  short c = Start();
  VHANDLE h = KLVVIRTUALALLOC(c, 0, 4000);
  ASSERT_NE(KLVVIRTUALLOCK(c, h), nullptr);
  EXPECT_EQ(Flags(h) & kResidency, VF_GLOBAL | VF_DIRTY);  // nothing stored yet
  KLVVIRTUALDIRTY(c, h, 0);
  KLVVIRTUALUNLOCK(c, h);
  DiscardAll();
  EXPECT_EQ(Flags(h) & kResidency, 0);
  EXPECT_EQ(SwapFileLength(0), 0);
  ASSERT_NE(KLVVIRTUALLOCK(c, h), nullptr);
  EXPECT_EQ(Flags(h) & kResidency, VF_GLOBAL | VF_DIRTY);
  KLVVIRTUALUNLOCK(c, h);
}

TEST_F(Paging, WriteOnLockBlocksAreDirtyAtEveryLock) {
  short c = Start();
  VHANDLE h = NewBlock(c, 3000, 7, VA_WRITEONLOCK);
  KLVVIRTUALDIRTY(c, h, 0);
  EXPECT_FALSE(Flags(h) & VF_DIRTY);
  ASSERT_NE(KLVVIRTUALLOCK(c, h), nullptr);
  EXPECT_TRUE(Flags(h) & VF_DIRTY);
  KLVVIRTUALUNLOCK(c, h);
  DiscardAll();
  ASSERT_EQ(Flags(h) & kResidency, VF_ONDISK);
  // Read back from its place: dirty at once, the place kept.
  EXPECT_EQ(Verify(c, h, 3000, 7), "");
  EXPECT_EQ(Flags(h) & kResidency, VF_GLOBAL | VF_ONDISK | VF_DIRTY);
}

TEST_F(Paging, LockedBlocksStay) {
  short c = Start();
  VHANDLE h = NewBlock(c, 3000, 8);
  LPSTR p = KLVVIRTUALLOCK(c, h);
  DiscardAll();
  KLVVIRTUALDISCARD(c, h);
  EXPECT_EQ(Flags(h) & kResidency, VF_GLOBAL | VF_DIRTY);
  EXPECT_EQ(Compare(p, 3000, 8), "");
  KLVVIRTUALUNLOCK(c, h);
}

TEST_F(Paging, DiscardOnRequestKeepsTheContent) {
  short c = Start();
  VHANDLE big = NewBlock(c, 3000, 1);
  VHANDLE small = NewBlock(c, 300, 2);
  platform::debug::ResetGlobalCounters();
  KLVVIRTUALDISCARD(c, big);
  KLVVIRTUALDISCARD(c, small);
  EXPECT_EQ(platform::debug::GlobalDiscardCount(), 2u);
  EXPECT_EQ(Flags(big) & kResidency, VF_ONDISK);
  EXPECT_EQ(Flags(small) & kResidency, VF_STAGED | VF_DIRTY);
  // A block that is not resident is left alone.
  KLVVIRTUALDISCARD(c, big);
  EXPECT_EQ(platform::debug::GlobalDiscardCount(), 2u);
  EXPECT_EQ(Verify(c, big, 3000, 1), "");
  EXPECT_EQ(Verify(c, small, 300, 2), "");
  // When nothing can take the content, the memory stays.
  platform::debug::FailWrites(platform::debug::FaultTarget::SwapFiles());
  LPSTR p = KLVVIRTUALLOCK(c, big);
  KLVVIRTUALDIRTY(c, big, 1);
  KLVVIRTUALUNLOCK(c, big);
  ASSERT_NE(p, nullptr);
  KLVVIRTUALDISCARD(c, big);
  EXPECT_EQ(Flags(big) & kResidency, VF_GLOBAL | VF_DIRTY);
  platform::debug::ClearFileFaults();
  EXPECT_EQ(Verify(c, big, 3000, 1), "");
}

TEST_F(Paging, TheNotificationAnswers) {
  short c = Start();
  VHANDLE h = NewBlock(c, 3000, 1);
  const HANDLE mem(Entry(h).memory);
  // Memory that is not the library's may always go.
  HANDLE other = GlobalAlloc(GMEM_MOVEABLE, 100);
  EXPECT_TRUE(KLVVIRTUALNOTIFY(other));
  GlobalFree(other);
  EXPECT_TRUE(KLVVIRTUALNOTIFY(HANDLE()));
  // No room anywhere: the block stays resident and dirty.
  platform::debug::SetFakeDiskFree(3, 0, 1 << 30);
  VIRTRECALCDISKSPACE();
  VIRTTOTALSIZE();
  ASSERT_EQ(klvlib::debug::SwapFree(0), 0u);
  EXPECT_FALSE(KLVVIRTUALNOTIFY(mem));
  EXPECT_EQ(Flags(h) & kResidency, VF_GLOBAL | VF_DIRTY);
  platform::debug::ClearFakeDiskFree();
  VIRTRECALCDISKSPACE();
  EXPECT_TRUE(KLVVIRTUALNOTIFY(mem));
  EXPECT_EQ(Flags(h) & kResidency, VF_ONDISK);
  GlobalReAlloc(mem, 0, GMEM_MOVEABLE);  // the system's half of the bargain
  EXPECT_EQ(Verify(c, h, 3000, 1), "");
}

}  // namespace
}  // namespace klvtest
