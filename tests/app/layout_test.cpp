// The parent's layout of its children, the toolbox picture it loads, and
// the Display commands that show and hide the children.
#include "shell_fixture.h"

namespace shelltest {
namespace {

POINT BitmapSize(HBITMAP hbm) {
  BITMAP bm{};
  GetObject(hbm, sizeof bm, &bm);
  return POINT{bm.bmWidth, bm.bmHeight};
}

TEST(Layout, Recalc) {
  EXPECT_EQ(recalc(640, 900), 562);
  EXPECT_EQ(recalc(640, 3), 1);
  EXPECT_EQ(recalc(400, 2), 0);
  EXPECT_EQ(recalc(-1, 1), -1);           // the product is shifted arithmetically
  EXPECT_EQ(recalc(30000, 1018), 29824);  // needs the 32-bit product
}

TEST(Layout, AspectCorrection) {
  struct Case {
    double horz, vert;
    int n, w, h;
  };
  for (Case c : {Case{3.0, 3.0, 5, 5, 5}, Case{4.0, 3.0, 3, 4, 3}, Case{4.0, 3.0, 0, 1, 0},
                 Case{3.0, 4.0, 3, 3, 4}, Case{2.0, 3.0, 1, 1, 2}}) {
    horzDotsMM = c.horz;
    vertDotsMM = c.vert;
    int w = -1, h = -1;
    GetAspct(c.n, &w, &h);
    EXPECT_EQ(w, c.w) << c.horz << "/" << c.vert << " n " << c.n;
    EXPECT_EQ(h, c.h) << c.horz << "/" << c.vert << " n " << c.n;
  }
}

class LayoutTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
  }
  void LargePicture() {
    ASSERT_TRUE(AllocImg(2000, 2000, 1, 1, 1));
    ResetPaintWindow();
    Pump();
  }
};

// A 640 x 400 client with the 60 x 282 monochrome toolbox: margins of 2,
// the toolbox snaps from 62 x 300 to its picture's size.
TEST_F(LayoutTest, TheMonochromeToolboxAt640x400) {
  LargePicture();
  DeleteObject(hToolbox);
  hToolbox = LoadBitmap(hInst, "pToolboxVB");
  ASSERT_EQ(BitmapSize(hToolbox).x, 60);
  ASSERT_EQ(BitmapSize(hToolbox).y, 282);
  SetRect(&limnarRct[PARENTWND], 0, 0, 640, 400);
  CalcWnds(1, 1, 1, 1);
  EXPECT_EQ(limnarRct[PAINTWND], (RECT{63, 2, 63 + 562, 2 + 351}));
  EXPECT_EQ(limnarRct[TOOLWND], (RECT{2, 2, 61, 283}));
  EXPECT_EQ(limnarRct[SIZEWND], (RECT{2, 285, 61, 397}));
  EXPECT_EQ(limnarRct[COLORWND], (RECT{63, 355, 624, 397}));
}

// The true-colour screen takes the 16-colour picture (60 x 281), and the
// windows go where the layout says.
TEST_F(LayoutTest, TheWindowsAt640x400) {
  LargePicture();
  SetClientSize(640, 400);
  EXPECT_EQ(BitmapSize(hToolbox).x, 60);
  EXPECT_EQ(BitmapSize(hToolbox).y, 281);
  EXPECT_EQ(ChildRect(PAINTWND), (RECT{63, 2, 625, 353}));
  EXPECT_EQ(ChildRect(TOOLWND), (RECT{2, 2, 61, 282}));
  EXPECT_EQ(ChildRect(SIZEWND), (RECT{2, 284, 61, 397}));
  EXPECT_EQ(ChildRect(COLORWND), (RECT{63, 355, 624, 397}));
  for (int i = PAINTWND; i < NUMWNDS; i++) EXPECT_EQ(ChildRect(i), limnarRct[i]) << i;
  // The paint window shows scroll bars for the larger picture.
  RECT client;
  GetClientRect(limnarWnd[PAINTWND], &client);
  EXPECT_LT(client.right, 562 - 2);
  EXPECT_LT(client.bottom, 351 - 2);
}

TEST_F(LayoutTest, AMaximisedWindowTakesTheTallerToolbox) {
  ShowWindow(limnarWnd[PARENTWND], SW_SHOWMAXIMIZED);
  Pump();
  EXPECT_EQ(BitmapSize(hToolbox).x, 60);
  EXPECT_EQ(BitmapSize(hToolbox).y, 327);
}

TEST_F(LayoutTest, ASmallPictureGetsAWindowOfItsSizeWithoutScrollBars) {
  SetClientSize(640, 400);
  RECT r = ChildRect(PAINTWND);
  int border = GetSystemMetrics(SM_CXBORDER);
  EXPECT_EQ(r.right - r.left, 50 + 2 * border);
  EXPECT_EQ(r.bottom - r.top, 50 + 2 * border);
  RECT client;
  GetClientRect(limnarWnd[PAINTWND], &client);
  EXPECT_EQ(client.right, 50);
  EXPECT_EQ(client.bottom, 50);
}

