// Swap files: names, first-fit places, cutting files back, the space
// figures and compaction.
#include <fstream>

#include "klv_fixture.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"

namespace klvtest {
namespace {

using klvlib::debug::AvailSpace;
using klvlib::debug::SwapFree;

constexpr int kDriveC = 3, kDriveD = 4, kDriveE = 5;

class Swap : public KlvTest {
 protected:
  // The drive reports this many free bytes (a small disk, so that its
  // clusters are small); gives the figure the library computes from it.
  static DWORD FakeFree(int drive, uint64_t bytes) {
    platform::debug::SetFakeDiskFree(drive, bytes, std::max<uint64_t>(2 * bytes, 1 << 20));
    DOSDISKFREE f{};
    EXPECT_TRUE(DosGetDiskFree(drive, &f));
    return DWORD(f.availableClusters) * f.sectorsPerCluster * f.bytesPerSector;
  }
  static void Recalc() {
    VIRTRECALCDISKSPACE();
    VIRTTOTALSIZE();
  }
  static std::vector<int> Chain() {
    std::vector<int> order;
    for (int i = 0; i != -1 && order.size() < 100; i = Entry(i).next) order.push_back(i);
    return order;
  }
  static int FileOf(VHANDLE h) {
    EXPECT_TRUE(Flags(h) & VF_ONDISK);
    return (Flags(h) & VF_FILEMASK) >> VF_FILESHIFT;
  }
  static std::string NameOf(const fs::path& p) {
    std::string n = p.filename().string();
    for (char& ch : n) ch = char(std::toupper((unsigned char)ch));
    return n;
  }
};

TEST_F(Swap, FirstFitIntoGaps) {
  const DWORD free = FakeFree(kDriveC, 1 << 20);
  short c = Start();
  VHANDLE a = NewBlock(c, 2000, 1), b = NewBlock(c, 3000, 2), d = NewBlock(c, 2000, 3);
  DiscardAll();
  EXPECT_EQ(Entry(a).offset, 0u);
  EXPECT_EQ(Entry(b).offset, 2000u);
  EXPECT_EQ(Entry(d).offset, 5000u);
  // Each write that extended the file took its size from the file's room.
  EXPECT_EQ(SwapFree(0), free - 7000);

  KLVVIRTUALFREE(c, b);  // leaves a gap of 3000 at 2000
  EXPECT_EQ(SwapFileLength(0), 7000);
  EXPECT_EQ(SwapFree(0), free - 7000);
  VHANDLE e = NewBlock(c, 2500, 4), g = NewBlock(c, 1500, 5), h = NewBlock(c, 400, 6);
  DiscardAll();                       // e, then g: each takes the first place that fits
  EXPECT_EQ(Entry(e).offset, 2000u);  // into the gap, file unchanged
  EXPECT_EQ(Entry(g).offset, 7000u);  // 500 left in the gap is too little
  EXPECT_TRUE(Flags(h) & VF_STAGED);
  EXPECT_EQ(SwapFree(0), free - 7000 - 1500);  // only the extending write counts
  EXPECT_EQ(Chain(), (std::vector<int>{0, a, e, d, g}));
  EXPECT_EQ(Entry(e).prev, a);
  EXPECT_EQ(Entry(d).prev, e);
  for (auto [blk, size, seed] :
       {std::tuple{a, 2000u, 1u}, {d, 2000u, 3u}, {e, 2500u, 4u}, {g, 1500u, 5u}})
    EXPECT_EQ(Verify(c, blk, size, seed), "");
}

TEST_F(Swap, ReleasingTheLastBlockCutsTheFile) {
  const DWORD free = FakeFree(kDriveC, 1 << 20);
  short c = Start();
  VHANDLE a = NewBlock(c, 2000, 1), b = NewBlock(c, 3000, 2);
  DiscardAll();
  ASSERT_EQ(SwapFileLength(0), 5000);
  ASSERT_EQ(SwapFree(0), free - 5000);
  // Cut to the end of the block before plus 2; the file's room grows by the
  // released block's end less that.
  KLVVIRTUALFREE(c, b);
  EXPECT_EQ(SwapFileLength(0), 2002);
  EXPECT_EQ(SwapFree(0), free - 5000 + (5000 - 2002));
  // With only the head left, 2 bytes stay.
  KLVVIRTUALFREE(c, a);
  EXPECT_EQ(SwapFileLength(0), 2);
  EXPECT_EQ(SwapFree(0), free - 5000 + (5000 - 2002) + (2000 - 2));
  EXPECT_EQ(Chain(), (std::vector<int>{0}));
}

TEST_F(Swap, SpaceFigures) {
  const DWORD free = FakeFree(kDriveC, 1 << 20);
  short c = Start();
  VHANDLE a = NewBlock(c, 2000, 1), b = NewBlock(c, 3000, 2), s = NewBlock(c, 500, 3);
  DiscardAll();
  VHANDLE r = NewBlock(c, 4000, 4);  // resident, never stored
  KLVVIRTUALFREE(c, a);
  ASSERT_TRUE(Flags(s) & VF_STAGED);
  Recalc();
  // Free bytes, plus the gap before b, plus the file's tail (none), less
  // the blocks without a place.
  EXPECT_EQ(SwapFree(0), free);
  EXPECT_EQ(AvailSpace(), free + 2000 - 500 - 4000);
  EXPECT_EQ(VIRTTOTALSIZE(), free + 5000);
  EXPECT_EQ(KLVVIRTUALCOMPACT(c, 0), AvailSpace());
  // Allocation takes from the figure and refuses what is not there.
  const DWORD avail = AvailSpace();
  EXPECT_EQ(KLVVIRTUALALLOC(c, 0, avail + 1), 0);
  VHANDLE all = KLVVIRTUALALLOC(c, 0, avail);
  EXPECT_GT(all, 0);
  EXPECT_EQ(AvailSpace(), 0u);
  KLVVIRTUALFREE(c, all);
  EXPECT_EQ(AvailSpace(), avail);
  KLVVIRTUALFREE(c, r);
  KLVVIRTUALFREE(c, b);
  KLVVIRTUALFREE(c, s);
}

TEST_F(Swap, EachDriveCountsOnce) {
  struct Case {
    const char* what;
    bool otherDrive;
  } cases[] = {{"same drive", false}, {"drive D:", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.otherDrive) {
      fs::create_directories(Dir("a"));
      fs::create_directories(Dir("d") / "b");
      ConfigureRaw(DosOf(Dir("a")) + ";D:\\b", "[drives]\r\nD=" + Dir("d").string() + "\r\n");
    } else {
      Configure({"a", "b"});
    }
    const DWORD freeC = FakeFree(kDriveC, 300000);
    const DWORD freeD = FakeFree(kDriveD, 200000);
    short c = Start();
    ASSERT_EQ(klvlib::debug::SwapFileCount(), 2);
    Recalc();
    EXPECT_EQ(SwapFree(0), freeC);
    EXPECT_EQ(SwapFree(1), k.otherDrive ? freeD : 0u);
    EXPECT_EQ(VIRTTOTALSIZE(), freeC + (k.otherDrive ? freeD : 0u));
    if (k.otherDrive) {
      // With C: full, blocks go to the file on D:.
      FakeFree(kDriveC, 0);
      Recalc();
      VHANDLE h = NewBlock(c, 5000, 5);
      DiscardAll();
      EXPECT_EQ(Flags(h) & (VF_ONDISK | VF_FILEMASK), VF_ONDISK | (1 << VF_FILESHIFT));
      EXPECT_EQ(Entry(h).offset, 0u);
      EXPECT_EQ(Entry(h).prev, 1);
      EXPECT_EQ(SwapFileLength(1), 5000);
      EXPECT_EQ(Verify(c, h, 5000, 5), "");
      // A flush of the staging buffer writes each record into its place's
      // file: here the little room left on C:, then the end of file 1.
      KLVVIRTUALFREE(c, h);
      FakeFree(kDriveC, 600);
      Recalc();
      VHANDLE s1 = NewBlock(c, 500, 6), s2 = NewBlock(c, 700, 7), s3 = NewBlock(c, 700, 8);
      DiscardAll();
      VHANDLE s4 = NewBlock(c, 1000, 9);
      DiscardAll();  // s4 does not fit beside them: s1 to s3 are written first
      EXPECT_EQ(FileOf(s1), 0);
      EXPECT_EQ(FileOf(s2), 1);
      EXPECT_EQ(FileOf(s3), 1);
      EXPECT_TRUE(Flags(s4) & VF_STAGED);
      EXPECT_EQ(SwapFileLength(0), 500);
      EXPECT_EQ(Entry(s3).offset, 700u);
      EXPECT_EQ(SwapFileLength(1), 1400);
      for (auto [blk, size, seed] :
           {std::tuple{s1, 500u, 6u}, {s2, 700u, 7u}, {s3, 700u, 8u}, {s4, 1000u, 9u}})
        EXPECT_EQ(Verify(c, blk, size, seed), "");
    }
    LeaveAll();
    platform::debug::ClearFakeDiskFree();
  }
}

// Three drives of nearly 2 GB free are more than a 32-bit count holds: the
// figure stays at its largest instead of wrapping round to a small one.
TEST_F(Swap, HugeDisksDoNotWrapTheFigures) {
  for (const char* d : {"c", "d", "e"}) fs::create_directories(Dir(d));
  ConfigureRaw(DosOf(Dir("c")) + ";D:\\;E:\\",
               "[drives]\r\nD=" + Dir("d").string() + "\r\nE=" + Dir("e").string() + "\r\n");
  for (int drive : {kDriveC, kDriveD, kDriveE})
    platform::debug::SetFakeDiskFree(drive, 2000000000, 2100000000);
  short c = Start();
  ASSERT_EQ(klvlib::debug::SwapFileCount(), 3);
  std::vector<VHANDLE> blocks;
  // Past the recalculation of the 26th allocation, which finds far more
  // than the largest count; the five allocations since took their share.
  for (uint32_t i = 0; i < 30; ++i) blocks.push_back(NewBlock(c, 16384, i));
  EXPECT_EQ(AvailSpace(), 0xFFFFFFFFu - 5 * 16384);
  EXPECT_EQ(VIRTTOTALSIZE(), 0xFFFFFFFFu);
  for (VHANDLE h : blocks) KLVVIRTUALFREE(c, h);
  EXPECT_EQ(AvailSpace(), 0xFFFFFFFFu);
  EXPECT_GT(KLVVIRTUALALLOC(c, 0, 0x80000000u), 0);
}

TEST_F(Swap, NamesFromTheList) {
  struct Case {
    std::vector<std::string> dirs;
    size_t files;
  } cases[] = {
      {{"one", "two"}, 2},
      {{"d1", "d2", "d3", "d4", "d5"}, 4},
  };
  for (const Case& k : cases) {
    Configure(k.dirs);
    Start();
    auto found = SwapFilesOnDisk();
    ASSERT_EQ(found.size(), k.files);
    for (size_t i = 0; i < k.files; ++i) {
      SCOPED_TRACE(k.dirs[i]);
      auto host = platform::DosToHost(klvlib::debug::SwapFilePath(int(i)));
      ASSERT_TRUE(host);
      EXPECT_EQ(fs::path(*host).parent_path(), Dir(k.dirs[i]));
      EXPECT_EQ(NameOf(*host), "~VME0001.TMP");
    }
    LeaveAll();
    EXPECT_TRUE(SwapFilesOnDisk().empty());
  }
}

TEST_F(Swap, EmptyListEntriesNameNothing) {
  fs::create_directories(Dir("x"));
  fs::create_directories(Dir("y"));
  ConfigureRaw(DosOf(Dir("x")) + ";;" + DosOf(Dir("y")) + "\\;");
  Start();
  ASSERT_EQ(klvlib::debug::SwapFileCount(), 2);
  EXPECT_EQ(fs::path(*platform::DosToHost(klvlib::debug::SwapFilePath(1))).parent_path(), Dir("y"));
}

TEST_F(Swap, WithoutAListOneFileAmongTheTemporaryFiles) {
  Start();
  ASSERT_EQ(klvlib::debug::SwapFileCount(), 1);
  auto found = SwapFilesOnDisk();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].parent_path(), Dir("tmp"));
  EXPECT_EQ(NameOf(found[0]).rfind("~VME", 0), 0u);
}

