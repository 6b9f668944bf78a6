// Zoom In: the frame that chooses the part, the magnified view with its
// grid and inset, the pencil and the roller, scrolling, Accept and Undo.
#include "platform/dialogs.h"
#include "platform/gdi_debug.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"
#include "zoom_fixture.h"

namespace zoomtest {
namespace {

using platform::Button;

class ZoomInTest : public ZoomTest {
 protected:
  void SetUp() override {
    ZoomTest::SetUp();
    NewPicture(300, 200);
  }
  // The middle of cell (i, j) of the magnified view.
  void ClickCell(int i, int j, Button b = Button::Left) { Click(i * 8 + 3, j * 8 + 3, b); }
  RECT ZoomView() {
    RECT r{};
    Baton([&] { r = zoomView; });
    return r;
  }
  POINT Ext() {
    POINT p{};
    Baton([&] { p = viewExt; });
    return p;
  }
};

TEST(ZoomGeometry, TheGridPitchIsTheSmallestMultipleOfTheCellFromEightOn) {
  const struct {
    int z, g;
  } cases[] = {{1, 8}, {2, 8}, {3, 9}, {4, 8}, {5, 10}, {6, 12}, {7, 14}, {8, 8}, {16, 16}};
  for (auto c : cases) EXPECT_EQ(ZoomGridPitch(c.z), c.g) << "cell " << c.z;
}

// The part's size and the inset's follow the zoomed client area.
TEST_F(ZoomInTest, TheNumbersOfAClientAreaOf640By400) {
  NewPicture(1200, 900);
  ZoomInAt(10, 10);
  const struct {
    int w, h, zoomWid, zoomHgt;
    POINT ext, org;
  } cases[] = {{640, 400, 81, 51, {88, 56}, {3, 2}}, {100, 60, 13, 8, {16, 8}, {1, 0}}};
  for (const auto& c : cases) {
    SizeZoomed(c.w, c.h);
    Baton([&] {
      EXPECT_EQ(paintWid, c.w);
      EXPECT_EQ(paintHgt, c.h);
      EXPECT_EQ(zoomWid, c.zoomWid);
      EXPECT_EQ(zoomHgt, c.zoomHgt);
      EXPECT_EQ(viewExt.x, c.ext.x);
      EXPECT_EQ(viewExt.y, c.ext.y);
      EXPECT_EQ(viewOrg.x, c.org.x);
      EXPECT_EQ(viewOrg.y, c.org.y);
      // The scroll bars let the cells on the screen reach the normal view's
      // right edge, and no further.
      int lo, hi;
      GetScrollRange(paint_, SB_HORZ, &lo, &hi);
      EXPECT_EQ(hi, ZoomRangeX());
      EXPECT_EQ(hi + ZoomVisible(paintWid), paintWid + GetSystemMetrics(SM_CXVSCROLL));
    });
  }
}

// Each cell shows its picture pixel, with a black line on its right and
// bottom; the inset shows the part at normal size.
TEST_F(ZoomInTest, TheCellsAndTheInsetShowThePart) {
  PatternPicture(300, 200);
  ZoomInAt(40, 30);
  RECT zv = ZoomView();
  EXPECT_EQ(zv.left, 40);
  EXPECT_EQ(zv.top, 30);
  int zw = Global(zoomWid), zh = Global(zoomHgt);
  Text cells = Cells(0, 0, zw - 1, zh - 1), inset = Inset(0, 0, zw, zh);
  POINT ext = Ext();
  for (int j = 0; j < zh - 1; j++)
    for (int i = 0; i < zw - 1; i++) {
      if (i * 8 < ext.x && j * 8 < ext.y) continue;  // under the inset
      EXPECT_EQ(cells[size_t(j)][size_t(i)] == '#', PatternBlack(40 + i, 30 + j)) << i << "," << j;
    }
  for (int j = 0; j < zh; j++)
    for (int i = 0; i < zw; i++)
      EXPECT_EQ(inset[size_t(j)][size_t(i)] == '#', PatternBlack(40 + i, 30 + j)) << i << "," << j;
  // The grid: the last column and row of every cell, beside the inset.
  for (int k = 6; k < 20; k++) {
    EXPECT_EQ(d_->ClientPixel(paint_, k * 8 + 7, 100), RGB(0, 0, 0)) << "column " << k;
    EXPECT_EQ(d_->ClientPixel(paint_, 100, k * 8 + 7), RGB(0, 0, 0)) << "row " << k;
  }
  // The inset's black margin.
  Baton([&] { EXPECT_GT(viewOrg.x + viewOrg.y, 0); });
  EXPECT_EQ(d_->ClientPixel(paint_, 0, 0), RGB(0, 0, 0));
}

// The frame stops at the right and bottom edges; let go there, the part
// ends with the view's last column and row.
TEST_F(ZoomInTest, AFrameAtTheEdgeZoomsThePartThatEndsThere) {
  PatternPicture(300, 200);
  d_->Key('Z', platform::kCtrl);
  int pw = Global(paintWid), ph = Global(paintHgt), zw = Global(zoomWid), zh = Global(zoomHgt);
  MoveTo(pw - 1, ph - 1);
  POINT frame{};
  Baton([&] { frame = csrPt; });
  EXPECT_EQ(frame.x, pw - zw);
  EXPECT_EQ(frame.y, ph - zh);
  EXPECT_EQ(d_->ClientPixel(paint_, frame.x + 3, frame.y), RGB(0, 0, 0)) << "the frame, in XOR";
  Click(pw - 1, ph - 1);
  ASSERT_EQ(Global(inMagnify), 1);
  RECT zv = ZoomView();
  EXPECT_GE(zv.right, 300);
  EXPECT_GE(zv.bottom, 200);
  // The last cells on the screen, cut by the window's edge, show the
  // picture's last column and row.
  int zpw = Global(paintWid), zph = Global(paintHgt);
  int lastX = (zpw - 1) / 8, lastY = (zph - 1) / 8;
  EXPECT_EQ(zv.left + lastX, 299);
  EXPECT_EQ(zv.top + lastY, 199);
  for (int j = lastY - 3; j <= lastY; j++)
    EXPECT_EQ(d_->ClientPixel(paint_, zpw - 1 - (zpw - 1) % 8 + 1, j * 8 + 3) == RGB(0, 0, 0),
              PatternBlack(299, zv.top + j))
        << "row " << j;
}

// The pencil paints a cell in pure black (left, the foreground) or white
// (right, the background) beside the inset; over the inset nothing.
TEST_F(ZoomInTest, ThePencilPaintsBesideTheInsetAndNotOverIt) {
  Draw(0, 10, Text(1, std::string(300, '#')));  // a black row for the right button
  ZoomInAt(0, 0);
  POINT ext = Ext();
  ASSERT_GT(ext.x, 16);
  ASSERT_GT(ext.y, 16);
  const struct {
    int i, j;
    Button button;
    bool paints;
    char after;
  } cases[] = {
      {20, 5, Button::Left, true, '#'},             // right of the inset
      {1, ext.y / 8 + 1, Button::Left, true, '#'},  // below it
      {ext.x / 8 + 1, 0, Button::Left, true, '#'},  // beside it, top row
      {1, 1, Button::Left, false, '.'},             // under it
      {25, 10, Button::Right, true, '.'},           // the background on black
  };
  for (const auto& c : cases) {
    char before = Cells(c.i, c.j, 1, 1)[0][0];
    ClickCell(c.i, c.j, c.button);
    if (c.paints) {
      EXPECT_EQ(Cells(c.i, c.j, 1, 1)[0][0], c.after) << c.i << "," << c.j;
      EXPECT_EQ(Inset(c.i, c.j, 1, 1)[0][0], c.after) << c.i << "," << c.j;
      EXPECT_EQ(d_->ClientPixel(paint_, c.i * 8 + 7, c.j * 8 + 3), RGB(0, 0, 0)) << "grid line";
    } else {
      EXPECT_EQ(Inset(c.i, c.j, 1, 1)[0][0], before) << c.i << "," << c.j;
    }
  }
  EXPECT_FALSE(PicturePixel(20, 5)) << "nothing in the store before Accept";
  Accept();
  ASSERT_EQ(Global(inMagnify), 0);
  for (const auto& c : cases)
    EXPECT_EQ(PicturePixel(c.i, c.j), c.after == '#') << c.i << "," << c.j;
  EXPECT_EQ(Screen(20, 5, 1, 1)[0][0], '#') << "the normal view shows it";
}

// With Shift the stroke keeps to the row (or the column) of its press, in
// the direction of its first move.
TEST_F(ZoomInTest, AStrokeWithShiftStaysOnItsRowOrColumn) {
  const struct {
    POINT first, second;  // cells moved to after the press at (20, 10)
    POINT painted;        // where the second move paints
  } cases[] = {{{25, 11}, {27, 16}, {27, 10}}, {{21, 15}, {26, 17}, {20, 17}}};
  for (const auto& c : cases) {
    NewPicture(300, 200);
    ZoomInAt(0, 0);
    ShiftDown();
    d_->AdvanceTime(1000);
    MoveTo(20 * 8 + 3, 10 * 8 + 3);
    Press();
    MoveTo(c.first.x * 8 + 3, c.first.y * 8 + 3);
    MoveTo(c.second.x * 8 + 3, c.second.y * 8 + 3);
    Release();
    ShiftUp();
    EXPECT_EQ(Cells(c.painted.x, c.painted.y, 1, 1)[0][0], '#');
    EXPECT_EQ(Cells(c.second.x, c.second.y, 1, 1)[0][0], '.') << "not where the mouse went";
    Accept();
    EXPECT_TRUE(PicturePixel(c.painted.x, c.painted.y));
    EXPECT_TRUE(PicturePixel(20, 10));
  }
}

// Scrolling writes the inset into the store: Accept keeps the edits of
// both parts, Undo those made before the scroll.
TEST_F(ZoomInTest, AcceptAndUndoAfterScrolling) {
  for (bool accept : {true, false}) {
    NewPicture(300, 200);
    ZoomInAt(0, 0);
    ClickCell(10, 10);
    d_->Key(VK_NEXT, platform::kShift);  // a page to the right
    int left = ZoomView().left;
    ASSERT_EQ(left, Global(zoomWid));
    EXPECT_TRUE(PicturePixel(10, 10)) << "committed by the scroll";
    // The cells follow the keyboard's scroll at once.
    EXPECT_EQ(Cells(10, 10, 1, 1)[0][0], '.');
    ClickCell(12, 11);
    if (accept)
      Accept();
    else
      Undo();
    ASSERT_EQ(Global(inMagnify), 0);
    EXPECT_TRUE(PicturePixel(10, 10));
    EXPECT_EQ(PicturePixel(left + 12, 11), accept) << (accept ? "Accept" : "Undo");
  }
}

// The wheel scrolls the part as the scroll bar's arrows do, and the cells
// follow; with Shift it scrolls across.
TEST_F(ZoomInTest, TheWheelScrollsThePart) {
  PatternPicture(300, 200);
  ZoomInAt(0, 0);
  MoveTo(100, 100);
  d_->Wheel(-2);
  EXPECT_EQ(ZoomView().top, 20);
  d_->KeyDown(VK_SHIFT);
  d_->Wheel(-1);
  d_->KeyUp(VK_SHIFT);
  EXPECT_EQ(ZoomView().left, 10);
  EXPECT_EQ(Cells(12, 10, 20, 4), PatternText(22, 30, 20, 4));
}

// The roller fills the area of like pixels of the clicked cell: on a line
// one pixel high, that line only.
TEST_F(ZoomInTest, TheRollerOnAOnePixelLineFillsThatLine) {
  const std::string black(30, '#'), white(30, '.');
  Draw(2, 6, Text{black, white, black});
  ZoomInAt(0, 0);
  ChooseTool(6);
  SetColors(1, 0);  // white over black
  ClickCell(20, 6);
  EXPECT_EQ(Cells(2, 6, 30, 3), (Text{white, white, black}));
  EXPECT_EQ(Inset(2, 6, 30, 3), Cells(2, 6, 30, 3));
  Accept();
  EXPECT_EQ(Picture(2, 6, 30, 3), (Text{white, white, black}));
}

// A click on the inset is on no cell: the roller fills nothing there (the
// cell under the inset stands for another pixel than the one pointed at).
TEST_F(ZoomInTest, TheRollerOverTheInsetFillsNothing) {
  ZoomInAt(0, 0);
  ChooseTool(6);
  SetColors(0, 1);  // black on the white picture
  POINT ext = Ext();
  ClickCell(ext.x / 8 - 1, ext.y / 8 - 1);  // the inset's last cell
  EXPECT_EQ(Global(updateFlag), 0);
  EXPECT_EQ(Ink(Inset(0, 0, Global(zoomWid), Global(zoomHgt))), 0);
  ClickCell(ext.x / 8, 0);  // beside it: the whole white part
  EXPECT_EQ(Ink(Inset(0, 0, Global(zoomWid), Global(zoomHgt))), Global(zoomWid) * Global(zoomHgt));
}

// Without a DC, a brush or a bitmap the roller says so and changes nothing.
TEST_F(ZoomInTest, TheRollerTellsWhatIsMissingAndChangesNothing) {
  using platform::Kind;
  const std::string black(30, '#');
  Draw(2, 6, Text{black});
  ZoomInAt(0, 0);
  ChooseTool(6);
  SetColors(1, 0);
  const struct {
    Kind kind;
    int after;
    const char* message;
  } cases[] = {{Kind::Brush, 1, "No Brushes Left"},  // first: its box makes what boxes keep
               {Kind::Bitmap, 1, "Not Enough Memory Left for this Operation"},
               {Kind::Brush, 1, "No Brushes Left"}};
  MoveTo(20 * 8 + 3, 6 * 8 + 3);
  bool first = true;
  for (const auto& c : cases) {
    painting::GdiCounts counts = painting::CountGdi();
    Baton([&] { platform::debug::FailGdiCreationAfter(c.kind, c.after); });
    d_->AdvanceTime(1000);  // no double click
    Press();
    Release();
    Baton([] { platform::debug::ClearGdiFaults(); });
    EXPECT_EQ(TakeMessageBox(), c.message);
    EXPECT_EQ(Cells(2, 6, 30, 1), Text{black}) << c.message;
    if (!first) {
      EXPECT_EQ(painting::CountGdi(), counts) << c.message;
    }
    first = false;
  }
  EXPECT_EQ(Global(updateFlag), 0);
}

// Zoomed in, only the roller and the brush can be chosen; the pencil
// shows the arrow again after the roller.
TEST_F(ZoomInTest, OnlyTheRollerAndTheBrushCanBeChosen) {
  ZoomInAt(0, 0);
  platform::debug::ResetMessageBeeps();
  ChooseTool(6);
  POINT line = ToolButton(9);
  d_->Click(tools_, line.x, line.y);
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(Global(theTool), 6);
  ChooseTool(7);
  MoveTo(100, 100);
  Baton([&] { EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_ARROW)); });
  ClickCell(15, 10);
  EXPECT_EQ(Cells(15, 10, 1, 1)[0][0], '#');
}