TEST_F(LayoutTest, HidingTheToolboxGivesThePaintWindowItsRoom) {
  LargePicture();
  SetClientSize(640, 400);
  Command(IDM_TOOLS);
  EXPECT_FALSE(Checked(IDM_TOOLS));
  EXPECT_FALSE(IsWindowVisible(limnarWnd[TOOLWND]));
  EXPECT_FALSE(IsWindowVisible(limnarWnd[SIZEWND]));
  EXPECT_TRUE(IsWindowVisible(limnarWnd[COLORWND]));
  EXPECT_EQ(ChildRect(PAINTWND), (RECT{2, 2, 2 + 636, 2 + 351}));  // r(640, 1018)

  Command(IDM_TOOLS);
  EXPECT_TRUE(Checked(IDM_TOOLS));
  EXPECT_TRUE(IsWindowVisible(limnarWnd[TOOLWND]));
  EXPECT_EQ(ChildRect(PAINTWND), (RECT{63, 2, 625, 353}));
}

TEST_F(LayoutTest, HidingThePaletteGivesThePaintWindowItsRoom) {
  LargePicture();
  SetClientSize(640, 400);
  Command(IDM_PALETTE);
  EXPECT_FALSE(Checked(IDM_PALETTE));
  EXPECT_FALSE(IsWindowVisible(limnarWnd[COLORWND]));
  EXPECT_EQ(ChildRect(PAINTWND), (RECT{63, 2, 625, 2 + 396}));  // r(400, 1016)
  Command(IDM_PALETTE);
  EXPECT_TRUE(Checked(IDM_PALETTE));
  EXPECT_TRUE(IsWindowVisible(limnarWnd[COLORWND]));
  EXPECT_EQ(ChildRect(PAINTWND), (RECT{63, 2, 625, 353}));
}

TEST_F(LayoutTest, DisplayNoneThenDisplayAllGivesTheStartLayout) {
  LargePicture();
  SetClientSize(640, 400);
  RECT before[NUMWNDS];
  for (int i = PAINTWND; i < NUMWNDS; i++) before[i] = ChildRect(i);

  Command(IDM_DISPLAYNONE);
  EXPECT_FALSE(Checked(IDM_TOOLS));
  EXPECT_FALSE(Checked(IDM_PALETTE));
  for (int i = TOOLWND; i <= COLORWND; i++) EXPECT_FALSE(IsWindowVisible(limnarWnd[i])) << i;
  EXPECT_EQ(ChildRect(PAINTWND), (RECT{2, 2, 638, 398}));

  Command(IDM_DISPLAYALL);
  EXPECT_TRUE(Checked(IDM_TOOLS));
  EXPECT_TRUE(Checked(IDM_PALETTE));
  for (int i = PAINTWND; i < NUMWNDS; i++) {
    EXPECT_TRUE(IsWindowVisible(limnarWnd[i])) << i;
    EXPECT_EQ(ChildRect(i), before[i]) << i;
  }
}

// A Display command writes the view back and repaints it from the picture.
TEST_F(LayoutTest, DisplayKeepsWhatWasPaintedInTheView) {
  HDC hdc = GetDC(limnarWnd[PAINTWND]);
  PatBlt(hdc, 0, 0, 10, 10, BLACKNESS);
  ReleaseDC(limnarWnd[PAINTWND], hdc);
  UpdFlag(1);
  Command(IDM_PALETTE);
  EXPECT_EQ(updateFlag, 0);
  EXPECT_EQ(PicturePixel(5, 5), 0);
  EXPECT_EQ(PicturePixel(20, 20), 1);
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// What the paint window's scroll bars offer: 'h' and 'v' for the bars it
// shows with a range to scroll.
std::string Bars() {
  HWND paint = limnarWnd[PAINTWND];
  LONG style = GetWindowLong(paint, GWL_STYLE);
  std::string bars;
  int lo = 0, hi = 0;
  GetScrollRange(paint, SB_HORZ, &lo, &hi);
  if ((style & WS_HSCROLL) && hi > lo) bars += 'h';
  GetScrollRange(paint, SB_VERT, &lo, &hi);
  if ((style & WS_VSCROLL) && hi > lo) bars += 'v';
  return bars;
}

// The layout takes the scroll bars away and the paint window's new size
// brings back those it needs; a layout that leaves that size as it was must
// bring them back too.
TEST_F(LayoutTest, ScrollBarsStayWhenTheLayoutKeepsThePaintWindowsSize) {
  struct Case {
    int w, h;
    const char* what;
    std::string bars;
  };
  for (Case c :
       {Case{2000, 2000, "minimise and restore", "hv"}, Case{2000, 100, "hide the palette", "h"}}) {
    SetClientSize(640, 400);
    ASSERT_TRUE(AllocImg(c.w, c.h, 1, 1, 1));
    ResetPaintWindow();
    Pump();
    ASSERT_EQ(Bars(), c.bars) << c.what;
    RECT before = ChildRect(PAINTWND);
    if (c.bars == "hv") {
      ShowWindow(limnarWnd[PARENTWND], SW_MINIMIZE);
      Pump();
      ShowWindow(limnarWnd[PARENTWND], SW_RESTORE);
      Pump();
    } else {
      Command(IDM_PALETTE);
    }
    RECT after = ChildRect(PAINTWND);
    EXPECT_EQ(after.right - after.left, before.right - before.left) << c.what;
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top) << c.what;
    EXPECT_EQ(Bars(), c.bars) << c.what;
    if (c.bars == "h") Command(IDM_PALETTE);
  }
}

}  // namespace
}  // namespace shelltest