// Another running system's swap file in the same directory is left alone.
TEST_F(Swap, AnExistingSwapFileIsNotTruncated) {
  Configure({"shared"});
  { std::ofstream(Dir("shared") / "~vme0001.tmp") << "someone else's"; }
  Start();
  EXPECT_EQ(NameOf(*platform::DosToHost(klvlib::debug::SwapFilePath(0))), "~VME0002.TMP");
  LeaveAll();
  std::ifstream other(Dir("shared") / "~vme0001.tmp");
  std::string content;
  std::getline(other, content);
  EXPECT_EQ(content, "someone else's");
  fs::remove(Dir("shared") / "~vme0001.tmp");
}

TEST_F(Swap, CompactionMovesOnlyTheCallersBlocks) {
  FakeFree(kDriveC, 10000);
  short mine = Start(0x1111), theirs = Start(0x2222);
  VHANDLE a1 = NewBlock(mine, 3000, 1), b1 = NewBlock(theirs, 2000, 2),
          a2 = NewBlock(mine, 3000, 3);
  DiscardAll();
  ASSERT_EQ(Chain(), (std::vector<int>{0, a1, b1, a2}));
  const DWORD room = SwapFree(0);
  ASSERT_LT(room, 2500u);

  // A size that fits somewhere is answered at once; nothing moves.
  EXPECT_EQ(KLVVIRTUALCOMPACT(mine, room), room);
  EXPECT_EQ(Chain(), (std::vector<int>{0, a1, b1, a2}));

  const DWORD largest = KLVVIRTUALCOMPACT(mine, 2500);
  EXPECT_EQ(Flags(a1) & (VF_GLOBAL | VF_DIRTY | VF_ONDISK), VF_GLOBAL | VF_DIRTY);
  EXPECT_EQ(Flags(a2) & (VF_GLOBAL | VF_DIRTY | VF_ONDISK), VF_GLOBAL | VF_DIRTY);
  EXPECT_EQ(Chain(), (std::vector<int>{0, b1}));
  EXPECT_EQ(Entry(b1).offset, 3000u);
  EXPECT_EQ(largest, SwapFree(0));
  EXPECT_EQ(largest, room + (8000 - 5002));  // a2's release cut the file
  // The next discards place them first fit from the start.
  DiscardAll();
  EXPECT_EQ(Entry(a1).offset, 0u);
  EXPECT_EQ(Entry(a2).offset, 5000u);
  EXPECT_EQ(Verify(mine, a1, 3000, 1), "");
  EXPECT_EQ(Verify(theirs, b1, 2000, 2), "");
  EXPECT_EQ(Verify(mine, a2, 3000, 3), "");
}

}  // namespace
}  // namespace klvtest