// The menus while zoomed, and as they come back.
TEST_F(ZoomInTest, TheMenusWhileZoomedAndAfter) {
  ChooseTool(9);  // the line: the brush takes its place
  d_->Key('Z', platform::kCtrl);
  EXPECT_EQ(Global(theTool), 7);
  for (WORD id : {IDM_ACCEPT, IDM_UNDO}) EXPECT_FALSE(Grayed(id)) << id;
  for (WORD id : {IDM_COPY, IDM_CUT, IDM_COPYTO, IDM_PASTE, IDM_PASTEFROM})
    EXPECT_TRUE(Grayed(id)) << id;
  for (int pos : {0, 2, 3, 4, 5, 6, 7}) EXPECT_TRUE(PositionGrayed(pos)) << pos;
  for (int pos : {1, 8}) EXPECT_FALSE(PositionGrayed(pos)) << pos;
  Click(10, 10);
  ASSERT_EQ(Global(inMagnify), 1);
  Undo();
  EXPECT_EQ(Global(inMagnify), 0);
  for (WORD id : {IDM_ACCEPT, IDM_UNDO, IDM_COPY}) EXPECT_TRUE(Grayed(id)) << id;
  for (int pos : {0, 1, 2, 3, 4, 5, 7}) EXPECT_FALSE(PositionGrayed(pos)) << pos;
  EXPECT_TRUE(PositionGrayed(6)) << "Pick, with the brush";
  Baton([&] {
    EXPECT_EQ(DrawProc, dpArray[7]);
    EXPECT_FALSE(GetWindowLong(paint_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL))
        << "the picture fits";
  });
  EXPECT_EQ(Global(imageFlag), 0) << "the frame's click changed nothing";
}

