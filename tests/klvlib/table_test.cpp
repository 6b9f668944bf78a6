// The handle table: lowest free index, growth and shrinking in steps of 16,
// the 4095-entry limit, refused handles, the allocation counter.
#include "klv_fixture.h"
#include "platform/kernel_debug.h"

namespace klvtest {
namespace {

using klvlib::debug::Capacity;
using klvlib::debug::EntriesInUse;

class Table : public KlvTest {};

TEST_F(Table, LowestFreeIndexAndNewEntries) {
  short c = Start();
  VHANDLE a = KLVVIRTUALALLOC(c, 0, 100);
  VHANDLE b = KLVVIRTUALALLOC(c, VA_WRITEONLOCK, 200);
  VHANDLE d = KLVVIRTUALALLOC(c, 0xFFFE, 300);  // only bit 0 counts
  EXPECT_EQ(a, 1);                              // entry 0 is the head of the swap file
  EXPECT_EQ(b, 2);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(Flags(a), VF_INUSE);
  EXPECT_EQ(Flags(b), VF_INUSE | VF_WRITEONLOCK);
  EXPECT_EQ(Flags(d), VF_INUSE);
  EXPECT_EQ(Entry(b).size, 200u);
  EXPECT_EQ(Entry(b).memory, 0);
  EXPECT_EQ(KLVVIRTUALSIZE(c, b), 200u);
  KLVVIRTUALFREE(c, a);
  EXPECT_EQ(KLVVIRTUALALLOC(c, 0, 5), a);
  EXPECT_EQ(KLVVIRTUALALLOC(c, 0, 5), 4);
}

TEST_F(Table, GrowsAndShrinksInStepsOfSixteen) {
  short c = Start();
  for (int i = 1; i <= 15; ++i) ASSERT_EQ(KLVVIRTUALALLOC(c, 0, 1), i);
  EXPECT_EQ(Capacity(), 16);
  EXPECT_EQ(KLVVIRTUALALLOC(c, 0, 1), 16);  // the 17th entry grows the table
  EXPECT_EQ(Capacity(), 32);
  for (int i = 17; i <= 40; ++i) ASSERT_EQ(KLVVIRTUALALLOC(c, 0, 1), i);
  EXPECT_EQ(Capacity(), 48);
  EXPECT_EQ(EntriesInUse(), 41);

  // Freeing from the top: the table shrinks once 16 entries past the last
  // one in use are free, to the last in use plus one (at least 16).
  std::vector<std::pair<int, int>> capacityAfterFreeing;
  for (int i = 40; i >= 1; --i) {
    KLVVIRTUALFREE(c, VHANDLE(i));
    if (capacityAfterFreeing.empty() || capacityAfterFreeing.back().second != Capacity())
      capacityAfterFreeing.push_back({i, Capacity()});
  }
  const std::vector<std::pair<int, int>> expected = {{40, 48}, {31, 31}, {14, 16}};
  EXPECT_EQ(capacityAfterFreeing, expected);
  EXPECT_EQ(EntriesInUse(), 1);
}

TEST_F(Table, AHoleBelowKeepsTheTable) {
  short c = Start();
  for (int i = 1; i <= 40; ++i) ASSERT_EQ(KLVVIRTUALALLOC(c, 0, 1), i);
  // Only entry 40 stays: nothing above it is free enough to give back.
  for (int i = 1; i <= 39; ++i) KLVVIRTUALFREE(c, VHANDLE(i));
  EXPECT_EQ(Capacity(), 48);
  EXPECT_EQ(KLVVIRTUALALLOC(c, 0, 1), 1);
}

TEST_F(Table, AtMost4095EntriesInUse) {
  short c = Start();
  platform::debug::ResetMessageBeeps();
  int made = 0;
  while (KLVVIRTUALALLOC(c, 0, 1) > 0) ++made;
  EXPECT_EQ(made, 4094);  // plus the head
  EXPECT_EQ(EntriesInUse(), 4095);
  EXPECT_EQ(platform::debug::MessageBeeps().count, 0u);
  KLVVIRTUALFREE(c, 2000);
  EXPECT_EQ(KLVVIRTUALALLOC(c, 0, 1), 2000);
}

TEST_F(Table, ATableThatCannotGrowBeeps) {
  short c = Start();
  for (int i = 1; i <= 15; ++i) ASSERT_GT(KLVVIRTUALALLOC(c, 0, 1), 0);
  // Not even compaction makes room for a larger table.
  platform::debug::SetGlobalBudget(platform::debug::GlobalBytesInUse() + 100);
  platform::debug::ResetMessageBeeps();
  EXPECT_EQ(KLVVIRTUALALLOC(c, 0, 1), 0);
  EXPECT_EQ(platform::debug::MessageBeeps().count, 1u);
  EXPECT_EQ(platform::debug::MessageBeeps().lastType, 0);
  EXPECT_EQ(Capacity(), 16);
  platform::debug::SetGlobalBudget(0);
  EXPECT_EQ(KLVVIRTUALALLOC(c, 0, 1), 16);
}

// Every operation refuses handles that are 0, negative, heads, beyond the
// table, free, or another client's, and client numbers outside 0-14.
TEST_F(Table, RefusedHandles) {
  Configure({"a", "b", "c"});
  short mine = Start(0x1111);
  short other = Start(0x2222);
  VHANDLE theirs = NewBlock(other, 50, 9);
  VHANDLE freed = KLVVIRTUALALLOC(mine, 0, 50);
  KLVVIRTUALFREE(mine, freed);
  const VHANDLE own = NewBlock(mine, 50, 8);
  ASSERT_EQ(theirs, 3);
  ASSERT_EQ(own, 4);

  struct Case {
    short client;
    VHANDLE handle;
    const char* what;
  } cases[] = {
      {mine, 0, "zero"},         {mine, -1, "negative"},       {mine, 1, "head of file 1"},
      {mine, 2, "head of 2"},    {mine, 16, "past the table"}, {mine, 5, "free entry"},
      {mine, theirs, "other's"}, {15, 1, "head client"},       {-1, own, "no client"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const EntryView before = k.handle >= 0 && k.handle < 16 ? Entry(k.handle) : EntryView{};
    EXPECT_EQ(KLVVIRTUALLOCK(k.client, k.handle), nullptr);
    EXPECT_EQ(KLVVIRTUALSIZE(k.client, k.handle), 0u);
    EXPECT_EQ(KLVVIRTUALREALLOC(k.client, k.handle, 10, 0), 0);
    KLVVIRTUALUNLOCK(k.client, k.handle);
    KLVVIRTUALDIRTY(k.client, k.handle, 0);
    KLVVIRTUALDISCARD(k.client, k.handle);
    KLVVIRTUALFREE(k.client, k.handle);
    if (k.handle >= 0 && k.handle < 16) {
      const EntryView after = Entry(k.handle);
      EXPECT_EQ(after.flags, before.flags);
      EXPECT_EQ(after.size, before.size);
      EXPECT_EQ(after.next, before.next);
    }
  }
  EXPECT_EQ(Verify(other, theirs, 50, 9), "");
  EXPECT_EQ(Verify(mine, own, 50, 8), "");
  EXPECT_EQ(Entry(0).next, 1);  // the heads are still chained
  EXPECT_EQ(Entry(1).next, 2);
}

TEST_F(Table, EveryTwentySixthAllocationRecalculates) {
  short c = Start();
  const DWORD base = klvlib::debug::RecalcCount();
  std::vector<int> recalculatedAt;
  for (int n = 1; n <= 60; ++n) {
    const DWORD before = klvlib::debug::RecalcCount();
    ASSERT_GT(KLVVIRTUALALLOC(c, 0, 1), 0);
    if (klvlib::debug::RecalcCount() != before) recalculatedAt.push_back(n);
  }
  // The first measures the disks (due since start-up), then every 26th.
  EXPECT_EQ(recalculatedAt, (std::vector<int>{1, 26, 52}));
  EXPECT_EQ(klvlib::debug::RecalcCount() - base, 3u);
  // VIRTRECALCDISKSPACE makes the next one due.
  VIRTRECALCDISKSPACE();
  EXPECT_TRUE(klvlib::debug::RecalcPending());
  ASSERT_GT(KLVVIRTUALALLOC(c, 0, 1), 0);
  EXPECT_FALSE(klvlib::debug::RecalcPending());
  EXPECT_EQ(klvlib::debug::RecalcCount() - base, 4u);
}

}  // namespace
}  // namespace klvtest
