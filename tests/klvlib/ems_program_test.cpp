// Limnar itself with the expanded-memory manager on, under a memory budget
// far below its picture: the bands live in pages, in the swap files and in
// global memory by turns while the user scrolls and paints, and the picture
// saved and read back has every pixel it should.
#include <algorithm>
#include <memory>

#include "klvlib_debug.h"
#include "platform/kernel_debug.h"
#include "platform/testdriver.h"
#include "store_fixture.h"
#include "test_root.h"

namespace {

namespace fs = std::filesystem;
using storetest::MonoDC;
using storetest::PatternRow;

TEST(LimnarInExpandedMemory, APictureLargerThanMemoryIsPaintedScrolledSavedAndReadBack) {
  platform::debug::SetExpandedMemory(24);
  const fs::path root = storetest::MakeTestRoot("limnar-ems", "[kernel]\r\nGlobalBudget=256K\r\n");
  ASSERT_FALSE(root.empty());
  {
    platform::TestDriver d(WINMAIN);
    ASSERT_TRUE(d.RunUntilIdle());
    HWND paint = HWND();
    d.WithBaton([&] {
      EXPECT_EQ(GetWinFlags() & (WF_PMODE | WF_SMALLFRAME), DWORD(WF_SMALLFRAME));
      ASSERT_GE(KLVVIRTUALINITSUB((WORD)hInst), 0);
      paint = limnarWnd[PAINTWND];
      EXPECT_EQ(klvlib::debug::Ems().maxPages, 24);
      // 2000 x 4000 pixels: 62 bands of 65 rows of 250 bytes, each one
      // just below 16 KB, so that each wants a page.
      ASSERT_TRUE(AllocImg(2000, 4000, 1, 1, 0));
      ASSERT_EQ(bandHgt, 65);
      MonoDC row(2000, 1);
      for (int y = 0; y < imageHgt; ++y) {
        row.SetRow(0, PatternRow(y, row.byteWid()));
        ASSERT_TRUE(PageOut(0, y, 2000, 1, row.dc(), 0, 0));
      }
      SetRect(&imageView, 0, 0, 0, 0);
      ResetPaintWindow();
    });
    ASSERT_TRUE(d.RunUntilIdle());

    auto top = [&] {
      int v = 0;
      d.WithBaton([&] { v = imageView.top; });
      return v;
    };
    int maxTop = 0, byteWid = 0;
    d.WithBaton([&] {
      maxTop = imageHgt - paintHgt;
      byteWid = imageByteWid;
    });
    std::vector<int> painted;
    int inPages = 0, onDisk = 0;
    for (int steps = 0; top() < maxTop && steps < 200; ++steps) {
      // What the view shows is the picture.
      std::vector<BYTE> want = PatternRow(top() + 3, byteWid);
      const bool white = (want[0] >> 4) & 1;
      ASSERT_EQ(d.ClientPixel(paint, 3, 3), white ? RGB(255, 255, 255) : RGB(0, 0, 0)) << top();
      {
        painted.push_back(top() + 10);
        d.WithBaton([] {
          HDC hdc = GetDC(limnarWnd[PAINTWND]);
          PatBlt(hdc, 0, 10, 64, 1, BLACKNESS);
          ReleaseDC(limnarWnd[PAINTWND], hdc);
          UpdFlag(1);
        });
      }
      d.Key(VK_NEXT);
      d.WithBaton([&] {
        VHANDLE FAR* table = (VHANDLE FAR*)VirtualLock(hImageBitmap);
        ASSERT_NE(table, nullptr);
        std::vector<VHANDLE> bands(table, table + imageBands);
        VirtualUnlock(hImageBitmap);
        for (VHANDLE h : bands) {
          klvlib::debug::EntryView e{};
          ASSERT_TRUE(klvlib::debug::Entry(h, &e));
          inPages += (e.flags & VF_EMS) != 0;
          onDisk += (e.flags & (VF_EMS | VF_GLOBAL | VF_ONDISK)) == VF_ONDISK;
        }
      });
    }
    EXPECT_EQ(top(), maxTop);
    EXPECT_GT(inPages, 0) << "bands lived in expanded memory";
    EXPECT_GT(onDisk, 0) << "and in the swap files only";

    // Saved, and read back into a new store.
    const std::string file = (root / "big.lmr").string();
    d.WithBaton([&] {
      UpdatImg();
      lstrcpy(fileName, ("C:" + file).c_str());
      ASSERT_EQ(SaveImg(limnarWnd[PARENTWND], 0, 0, imageWid, imageHgt, imageByteWid), 1);
      ASSERT_TRUE(AllocImg(50, 50, 1, 1, 0));
      static char name[MAX_DOS_PATH];
      lstrcpy(name, ("C:" + file).c_str());
      namePtr = name;
      ASSERT_EQ(LoadImg(limnarWnd[PARENTWND]), 1);
      ASSERT_EQ(imageWid, 2000);
      ASSERT_EQ(imageHgt, 4000);
      MonoDC row(2000, 1);
      for (int y = 0; y < imageHgt; ++y) {
        ASSERT_TRUE(PageIn(row.dc(), 0, 0, 2000, 1, 0, y, SRCCOPY));
        std::vector<BYTE> want = PatternRow(y, row.byteWid());
        if (std::find(painted.begin(), painted.end(), y) != painted.end())
          std::fill(want.begin(), want.begin() + 8, BYTE(0));
        ASSERT_EQ(row.Row(0), want) << "row " << y;
      }
      EXPECT_LE(platform::debug::GlobalBytesInUse(), 256u * 1024);
    });
    d.End();
  }
  EXPECT_EQ(klvlib::debug::Ems().handle, 0);
  storetest::RemoveTestRoot(root);
}

}  // namespace