// The right button, another tool or Undo while the frame is placed ends
// the choosing: the tool and the menus are back.
TEST_F(ZoomInTest, TheChoosingEndsWithoutZooming) {
  const std::function<void()> cancels[] = {[&] { Click(50, 50, Button::Right); },
                                           [&] { ChooseTool(7); }, [&] { Undo(); }};
  for (const auto& cancel : cancels) {
    d_->Key('Z', platform::kCtrl);
    MoveTo(50, 50);
    cancel();
    EXPECT_EQ(Global(inMagnify), 0);
    Baton([&] { EXPECT_EQ(DrawProc, dpArray[theTool]); });
    EXPECT_TRUE(Grayed(IDM_ACCEPT));
    EXPECT_FALSE(PositionGrayed(0));
    EXPECT_EQ(Ink(Screen(0, 0, 300, 200)), 0) << "no frame left";
  }
}

// Commands of the grayed menus do nothing zoomed, their keys included:
// Save would store the cells, New would drop the picture under the view.
TEST_F(ZoomInTest, TheKeysOfGrayedCommandsDoNothing) {
  ZoomInAt(0, 0);
  ClickCell(20, 5);
  for (WORD key : {WORD('S'), WORD('N'), WORD('O'), WORD('C'), WORD('Z')}) {
    d_->Key(key, platform::kCtrl);
    EXPECT_EQ(d_->ActiveWindow(), parent_) << "no dialog for " << char(key);
    EXPECT_EQ(Global(inMagnify), 1);
    EXPECT_FALSE(View());
  }
  EXPECT_EQ(Ink(Picture(0, 0, 300, 200)), 0);
  Accept();
  EXPECT_EQ(Ink(Picture(0, 0, 300, 200)), 1);
}

