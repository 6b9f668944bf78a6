// Changing a block's size: the content up to the smaller size survives,
// wherever the block was, and the entry and the space figures follow.
#include "klv_fixture.h"
#include "platform/kernel_debug.h"

namespace klvtest {
namespace {

using klvlib::debug::AvailSpace;

class Realloc : public KlvTest {};

constexpr WORD kResidency = VF_GLOBAL | VF_ONDISK | VF_STAGED | VF_DIRTY;

TEST_F(Realloc, FromEveryState) {
  struct Case {
    const char* what;
    DWORD size;
    void (*prepare)(short c, VHANDLE h);
  } states[] = {
      {"resident", 3000, [](short, VHANDLE) {}},
      {"swapped", 3000, [](short, VHANDLE) { DiscardAll(); }},
      {"staged", 700, [](short, VHANDLE) { DiscardAll(); }},
      {"resident with a clean place", 3000,
       [](short c, VHANDLE h) {
         DiscardAll();
         KLVVIRTUALLOCK(c, h);
         KLVVIRTUALUNLOCK(c, h);
       }},
  };
  short c = Start();
  uint32_t seed = 0;
  for (const Case& k : states) {
    for (double factor : {2.0, 0.5}) {
      const DWORD newSize = DWORD(k.size * factor);
      SCOPED_TRACE(std::string(k.what) + (factor > 1 ? ", growing" : ", shrinking"));
      VHANDLE h = NewBlock(c, k.size, ++seed);
      k.prepare(c, h);
      const bool hadPlace = Flags(h) & VF_ONDISK;
      const DWORD offset = Entry(h).offset;
      const DWORD avail = AvailSpace();
      ASSERT_EQ(KLVVIRTUALREALLOC(c, h, newSize, 0), h);
      EXPECT_EQ(KLVVIRTUALSIZE(c, h), newSize);
      EXPECT_EQ(AvailSpace(), avail + k.size - newSize);
      const WORD f = Flags(h);
      EXPECT_TRUE(f & VF_GLOBAL);
      EXPECT_FALSE(f & VF_STAGED);
      EXPECT_EQ(GlobalSize(HANDLE(Entry(h).memory)), newSize);
      EXPECT_EQ(GlobalFlags(HANDLE(Entry(h).memory)) & GMEM_LOCKCOUNT, 0);
      if (factor > 1) {
        // The stored copy is too short: gone, and the memory must be written.
        EXPECT_FALSE(f & VF_ONDISK);
        EXPECT_TRUE(f & VF_DIRTY);
      } else if (hadPlace) {
        EXPECT_TRUE(f & VF_ONDISK);
        EXPECT_EQ(Entry(h).offset, offset);
      }
      // Whatever goes out and comes back keeps the bytes both sizes share.
      DiscardAll();
      LPSTR p = KLVVIRTUALLOCK(c, h);
      EXPECT_EQ(Compare(p, std::min(k.size, newSize), seed), "");
      KLVVIRTUALUNLOCK(c, h);
      KLVVIRTUALFREE(c, h);
    }
  }
}

TEST_F(Realloc, FlagsAndLimits) {
  struct Case {
    DWORD size;
    WORD flags;
  } cases[] = {{1000, VA_WRITEONLOCK}, {1000, 0}, {1200, VA_WRITEONLOCK}};
  platform::debug::SetFakeDiskFree(3, 100000, 1 << 30);
  short c = Start();
  VHANDLE h = NewBlock(c, 1000, 1);
  for (const Case& k : cases) {
    EXPECT_EQ(KLVVIRTUALREALLOC(c, h, k.size, k.flags), h);
    EXPECT_EQ(bool(Flags(h) & VF_WRITEONLOCK), bool(k.flags & VA_WRITEONLOCK));
  }
  // Growth beyond the available space is refused, as an allocation is.
  const DWORD avail = AvailSpace();
  EXPECT_EQ(KLVVIRTUALREALLOC(c, h, 1200 + avail + 1, 0), 0);
  EXPECT_EQ(KLVVIRTUALSIZE(c, h), 1200u);
  EXPECT_EQ(AvailSpace(), avail);
  // No memory for the new size: refused, the block as it was.
  platform::debug::SetGlobalBudget(platform::debug::GlobalBytesInUse() + 100);
  EXPECT_EQ(KLVVIRTUALREALLOC(c, h, 5000, 0), 0);
  platform::debug::SetGlobalBudget(0);
  EXPECT_EQ(KLVVIRTUALSIZE(c, h), 1200u);
  EXPECT_EQ(Flags(h) & kResidency, VF_GLOBAL | VF_DIRTY);
  EXPECT_EQ(Verify(c, h, 1000, 1), "");
}

TEST_F(Realloc, ToNothingDropsEveryCopy) {
  short c = Start();
  VHANDLE staged = NewBlock(c, 500, 1), swapped = NewBlock(c, 3000, 2),
          resident = NewBlock(c, 3000, 3);
  DiscardAll();
  ASSERT_EQ(Flags(resident) & VF_ONDISK, VF_ONDISK);
  ASSERT_EQ(Entry(resident).offset, 3000u);
  EXPECT_EQ(Verify(c, resident, 3000, 3), "");
  const DWORD avail = AvailSpace();
  for (VHANDLE h : {staged, swapped, resident}) {
    SCOPED_TRACE(h);
    ASSERT_EQ(KLVVIRTUALREALLOC(c, h, 0, 0), h);
    EXPECT_EQ(Flags(h) & (kResidency | VF_EMS), 0);
    EXPECT_EQ(Entry(h).memory, 0);
    EXPECT_EQ(KLVVIRTUALSIZE(c, h), 0u);
  }
  EXPECT_EQ(AvailSpace(), avail + 6500);
  EXPECT_EQ(klvlib::debug::StagingRecords(true), 0);
  EXPECT_EQ(SwapFileLength(0), 2);  // both places released
  // It can grow again, as new content.
  ASSERT_EQ(KLVVIRTUALREALLOC(c, swapped, 100, 0), swapped);
  LPSTR p = KLVVIRTUALLOCK(c, swapped);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(Flags(swapped) & kResidency, VF_GLOBAL | VF_DIRTY);
  KLVVIRTUALUNLOCK(c, swapped);
}

}  // namespace
}  // namespace klvtest
