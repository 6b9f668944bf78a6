// When a tool cannot make its pattern brush or its mask: the message it
// shows, what is left on the screen, and that nothing stays behind.
//
// Pattern brushes are made in a DC compatible with the picture's memory DC;
// while imageDC names no DC, no pattern brush can be made. The masks come
// from the window DC and fail when the system's handle table is full.
#include "painting_fixture.h"

#include "platform/gdi_debug.h"
#include "platform/handles.h"

namespace painting {
namespace {

class FailureTest : public PaintingTest {
 protected:
  void SetUp() override {
    PaintingTest::SetUp();
    NewPicture(120, 80);
  }
  void TearDown() override {
    NoBrushes(false);
    PaintingTest::TearDown();
  }
  void NoBrushes(bool on) {
    Baton([&] {
      if (on && !saved_) {
        saved_ = imageDC;
        imageDC = HDC(WORD(GetStockObject(BLACK_PEN)));
      } else if (!on && saved_) {
        imageDC = saved_;
        saved_ = HDC();
      }
    });
  }
  // Every free entry of the handle table taken (with regions) until Free.
  void FillHandleTable() {
    Baton([&] {
      for (;;) {
        HRGN r = CreateRectRgn(0, 0, 1, 1);
        if (!r) break;
        hogs_.push_back(r);
      }
    });
  }
  void Free() {
    Baton([&] {
      for (HRGN r : hogs_) DeleteObject(r);
      hogs_.clear();
    });
  }
  // The first message box makes what stays (the system's brushes): one is
  // shown before the objects are counted.
  void WarmUp() {
    ChooseTool(6);
    NoBrushes(true);
    Click(5, 5);
    EXPECT_EQ(TakeMessageBox(), "No Brushes Left");
    NoBrushes(false);
  }
  HDC saved_ = HDC();
  std::vector<HRGN> hogs_;
};

const char* const kNoMemory = "Not Enough Memory Left for this Operation";

// The brush, the airbrush and the eraser give up the stroke at the press:
// the message, nothing painted, and no stroke under way.
TEST_F(FailureTest, TheFreehandToolsEndTheStrokeAtThePress) {
  auto fail = [&](int tool) {
    if (tool == 5)
      BlackPicture(120, 80);  // the eraser would show on black
    else
      NewPicture(120, 80);
    ChooseTool(tool);
    SetSize(2);
    MoveTo(30, 30);
    Text before = Screen(0, 0, 120, 80);
    NoBrushes(true);
    Press();
    EXPECT_EQ(TakeMessageBox(), kNoMemory) << "tool " << tool;
    EXPECT_EQ(Global(drawing), 0) << "tool " << tool;
    MoveTo(60, 40);
    Release();
    NoBrushes(false);
    MoveTo(30, 30);
    EXPECT_EQ(Screen(0, 0, 120, 80), before) << "tool " << tool;  // the outline is back
    MoveTo(100, 70);
    Accept();
    EXPECT_EQ(Ink(Picture(0, 0, 120, 80)), tool == 5 ? 120 * 80 : 0) << "tool " << tool;
  };
  WarmUp();
  for (int tool : {7, 2, 5}) {
    GdiCounts counts = CountGdi();
    fail(tool);
    EXPECT_EQ(CountGdi(), counts) << "tool " << tool;
  }
}

// The colour eraser fails step by step: each shows the message and paints
// nothing, and the stroke goes on to the release.
TEST_F(FailureTest, TheColourEraserPaintsNothingButGoesOn) {
  BlackPicture(120, 80);
  WarmUp();
  ChooseTool(4);
  SetSize(2);
  MoveTo(30, 30);
  GdiCounts counts = CountGdi();
  NoBrushes(true);
  Press();
  EXPECT_EQ(TakeMessageBox(), kNoMemory);
  EXPECT_EQ(Global(drawing), 1);
  MoveTo(60, 30);
  EXPECT_EQ(TakeMessageBox(), kNoMemory);
  NoBrushes(false);
  MoveTo(90, 30);  // this step can erase
  Release();
  MoveTo(100, 70);
  EXPECT_EQ(CountGdi(), counts);
  Accept();
  Text t = Picture(0, 0, 120, 80);
  EXPECT_FALSE(PicturePixel(80, 30));
  EXPECT_TRUE(PicturePixel(40, 30));  // the failed steps left it black
}

// Lines, curves and outlines are cleared through their mask before the
// pattern brush is made: without one they stay black. A fill that cannot be
// made paints nothing, not even its frame.
TEST_F(FailureTest, FiguresWithoutAPatternStayBlackAndFillsAreLeftOut) {
  const struct {
    int tool;
    bool black;  // the figure is there in black, or not at all
  } cases[] = {{9, true},  {8, true},   {10, true},  {12, true},  {14, true},
               {16, true}, {11, false}, {13, false}, {15, false}, {17, false}};
  WarmUp();
  for (const auto& c : cases) {
    NewPicture(120, 80);
    ChooseTool(c.tool);
    SetSize(2);
    SetColors(3, 8);  // greys, so that black is the failure's
    GdiCounts counts = CountGdi();
    NoBrushes(true);
    if (c.tool == 8) {
      d_->Drag(paint_, 20, 60, 100, 60, platform::Button::Left, 2);
      Click(40, 20);
      Click(80, 20);
    } else if (c.tool >= 16) {
      d_->Drag(paint_, 20, 20, 100, 20, platform::Button::Left, 2);
      d_->DoubleClick(paint_, 60, 60);
    } else {
      d_->Drag(paint_, 20, 20, 100, 60, platform::Button::Left, 2);
    }
    EXPECT_EQ(TakeMessageBox(), kNoMemory) << "tool " << c.tool;
    NoBrushes(false);
    Text screen = Screen(0, 0, 120, 80);
    MoveTo(110, 75);
    EXPECT_EQ(CountGdi(), counts) << "tool " << c.tool;
    Accept();
    Text t = Picture(0, 0, 120, 80);
    EXPECT_EQ(t, screen) << "tool " << c.tool;
    int ink = Ink(t);
    if (c.black) {
      EXPECT_GT(ink, 60) << "tool " << c.tool << Show(t);
      for (const std::string& row : t)  // solid: the grey would leave gaps
        for (size_t x = 1; x + 1 < row.size(); x++)
          if (row[x] == '.' && row[x - 1] == '#' && row[x + 1] == '#' && c.tool == 9)
            ADD_FAILURE() << "grey in the line" << Show(t);
    } else {
      EXPECT_EQ(ink, 0) << "tool " << c.tool << Show(t);
    }
  }
}

TEST_F(FailureTest, TheRollerWithoutABrushSaysSoAndPaintsNothing) {
  WarmUp();
  GdiCounts counts = CountGdi();
  NoBrushes(true);
  Click(50, 50);
  EXPECT_EQ(TakeMessageBox(), "No Brushes Left");
  NoBrushes(false);
  EXPECT_EQ(CountGdi(), counts);
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0);
  Baton([] { EXPECT_NE(GetCursor(), LoadCursor(HINSTANCE(), IDC_WAIT)); });
}

// With no handle left the roller gets no DC: it paints nothing and keeps
// nothing (its message "No DC's left" needs handles of its own, so it
// cannot be seen here).
TEST_F(FailureTest, TheRollerWithoutADcPaintsNothing) {
  ChooseTool(6);
  MoveTo(50, 50);
  GdiCounts counts = CountGdi();
  FillHandleTable();
  Press();
  Release();
  Free();
  TakeMessageBox();
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0);
  EXPECT_EQ(CountGdi(), counts);
  Click(50, 50);  // with handles again it fills
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 120 * 80);
}