// When the store cannot take the edits, Accept and scrolling say so and
// stay where they are, the edits still on the screen; later they go in.
TEST_F(ZoomInTest, EditsTheStoreCannotTakeStay) {
  ZoomInAt(0, 0);
  ClickCell(20, 5);
  HDC saved = HDC();
  Baton([&] {
    saved = imageDC;
    imageDC = HDC();  // no band can be reached
  });
  for (auto step : {std::function<void()>([&] { Accept(); }),
                    std::function<void()>([&] { d_->Key(VK_NEXT, platform::kShift); })}) {
    step();
    EXPECT_EQ(TakeMessageBox(), "Not enough memory for this operation");
    EXPECT_EQ(Global(inMagnify), 1);
    EXPECT_EQ(ZoomView().left, 0);
    EXPECT_EQ(Cells(20, 5, 1, 1)[0][0], '#');
  }
  Baton([&] { imageDC = saved; });
  Accept();
  EXPECT_EQ(Global(inMagnify), 0);
  EXPECT_TRUE(PicturePixel(20, 5));
}

// A part scrolled to the picture's last row reaches one row past it (the
// client area is a whole number of cells); here that row would lie in no
// band, as the picture ends with a full band. The edits still go in, by
// scrolling and by Accept, and the roller's area ends at the picture.
TEST_F(ZoomInTest, ThePartAtThePicturesBottomIsWrittenBack) {
  NewPicture(1024, 256);
  ASSERT_EQ(Global(bandHgt) * Global(imageBands), 256) << "the last band is full";
  // Two black areas that meet the last row, white between them.
  Draw(20, 250, Text(6, std::string(4, '#')));
  Draw(30, 250, Text(6, std::string(4, '#')));
  ZoomInAt(0, 0);
  d_->Key(VK_END);  // the bottom
  RECT zv = ZoomView();
  int last = (Global(paintHgt) - 1) / 8;
  ASSERT_EQ(zv.top + last, 255) << "the last cells show the last row";
  ASSERT_GT(zv.bottom, 256) << "and the part goes past it";
  ClickCell(40, last);
  d_->Key(VK_HOME);
  EXPECT_EQ(TakeMessageBox(), "") << "the scroll commits";
  EXPECT_EQ(ZoomView().top, 0);
  EXPECT_TRUE(PicturePixel(40, 255));
  d_->Key(VK_END);
  ChooseTool(6);
  SetColors(1, 0);  // white over black
  ClickCell(21, last);
  EXPECT_EQ(Cells(20, last - 5, 4, 6), Text(6, "...."));
  EXPECT_EQ(Cells(30, last - 5, 4, 6), Text(6, "####")) << "not through a row past the picture";
  Accept();
  EXPECT_EQ(TakeMessageBox(), "");
  EXPECT_EQ(Global(inMagnify), 0);
  EXPECT_EQ(Picture(20, 250, 14, 6), Text(6, "..........####"));
}

