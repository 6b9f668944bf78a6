// The expanded-memory store on the platform's emulated manager: when there
// is one and how large, which blocks go there, the four frame windows, pages
// written to the swap files and taken back, growth and shrinking, and every
// failure on the way.
#include <cstring>

#include "klv_fixture.h"
#include "platform/kernel_debug.h"

namespace klvtest {
namespace {

using klvlib::debug::EmsFrameView;
using klvlib::debug::EmsPageView;

class Ems : public KlvTest {
 protected:
  void TearDown() override {
    KlvTest::TearDown();
    EXPECT_EQ(ManagerHandles(), 0) << "the store's handle outlived the library";
    platform::debug::ClearExpandedMemoryFaults();
  }
  // A manager of this many pages and version; [klvlib] MaxEMS in KB when
  // given (an empty string leaves the key out).
  void UseManager(int pages, BYTE version = 0x40, const std::string& maxEms = "") {
    platform::debug::SetExpandedMemory(pages, version);
    // (In the [KLVLIB] section that names the swap folder: the section's
    // name in either letter case is one section.)
    Configure({"swap"}, maxEms.empty() ? "" : "MaxEMS=" + maxEms + "\r\n");
  }
  static int ManagerHandles() {
    DOSREGS r{};
    r.ax = 0x4B00;
    DosInterrupt(0x67, &r);
    return HIBYTE(r.ax) ? -1 : r.bx;
  }
  static WORD Page(VHANDLE h) { return (Flags(h) & VF_EMS) ? Entry(h).memory : 0; }
  static EmsFrameView Frame(int w) {
    EmsFrameView f{};
    EXPECT_TRUE(klvlib::debug::EmsFrame(w, &f));
    return f;
  }
  static int FramesHeld() {
    int n = 0;
    for (int w = 0; w < 4; ++w) n += Frame(w).useCount > 0;
    return n;
  }
};

TEST_F(Ems, WhenThereIsAStoreAndHowLarge) {
  struct Case {
    const char* what;
    int pages;  // 0: no manager
    BYTE version;
    const char* maxEms;
    WORD maxPages, firstPages;  // maxPages 0: no store
  } cases[] = {
      {"no manager", 0, 0x40, "", 0, 0},
      {"a manager older than 3.2", 64, 0x30, "", 0, 0},
      {"MaxEMS 100 KB: seven pages, one to start with", 64, 0x40, "100", 7, 1},
      {"MaxEMS 0: 4096 KB, but no more than the manager has", 64, 0x40, "0", 64, 1},
      {"no MaxEMS", 512, 0x40, "", 256, 1},
      {"MaxEMS beyond the manager's pages", 20, 0x40, "1000", 20, 1},
      {"version 3.2 takes all it may use at once", 64, 0x32, "64", 4, 4},
      {"version 3.2 within what is unallocated", 3, 0x32, "64", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseManager(c.pages, c.version, c.maxEms);
    const short client = Start();
    const auto store = klvlib::debug::Ems();
    EXPECT_EQ(store.handle != 0, c.maxPages != 0);
    if (store.handle) {
      EXPECT_EQ(store.maxPages, c.maxPages);
    }
    EXPECT_EQ(store.pageCount, c.firstPages);
    EXPECT_EQ(store.frameCount, c.maxPages ? 4 : 0);
    EXPECT_EQ(ManagerHandles(), c.maxPages ? 1 : (c.pages ? 0 : -1));
    const VHANDLE h = NewBlock(client, 12000, 1);
    EXPECT_EQ(Flags(h) & (VF_EMS | VF_GLOBAL), c.maxPages ? VF_EMS : VF_GLOBAL);
    LeaveAll();
  }
}

TEST_F(Ems, NoPagesLeftAtTheStartMeansNoStore) {
  UseManager(8);
  DOSREGS r{};
  r.ax = 0x4300;
  r.bx = 8;  // another program has them all
  DosInterrupt(0x67, &r);
  ASSERT_EQ(HIBYTE(r.ax), 0);
  const WORD other = r.dx;
  const short client = Start();
  EXPECT_EQ(klvlib::debug::Ems().handle, 0);
  EXPECT_EQ(Flags(NewBlock(client, 9000, 2)) & VF_GLOBAL, VF_GLOBAL);
  LeaveAll();
  r = DOSREGS{};
  r.ax = 0x4500;
  r.dx = other;
  DosInterrupt(0x67, &r);
}

// A manager that fails one of the calls of the start: no store.
TEST_F(Ems, AManagerThatFailsAtTheStartGivesNoStore) {
  for (BYTE function : {0x40, 0x42, 0x43, 0x46}) {
    SCOPED_TRACE(function);
    UseManager(64);
    platform::debug::RefuseExpandedMemoryFunction(function);
    const short client = Start();
    EXPECT_EQ(klvlib::debug::Ems().handle, 0);
    EXPECT_EQ(Flags(NewBlock(client, 9000, 3)) & VF_GLOBAL, VF_GLOBAL);
    LeaveAll();
    platform::debug::ClearExpandedMemoryFaults();
  }
}

// A page that cannot be mapped fails the lock and goes back.
TEST_F(Ems, AMappingThatFailsFailsTheLock) {
  UseManager(64);
  const short client = Start();
  const VHANDLE a = NewBlock(client, 9000, 4);
  const VHANDLE b = KLVVIRTUALALLOC(client, 0, 9000);
  platform::debug::RefuseExpandedMemoryFunction(0x44);
  EXPECT_EQ(KLVVIRTUALLOCK(client, b), nullptr);
  EXPECT_EQ(Flags(b) & (VF_EMS | VF_GLOBAL), 0);
  EXPECT_EQ(KLVVIRTUALLOCK(client, a), nullptr) << "a's page is not in a window any more";
  EXPECT_EQ(FramesHeld(), 0);
  EmsPageView page{};
  ASSERT_TRUE(klvlib::debug::EmsPage(1, &page));
  EXPECT_TRUE(page.inUse);
  EXPECT_EQ(page.owner, a);
  platform::debug::ClearExpandedMemoryFaults();
  EXPECT_EQ(Verify(client, a, 9000, 4), "");
}

TEST_F(Ems, BlocksOfEightUpToBelowSixteenKilobytesGoThere) {
  UseManager(64);
  const short client = Start();
  struct Case {
    DWORD size;
    WORD where;
  } cases[] = {{1024, VF_GLOBAL}, {8191, VF_GLOBAL},  {8192, VF_EMS},    {12345, VF_EMS},
               {16383, VF_EMS},   {16384, VF_GLOBAL}, {40000, VF_GLOBAL}};
  uint32_t seed = 10;
  for (const Case& c : cases) {
    const VHANDLE h = NewBlock(client, c.size, ++seed);
    EXPECT_EQ(Flags(h) & (VF_EMS | VF_GLOBAL), c.where) << c.size;
    EXPECT_EQ(Verify(client, h, c.size, seed), "") << c.size;
  }
  // The second page request grew the store by seven pages.
  EXPECT_EQ(klvlib::debug::Ems().pageCount, 8);
  // Expanded memory is not the system's to discard.
  DiscardAll();
  seed = 10;
  for (const Case& c : cases) {
    ++seed;
    const VHANDLE h = VHANDLE(klvlib::debug::SwapFileCount() + (&c - cases));
    EXPECT_EQ(Flags(h) & VF_EMS, c.where == VF_EMS ? VF_EMS : 0) << c.size;
    EXPECT_EQ(Verify(client, h, c.size, seed), "") << c.size;
  }
}

TEST_F(Ems, FourWindowsHoldFourBlocks) {
  UseManager(64);
  const short client = Start();
  VHANDLE h[6];
  for (int i = 0; i < 6; ++i) h[i] = NewBlock(client, 10000, 20 + i);
  LPSTR at[4];
  for (int i = 0; i < 4; ++i) {
    at[i] = KLVVIRTUALLOCK(client, h[i]);
    ASSERT_NE(at[i], nullptr);
  }
  EXPECT_EQ(FramesHeld(), 4);
  // A fifth block finds no window; its entry stays as it was.
  const EntryView before = Entry(h[4]);
  EXPECT_EQ(KLVVIRTUALLOCK(client, h[4]), nullptr);
  EXPECT_EQ(Entry(h[4]).flags, before.flags);
  EXPECT_EQ(Entry(h[4]).memory, before.memory);
  // A second lock of a held block is its window again, with no manager call.
  platform::debug::ResetExpandedMemoryCalls();
  EXPECT_EQ(KLVVIRTUALLOCK(client, h[2]), at[2]);
  EXPECT_EQ(platform::debug::ExpandedMemoryCalls(), 0u);
  KLVVIRTUALUNLOCK(client, h[2]);
  EXPECT_EQ(FramesHeld(), 4) << "one lock of it is still on";

  KLVVIRTUALUNLOCK(client, h[1]);
  LPSTR fifth = KLVVIRTUALLOCK(client, h[4]);
  EXPECT_EQ(Compare(fifth, 10000, 24), "");
  EXPECT_EQ(fifth, at[1]) << "the window that came free";
  EXPECT_EQ(Compare(at[0], 10000, 20), "") << "the other windows still show their pages";
  EXPECT_EQ(Compare(at[3], 10000, 23), "");
  // A block freed while locked gives its window back.
  KLVVIRTUALFREE(client, h[0]);
  EXPECT_EQ(FramesHeld(), 3);
  EXPECT_EQ(Verify(client, h[5], 10000, 25), "");
  KLVVIRTUALUNLOCK(client, h[2]);
  KLVVIRTUALUNLOCK(client, h[3]);
  KLVVIRTUALUNLOCK(client, h[4]);
  EXPECT_EQ(FramesHeld(), 0);
}

// A store of two pages (version 3.2 keeps its size): a third block sends the
// least recently used page's block to the swap file, and it comes back.
TEST_F(Ems, PagesGoToTheSwapFilesAndComeBack) {
  UseManager(64, 0x32, "32");
  const short client = Start();
  ASSERT_EQ(klvlib::debug::Ems().pageCount, 2);
  const VHANDLE a = NewBlock(client, 9000, 31);
  const VHANDLE b = NewBlock(client, 16000, 32);
  EXPECT_EQ(Page(a), 1);
  EXPECT_EQ(Page(b), 2);
  const VHANDLE c = NewBlock(client, 12000, 33);
  EXPECT_EQ(Page(c), 1) << "a's page, the least recently used";
  EntryView ea = Entry(a);
  EXPECT_EQ(ea.flags & (VF_EMS | VF_GLOBAL | VF_ONDISK | VF_DIRTY), VF_ONDISK);
  EXPECT_EQ(ea.memory, 0);
  EXPECT_GE(SwapFileLength(0), 9000);

  // a comes back, now b's page is the oldest and goes.
  EXPECT_EQ(Verify(client, a, 9000, 31), "");
  EXPECT_EQ(Page(a), 2);
  EXPECT_EQ(Flags(b) & (VF_EMS | VF_ONDISK), VF_ONDISK);
  EXPECT_EQ(Flags(a) & (VF_ONDISK | VF_DIRTY), VF_ONDISK) << "clean, its place still valid";
  // With no page free, a lock makes room by sending up to five of the
  // oldest pages away: here a (clean: it leaves without a write, its copy
  // staying where it was) and c (dirty: written after b).
  const int64_t length = SwapFileLength(0);
  ea = Entry(a);
  EXPECT_EQ(Verify(client, b, 16000, 32), "");
  EXPECT_EQ(Flags(a) & (VF_EMS | VF_ONDISK), VF_ONDISK);
  EXPECT_EQ(Flags(c) & (VF_EMS | VF_ONDISK), VF_ONDISK);
  EXPECT_EQ(Entry(a).offset, ea.offset);
  EXPECT_EQ(SwapFileLength(0), length + 12000);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Verify(client, a, 9000, 31), "");
    EXPECT_EQ(Verify(client, b, 16000, 32), "");
    EXPECT_EQ(Verify(client, c, 12000, 33), "");
  }
  // Changed in its page, it is written again when it leaves.
  LPSTR p = KLVVIRTUALLOCK(client, a);
  ASSERT_NE(p, nullptr);
  Fill(p, 9000, 34);
  KLVVIRTUALDIRTY(client, a, 1);
  EXPECT_EQ(Flags(a) & VF_ONDISK, 0) << "the stored copy is out of date";
  KLVVIRTUALUNLOCK(client, a);
  EXPECT_EQ(Verify(client, b, 16000, 32), "");
  EXPECT_EQ(Verify(client, c, 12000, 33), "");
  EXPECT_EQ(Verify(client, a, 9000, 34), "");
}

TEST_F(Ems, HeldPagesStayAndTheBlockGoesToGlobalMemory) {
  UseManager(64, 0x32, "32");
  const short client = Start();
  const VHANDLE a = NewBlock(client, 9000, 41);
  const VHANDLE b = NewBlock(client, 9000, 42);
  LPSTR pa = KLVVIRTUALLOCK(client, a);
  LPSTR pb = KLVVIRTUALLOCK(client, b);
  ASSERT_TRUE(pa && pb);
  const VHANDLE c = NewBlock(client, 9000, 43);
  EXPECT_EQ(Flags(c) & (VF_EMS | VF_GLOBAL), VF_GLOBAL);
  EXPECT_EQ(Page(a), 1);
  EXPECT_EQ(Page(b), 2);
  KLVVIRTUALUNLOCK(client, a);
  KLVVIRTUALUNLOCK(client, b);
  EXPECT_EQ(Verify(client, a, 9000, 41), "");
  EXPECT_EQ(Verify(client, c, 9000, 43), "");
}

TEST_F(Ems, AFailedWriteKeepsThePageAndTheBlock) {
  UseManager(64, 0x32, "32");
  const short client = Start();
  const VHANDLE a = NewBlock(client, 9000, 51);
  const VHANDLE b = NewBlock(client, 9000, 52);
  platform::debug::FailWrites(platform::debug::FaultTarget::SwapFiles());
  const VHANDLE c = NewBlock(client, 9000, 53);
  EXPECT_EQ(Flags(c) & (VF_EMS | VF_GLOBAL), VF_GLOBAL);
  EXPECT_EQ(Flags(a) & (VF_EMS | VF_DIRTY | VF_ONDISK), VF_EMS | VF_DIRTY);
  EXPECT_EQ(Page(a), 1);
  EXPECT_EQ(Verify(client, a, 9000, 51), "");
  EXPECT_EQ(Verify(client, b, 9000, 52), "");
  platform::debug::ClearFileFaults();
  KLVVIRTUALFREE(client, c);
  const VHANDLE d = NewBlock(client, 9000, 54);
  EXPECT_NE(Page(d), 0) << "with the disk back, a page is written out for it";
  for (auto [h, seed] : {std::pair{a, 51u}, {b, 52u}, {d, 54u}})
    EXPECT_EQ(Verify(client, h, 9000, seed), "");
}

TEST_F(Ems, TheStoreGrowsAndShrinksBySevenPages) {
  UseManager(64);
  const short client = Start();
  std::vector<VHANDLE> blocks;
  for (int i = 0; i < 9; ++i) blocks.push_back(NewBlock(client, 8192, 60 + i));
  EXPECT_EQ(klvlib::debug::Ems().pageCount, 15);  // 1, 8, 15
  // Seven free pages above the highest in use: back to that page.
  for (int i = 8; i >= 2; --i) KLVVIRTUALFREE(client, blocks[size_t(i)]);
  EXPECT_EQ(klvlib::debug::Ems().pageCount, 8) << "page 9 freed the seven above page 8";
  KLVVIRTUALFREE(client, blocks[1]);
  EXPECT_EQ(klvlib::debug::Ems().pageCount, 1);
  EXPECT_EQ(Verify(client, blocks[0], 8192, 60), "");
  // Freeing every page of a store of seven or more leaves one allocated.
  for (int i = 1; i < 8; ++i) blocks[size_t(i)] = NewBlock(client, 8192, 70 + i);
  EXPECT_EQ(klvlib::debug::Ems().pageCount, 8);
  for (int i = 0; i < 8; ++i) KLVVIRTUALFREE(client, blocks[size_t(i)]);
  EXPECT_EQ(klvlib::debug::Ems().pageCount, 1);
  DOSREGS r{};
  r.ax = 0x4C00;
  r.dx = klvlib::debug::Ems().handle;
  DosInterrupt(0x67, &r);
  EXPECT_EQ(r.bx, 1);
}

TEST_F(Ems, RefusedGrowthKeepsTheStoreAsItWas) {
  UseManager(64);
  const short client = Start();
  platform::debug::RefuseExpandedMemoryFunction(0x51);
  const VHANDLE a = NewBlock(client, 9000, 81);
  const VHANDLE b = NewBlock(client, 9000, 82);
  EXPECT_EQ(klvlib::debug::Ems().pageCount, 1);
  EXPECT_EQ(Page(b), 1) << "a went to the swap file instead";
  EXPECT_EQ(Flags(a) & (VF_EMS | VF_ONDISK), VF_ONDISK);
  EXPECT_EQ(Verify(client, a, 9000, 81), "");
  EXPECT_EQ(Verify(client, b, 9000, 82), "");
}

TEST_F(Ems, OtherOperationsOnABlockInAPage) {
  UseManager(64);
  const short client = Start();
  // Every lock dirties a write-on-lock block; marked clean it leaves its
  // page without a write.
  const VHANDLE w = NewBlock(client, 9000, 91, VA_WRITEONLOCK);
  ASSERT_EQ(Page(w), 1);
  EXPECT_EQ(Verify(client, w, 9000, 91), "");
  EXPECT_EQ(Flags(w) & VF_DIRTY, VF_DIRTY);
  // A reallocation moves it to global memory, content and all.
  const VHANDLE r = NewBlock(client, 10000, 92);
  ASSERT_NE(Page(r), 0);
  ASSERT_EQ(KLVVIRTUALREALLOC(client, r, 20000, 0), r);
  EXPECT_EQ(Flags(r) & (VF_EMS | VF_GLOBAL), VF_GLOBAL);
  LPSTR p = KLVVIRTUALLOCK(client, r);
  EXPECT_EQ(Compare(p, 10000, 92), "");
  KLVVIRTUALUNLOCK(client, r);
  // An explicit discard leaves expanded memory alone.
  KLVVIRTUALDISCARD(client, w);
  EXPECT_EQ(Page(w), 1);
  // The last client's leaving frees the pages and the handle.
  const VHANDLE x = NewBlock(client, 12000, 93);
  EXPECT_NE(Page(x), 0);
  KLVVIRTUALEXIT(client);
  EXPECT_EQ(klvlib::debug::Ems().handle, 0);
  EXPECT_EQ(ManagerHandles(), 0);
}

}  // namespace
}  // namespace klvtest