// With no handle left for its mask, the line is silently not painted; its
// rubber band is gone all the same.
TEST_F(FailureTest, ALineWithoutItsMaskIsLeftOutSilently) {
  ChooseTool(9);
  SetSize(1);
  GdiCounts counts = CountGdi();
  d_->AdvanceTime(1000);
  MoveTo(10, 10);
  Press();
  MoveTo(90, 60);
  FillHandleTable();
  Release();
  Free();
  EXPECT_EQ(TakeMessageBox(), "");
  EXPECT_EQ(Global(drawing), 0);
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0);
  MoveTo(110, 75);
  EXPECT_EQ(CountGdi(), counts);
}

// No bitmap can be made for a tool's mask, step bitmaps or pattern brush:
// the airbrush, the eraser and the local undo eraser say there is no
// memory, the roller that there is no brush; the figures and the colour
// eraser are left out silently. None changes the picture, none keeps a
// stroke or an object. (-1: the local undo eraser; the erasers work on
// black.)
TEST_F(FailureTest, WithoutBitmapsEveryToolChangesNothingAndKeepsNothing) {
  struct Case {
    int tool;
    const char* message;
  };
  const Case cases[] = {
      {2, kNoMemory}, {6, "No Brushes Left"}, {8, ""},        {9, ""}, {10, ""}, {14, ""}, {16, ""},
      {4, ""},        {5, kNoMemory},         {-1, kNoMemory}};
  WarmUp();
  for (const Case& c : cases) {
    const bool black = c.tool == 4 || c.tool == 5 || c.tool < 0;
    if (black)
      BlackPicture(120, 80);
    else
      NewPicture(120, 80);
    ChooseTool(c.tool < 0 ? 7 : c.tool);
    SetSize(2);
    MoveTo(20, 20);
    if (c.tool < 0) d_->Key(VK_BACK);
    GdiCounts counts = CountGdi();
    Baton([] { platform::debug::FailGdiCreationAfter(platform::Kind::Bitmap, 0); });
    const int drags = c.tool == 8 ? 3 : 1;  // the curve's three drags
    for (int i = 0; i < drags; ++i)
      d_->Drag(paint_, 20, 20 + i * 10, 60, 50, platform::Button::Left, 3);
    if (c.tool == 16) d_->DoubleClick(paint_, 60, 50);  // the polygon ends
    Baton([] { platform::debug::ClearGdiFaults(); });
    EXPECT_EQ(TakeMessageBox(), c.message) << "tool " << c.tool;
    EXPECT_EQ(Global(drawing), 0) << "tool " << c.tool;
    Accept();
    EXPECT_EQ(Ink(Picture(0, 0, 120, 80)), black ? 120 * 80 : 0) << "tool " << c.tool;
    EXPECT_EQ(CountGdi(), counts) << "tool " << c.tool;
  }
}

}  // namespace
}  // namespace painting