// The cells beside a picture smaller than the zoomed window stand for no
// pixel: painting them changes nothing.
TEST_F(ZoomInTest, CellsBesideATinyPictureAreNotPainted) {
  for (int size : {1, 16}) {
    NewPicture(size, size);
    ZoomInAt(0, 0);
    int pw = Global(paintWid), ph = Global(paintHgt);
    RECT zv = ZoomView();
    int inside = size - zv.left;  // the cells on the picture, across
    for (int i = 1; i * 8 < pw; i++)
      for (int j = 1; j * 8 < ph; j++) {
        char before = Cells(i, j, 1, 1)[0][0];
        ClickCell(i, j);
        EXPECT_EQ(Cells(i, j, 1, 1)[0][0], i < inside && j < size - zv.top ? '#' : before)
            << size << ": " << i << "," << j;
      }
    Accept();
    EXPECT_EQ(TakeMessageBox(), "") << size;
    EXPECT_EQ(Global(inMagnify), 0) << size;
  }
}

// What the zoom writes into the picture makes it changed, so that New,
// Open and Exit ask before dropping it; edits that Undo drops do not.
TEST_F(ZoomInTest, EditsThatGoInMarkThePictureChanged) {
  const struct {
    const char* what;
    std::function<void()> edit, leave;
    int changed;
  } cases[] = {
      {"a cell, Accept", [&] { ClickCell(20, 5); }, [&] { Accept(); }, 1},
      {"a fill, Accept", [&] { ChooseTool(6), ClickCell(20, 5); }, [&] { Accept(); }, 1},
      {"a cell, a scroll, Undo", [&] { ClickCell(20, 5), d_->Key(VK_NEXT, platform::kShift); },
       [&] { Undo(); }, 1},
      {"a cell, Undo", [&] { ClickCell(20, 5); }, [&] { Undo(); }, 0},
      {"nothing, Accept", [] {}, [&] { Accept(); }, 0},
  };
  for (const auto& c : cases) {
    NewPicture(300, 200);
    ChooseTool(7);
    Baton([] { imageFlag = 0; });
    ZoomInAt(0, 0);
    c.edit();
    c.leave();
    ASSERT_EQ(Global(inMagnify), 0) << c.what;
    EXPECT_EQ(Global(imageFlag), c.changed) << c.what;
  }
  // And New asks.
  ZoomInAt(0, 0);
  ClickCell(20, 5);
  Accept();
  Baton([] {
    platform::dialogs::ClearTranscript();
    platform::dialogs::QueueAnswer({"", {}, "Cancel"});
  });
  d_->Key('N', platform::kCtrl);
  Baton([] {
    auto shown = platform::dialogs::Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].facts.text, "Save current image Untitled ?");
  });
}

