// Failures of the file layer: the notification answers 0, the block stays
// resident and dirty, nothing is lost, and later operations still work.
#include "klv_fixture.h"
#include "platform/kernel_debug.h"

namespace klvtest {
namespace {

using klvlib::debug::StagingRecords;
using platform::debug::FaultTarget;

class Faults : public KlvTest {};

constexpr WORD kResidency = VF_GLOBAL | VF_ONDISK | VF_STAGED | VF_DIRTY;

TEST_F(Faults, AFailedWriteOutKeepsTheBlock) {
  struct Case {
    const char* what;
    void (*inject)();
  } cases[] = {
      {"writes fail", [] { platform::debug::FailWrites(FaultTarget::SwapFiles()); }},
      {"writes come up short",
       [] { platform::debug::ShortWritesAfter(FaultTarget::SwapFiles(), 1000); }},
      {"the disk is full", [] { platform::debug::DiskFullAfter(FaultTarget::SwapFiles(), 1000); }},
      {"the file cannot be reopened", [] { platform::debug::FailOpen(FaultTarget::SwapFiles()); }},
  };
  short c = Start();
  uint32_t seed = 100;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ++seed;
    VHANDLE h = NewBlock(c, 6000, seed);
    k.inject();
    const DWORD recalcs = klvlib::debug::RecalcCount();
    platform::debug::ResetGlobalCounters();
    DiscardAll();
    EXPECT_EQ(platform::debug::GlobalNotificationCount(), 1u);
    EXPECT_EQ(platform::debug::GlobalDiscardCount(), 0u);
    EXPECT_EQ(Flags(h) & kResidency, VF_GLOBAL | VF_DIRTY);
    // The write was tried once more after measuring again.
    EXPECT_EQ(klvlib::debug::RecalcCount(), recalcs + 1);
    EXPECT_EQ(Verify(c, h, 6000, seed), "");
    platform::debug::ClearFileFaults();
    DiscardAll();
    EXPECT_EQ(Flags(h) & kResidency, VF_ONDISK);
    EXPECT_EQ(Verify(c, h, 6000, seed), "");
    KLVVIRTUALFREE(c, h);
  }
}

TEST_F(Faults, AFileThatCannotBeReopenedFailsTheLock) {
  short c = Start();
  VHANDLE h = NewBlock(c, 3000, 1);
  DiscardAll();
  const EntryView before = Entry(h);
  platform::debug::FailOpen(FaultTarget::SwapFiles());
  EXPECT_EQ(KLVVIRTUALLOCK(c, h), nullptr);
  const EntryView after = Entry(h);
  EXPECT_EQ(after.flags, before.flags);
  EXPECT_EQ(after.offset, before.offset);
  // Releasing a place of a file that cannot be opened still credits it.
  VHANDLE other = NewBlock(c, 2000, 2);
  platform::debug::ClearFileFaults();
  DiscardAll();
  ASSERT_EQ(Entry(other).offset, 3000u);
  const DWORD room = klvlib::debug::SwapFree(0);
  platform::debug::FailOpen(FaultTarget::SwapFiles());
  KLVVIRTUALFREE(c, other);
  EXPECT_EQ(klvlib::debug::SwapFree(0), room + (5000 - 3002));
  platform::debug::ClearFileFaults();
  EXPECT_EQ(SwapFileLength(0), 5000);  // not cut
  EXPECT_EQ(Verify(c, h, 3000, 1), "");
}

// A flush that fails half-way keeps the records it could not write: they
// are their blocks' only copies.
TEST_F(Faults, AFailedFlushLosesNoRecord) {
  short c = Start();
  std::vector<VHANDLE> small;
  for (uint32_t i = 0; i < 3; ++i) small.push_back(NewBlock(c, 600, 10 + i));
  DiscardAll();
  ASSERT_EQ(StagingRecords(true), 3);
  // Room for the first record's bytes only.
  platform::debug::ShortWritesAfter(FaultTarget::SwapFiles(), 600);
  VHANDLE next = NewBlock(c, 600, 20);
  DiscardAll();  // the flush for it fails: it stays resident
  EXPECT_EQ(Flags(next) & kResidency, VF_GLOBAL | VF_DIRTY);
  EXPECT_EQ(Flags(small[0]) & kResidency, VF_ONDISK);
  EXPECT_EQ(Flags(small[1]) & kResidency, VF_STAGED | VF_DIRTY);
  EXPECT_EQ(Flags(small[2]) & kResidency, VF_STAGED | VF_DIRTY);
  EXPECT_EQ(StagingRecords(true), 2);
  EXPECT_EQ(klvlib::debug::StagingUsed(), 2u * 606);
  // A lock finds a kept record.
  EXPECT_EQ(Verify(c, small[1], 600, 11), "");
  EXPECT_EQ(StagingRecords(true), 1);
  // Once the disk takes bytes again, a later flush writes what is left.
  platform::debug::ClearFileFaults();
  VHANDLE big = NewBlock(c, 1000, 30);
  DiscardAll();
  EXPECT_EQ(Flags(small[2]) & kResidency, VF_ONDISK);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Verify(c, small[i], 600, 10 + i), "") << i;
  EXPECT_EQ(Verify(c, next, 600, 20), "");
  EXPECT_EQ(Verify(c, big, 1000, 30), "");
}

}  // namespace
}  // namespace klvtest
