// The eraser, the colour eraser, the local undo eraser and the paint
// roller.
#include "painting_fixture.h"

namespace painting {
namespace {

class EraserTest : public PaintingTest {
 protected:
  // A filled black box from (x0, y0) to (x1, y1), both included, painted
  // with the filled box tool (the tool stays chosen).
  void BlackBox(int x0, int y0, int x1, int y1) {
    ChooseTool(11);
    SetColors(0, 1);
    SetSize(0);
    d_->Drag(paint_, x0, y0, x1 + 1, y1 + 1, platform::Button::Left, 2);
  }
  static int White(const Text& t) {
    int n = 0;
    for (const std::string& row : t)
      for (char c : row) n += c == '.';
    return n;
  }
};

TEST_F(EraserTest, TheEraserErasesOneBoxAtThePress) {
  BlackPicture(120, 80);
  ChooseTool(5);
  SetSize(2);  // a 12 x 12 box centred on the point
  Click(40, 40);
  Accept();
  Text t = Picture(0, 0, 120, 80);
  EXPECT_EQ(White(t), 144) << Show(t);
  EXPECT_EQ(White(Picture(34, 34, 12, 12)), 144) << Show(t);
}

TEST_F(EraserTest, TheEraserPaintsTheBackgroundPattern) {
  BlackPicture(120, 80);
  ChooseTool(5);
  SetSize(4);
  SetColors(0, 8);
  d_->Drag(paint_, 20, 40, 100, 40, platform::Button::Left, 5);
  Accept();
  Text pattern = Pattern(8);
  Text t = Picture(0, 0, 120, 80);
  for (int y = 32; y < 48; y++)
    for (int x = 20; x < 100; x++)
      ASSERT_EQ(t[size_t(y)][size_t(x)], pattern[size_t(y % 8)][size_t(x % 8)]) << x << "," << y;
}

// With Shift each eraser keeps to the axis of its first move; the eraser's
// outline stays under the mouse, the other two follow the locked point.
TEST_F(EraserTest, ShiftLocksEachEraserAndItsOutlineFollowsTheRightPoint) {
  const struct {
    int tool;  // -1: the local undo eraser
    bool outlineAtMouse;
  } cases[] = {{5, true}, {4, false}, {-1, false}};
  for (const auto& c : cases) {
    BlackPicture(120, 80);
    ChooseTool(c.tool < 0 ? 7 : c.tool);
    SetSize(2);
    if (c.tool < 0) {
      // Painted white since the last write-back, so that the local undo
      // eraser has something to put back.
      Baton([&] {
        HDC dc = GetDC(paint_);
        PatBlt(dc, 0, 0, 120, 80, WHITENESS);
        ReleaseDC(paint_, dc);
      });
      MoveTo(20, 30);
      d_->Key(VK_BACK);
    }
    d_->AdvanceTime(1000);
    MoveTo(20, 30);
    Press();
    ShiftDown();
    MoveTo(30, 31);
    MoveTo(40, 60);  // held on row 30
    ShiftUp();
    Text screen = Screen(0, 0, 120, 80);
    Release();
    int outlineTop = c.outlineAtMouse ? 54 : 24;  // the outline's box is 12 high
    // The outline's top edge is drawn over whatever lies there.
    char under = screen[size_t(outlineTop + 1)][40];
    EXPECT_NE(screen[size_t(outlineTop)][40], under) << "tool " << c.tool << Show(screen);
    Accept();
    Text t = Picture(0, 0, 120, 80);
    // Only the band of rows 24 to 35 is touched.
    bool changed = false, outside = false;
    for (int y = 0; y < 80; y++)
      for (int x = 0; x < 120; x++) {
        bool black = t[size_t(y)][size_t(x)] == '#';
        bool touched = c.tool < 0 ? black : !black;  // erased, or the stored black back
        if (touched) (y >= 24 && y < 36 ? changed : outside) = true;
      }
    EXPECT_TRUE(changed) << "tool " << c.tool << Show(t);
    EXPECT_FALSE(outside) << "tool " << c.tool << Show(t);
  }
}

// The colour eraser changes only the pixels that show the foreground
// pattern at their window position: on black under a dark grey, the
// pattern's white places stay black.
TEST_F(EraserTest, TheColourEraserLeavesPixelsThatDoNotMatchTheForeground) {
  BlackPicture(120, 80);
  ChooseTool(4);
  SetSize(4);
  SetColors(8, 1);
  d_->Drag(paint_, 20, 40, 100, 40, platform::Button::Left, 5);
  Accept();
  Text pattern = Pattern(8), t = Picture(0, 0, 120, 80);
  for (int y = 32; y < 48; y++)
    for (int x = 20; x < 100; x++) {
      char want = pattern[size_t(y % 8)][size_t(x % 8)] == '#' ? '.' : '#';
      ASSERT_EQ(t[size_t(y)][size_t(x)], want) << x << "," << y << Show(t);
    }
  EXPECT_EQ(t[20], std::string(120, '#'));  // outside the stroke nothing changes
}

// A pattern painted before a scroll by ten rows lies two rows off the
// window's pattern afterwards, and the colour eraser takes only part of it.
TEST_F(EraserTest, AfterAScrollThePatternIsOnlyPartlyErased) {
  for (bool scroll : {false, true}) {
    NewPicture(120, 1000);
    ChooseTool(11);
    SetColors(8, 1);
    SetSize(0);
    d_->Drag(paint_, 10, 20, 111, 61, platform::Button::Left, 2);
    Accept();
    int painted = Ink(Picture(0, 0, 120, 100));
    ASSERT_GT(painted, 2000);
    int offset = 0;
    if (scroll) {
      RECT client = d_->ClientRectOnScreen(paint_);
      int cy = 0;
      Baton([&] { cy = GetSystemMetrics(SM_CYVSCROLL); });
      d_->Click(client.right + 3, client.bottom - cy / 2 - 1);
      offset = 10;
      ASSERT_EQ(Global(imageView.top), offset);
    }
    ChooseTool(4);
    SetSize(10);
    for (int y = 15; y <= 65; y += 10)
      d_->Drag(paint_, 0, y - offset, 119, y - offset, platform::Button::Left, 4);
    Accept();
    // A black pixel stays where the window's pattern is white.
    Text pattern = Pattern(8), t = Picture(0, 0, 120, 100);
    for (int y = 0; y < 100; y++)
      for (int x = 0; x < 120; x++) {
        bool painted = x >= 10 && x <= 110 && y >= 20 && y <= 60 &&
                       pattern[size_t(y % 8)][size_t(x % 8)] == '#';
        bool matches = pattern[size_t((y - offset + 80) % 8)][size_t(x % 8)] == '#';
        ASSERT_EQ(t[size_t(y)][size_t(x)], painted && !matches ? '#' : '.')
            << x << "," << y << " scroll " << scroll << Show(t);
      }
    if (scroll) {
      EXPECT_GT(Ink(t), 0);
    }
  }
}

TEST_F(EraserTest, ADoubleClickOnTheColourEraserErasesTheWholeView) {
  BlackPicture(120, 1000);
  int hgt = Global(paintHgt);
  ASSERT_LT(hgt, 1000);
  RECT r = d_->ClientRectOnScreen(tools_);
  int colW = (r.right - r.left) / 2;
  double rowH = (r.bottom - r.top) / 9.0;
  d_->DoubleClick(tools_, colW / 2, int(2.5 * rowH));
  EXPECT_EQ(Global(theTool), 4);
  EXPECT_EQ(Ink(Screen(0, 0, 120, hgt)), 0);
  EXPECT_EQ(Global(updateFlag), 1);  // Undo and Accept can follow
  Undo();
  EXPECT_EQ(Ink(Screen(0, 0, 120, hgt)), 120 * hgt);
  d_->DoubleClick(tools_, colW / 2, int(2.5 * rowH));
  EXPECT_EQ(Ink(Screen(0, 0, 120, hgt)), 0);
  Accept();
  EXPECT_EQ(Ink(Picture(0, 0, 120, hgt)), 0);
  EXPECT_EQ(Ink(Picture(0, hgt, 120, 1000 - hgt)), 120 * (1000 - hgt));  // beyond the view
}

// Backspace takes the local undo eraser for one stroke: it puts back the
// picture as last written into the store, not what was accepted before.
TEST_F(EraserTest, TheLocalUndoEraserRestoresTheLastWriteBackForOneStroke) {
  NewPicture(120, 80);
  BlackBox(10, 10, 50, 50);
  Accept();                   // written back: stays
  BlackBox(70, 10, 110, 50);  // painted since: goes where the stroke passes
  MoveTo(30, 60);
  d_->Key(VK_BACK);
  EXPECT_EQ(Global(theTool), 11);
  Baton([] { EXPECT_EQ(DrawProc, LcUndoDP); });
  SetSize(2);
  d_->Drag(paint_, 0, 30, 119, 30, platform::Button::Left, 12);
  Baton([] { EXPECT_EQ(DrawProc, RectDP); });  // the box is the tool again
  Text screen = Screen(0, 0, 120, 80);
  EXPECT_EQ(screen[30].substr(10, 41), std::string(41, '#')) << Show(screen);
  EXPECT_EQ(screen[30].substr(70, 41), std::string(41, '.')) << Show(screen);
  EXPECT_EQ(screen[20].substr(70, 41), std::string(41, '#')) << Show(screen);
  // The next drag paints a box again.
  d_->Drag(paint_, 60, 60, 70, 70, platform::Button::Left, 2);
  Accept();
  EXPECT_TRUE(PicturePixel(65, 65));
  EXPECT_EQ(Picture(0, 0, 120, 80), Screen(0, 0, 120, 80));
}

// Where its box reaches over the picture's edge the local undo eraser still
// puts back the stored pixels that lie inside.
TEST_F(EraserTest, TheLocalUndoEraserWorksAtThePicturesCorner) {
  NewPicture(120, 80);
  BlackBox(0, 0, 30, 30);
  MoveTo(2, 2);
  d_->Key(VK_BACK);
  SetSize(2);
  Click(2, 2);  // the box from -4, -4 to 7, 7
  Text screen = Screen(0, 0, 20, 20);
  EXPECT_EQ(White(Screen(0, 0, 8, 8)), 64) << Show(screen);
  EXPECT_EQ(Ink(screen), 400 - 64) << Show(screen);
}

TEST_F(EraserTest, ARightClickLeavesTheLocalUndoEraserWithoutAStroke) {
  NewPicture(120, 80);
  ChooseTool(9);
  Click(50, 50, platform::Button::Right);  // the paint window takes the keyboard
  d_->Key(VK_BACK);
  Baton([] { EXPECT_EQ(DrawProc, LcUndoDP); });
  EXPECT_EQ(Global(cursTool), 18);
  Click(50, 50, platform::Button::Right);
  Baton([] { EXPECT_EQ(DrawProc, LineDP); });
  EXPECT_EQ(Global(cursTool), 9);
}

// Backspace takes the local undo eraser from every tool but the text tool,
// which keeps the key for its own text.
TEST_F(EraserTest, BackspaceTakesTheLocalUndoEraserFromEveryToolButText) {
  NewPicture(120, 80);
  for (int tool : {0, 1, 2, 3, 7, 16}) {
    ChooseTool(tool);
    Click(50, 50, platform::Button::Right);  // the paint window takes the keyboard
    d_->Key(VK_BACK);
    bool undo = false;
    Baton([&] { undo = DrawProc == LcUndoDP; });
    EXPECT_EQ(undo, tool != 3) << "tool " << tool;
    if (undo) Click(50, 50, platform::Button::Right);
    Baton([&] { EXPECT_EQ(DrawProc, dpArray[tool]) << "tool " << tool; });
  }
}

// The roller fills the area of like pixels around the click as far as the
// window shows it: the same area further down the picture stays as it was.
TEST_F(EraserTest, TheRollerFillsOnlyWhatIsVisible) {
  NewPicture(120, 1000);
  int hgt = Global(paintHgt);
  ChooseTool(9);
  SetSize(0);
  d_->Drag(paint_, 30, 0, 30, hgt - 1, platform::Button::Left, 2);
  d_->Drag(paint_, 60, 0, 60, hgt - 1, platform::Button::Left, 2);
  Accept();
  // The lines go on below the window.
  Baton([] {
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bm = CreateBitmap(120, 1, 1, 1, NULL);
    HBITMAP old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, 120, 1, WHITENESS);
    PatBlt(dc, 30, 0, 1, 1, BLACKNESS);
    PatBlt(dc, 60, 0, 1, 1, BLACKNESS);
    for (int y = paintHgt; y < 1000; y++) PageOut(0, y, 120, 1, dc, 0, 0);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  });
  ChooseTool(6);
  SetColors(3, 1);
  Click(45, 10);
  Accept();
  Text pattern = Pattern(3), view = Picture(0, 0, 120, hgt);
  for (int y = 0; y < hgt; y++)
    for (int x = 0; x < 120; x++) {
      char want = x == 30 || x == 60 ? '#'
                  : x > 30 && x < 60 ? pattern[size_t(y % 8)][size_t(x % 8)]
                                     : '.';
      ASSERT_EQ(view[size_t(y)][size_t(x)], want) << x << "," << y;
    }
  Text below = Picture(0, hgt, 120, 1000 - hgt);
  EXPECT_EQ(Ink(below), 2 * (1000 - hgt));
}

TEST_F(EraserTest, TheRollerFillsABlackAreaToo) {
  NewPicture(120, 80);
  BlackBox(10, 10, 50, 50);
  ChooseTool(6);
  SetColors(3, 1);
  Click(30, 30);
  Accept();
  Text pattern = Pattern(3), t = Picture(0, 0, 120, 80);
  for (int y = 0; y < 80; y++)
    for (int x = 0; x < 120; x++) {
      bool inside = x >= 10 && x <= 50 && y >= 10 && y <= 50;
      char want = inside ? pattern[size_t(y % 8)][size_t(x % 8)] : '.';
      ASSERT_EQ(t[size_t(y)][size_t(x)], want) << x << "," << y << Show(t);
    }
}

}  // namespace
}  // namespace painting