// A repaint keeps what is not committed yet: the inset is the working copy.
TEST_F(ZoomInTest, ARepaintKeepsTheEdits) {
  ZoomInAt(0, 0);
  ClickCell(20, 5);
  Baton([&] {
    InvalidateRect(paint_, NULL, TRUE);
    UpdateWindow(paint_);
  });
  EXPECT_EQ(Cells(20, 5, 1, 1)[0][0], '#');
  Accept();
  EXPECT_TRUE(PicturePixel(20, 5));
}

// The mouse-position box shows the picture pixel under the pointer.
TEST_F(ZoomInTest, TheMousePositionBoxShowsThePicturePixel) {
  NewPicture(1200, 900);
  d_->ChooseMenu(parent_, "Display/Mouse Position");
  ZoomInAt(100, 60);
  MoveTo(10 * 8 + 3, 7 * 8 + 5);
  Baton([&] {
    ASSERT_TRUE(mouseWnd);
    EXPECT_EQ(int(GetDlgItemInt(mouseWnd, IDC_MOUSEX, NULL, TRUE)),
              imageView.left + zoomView.left + 10);
    EXPECT_EQ(int(GetDlgItemInt(mouseWnd, IDC_MOUSEY, NULL, TRUE)),
              imageView.top + zoomView.top + 7);
  });
}

// Zooming in, painting, filling, scrolling and leaving keep no object.
TEST_F(ZoomInTest, TheZoomKeepsNoObject) {
  ZoomInAt(0, 0);  // once, for what the first zoom makes to stay
  Accept();
  painting::GdiCounts counts = painting::CountGdi();
  ZoomInAt(0, 0);
  ClickCell(20, 5);
  ChooseTool(6);
  ClickCell(30, 8);
  d_->Key(VK_NEXT, platform::kShift);
  ChooseTool(7);
  ClickCell(20, 9, Button::Right);
  Accept();
  MoveTo(50, 50);
  EXPECT_EQ(painting::CountGdi(), counts);
}

}  // namespace
}  // namespace zoomtest
