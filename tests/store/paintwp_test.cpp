// The paint window: scrolling, writing the view back and undoing it, paging
// on WM_PAINT, and what it hands to the draw procedure.
#include "program_fixture.h"
#include "store_fixture.h"

namespace progtest {
namespace {

using storetest::MonoDC;

class PaintTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The handle is taken only after the base class has done its set-up.
    paint = limnarWnd[PAINTWND];
  }
  void Scroll(UINT message, int code, int position = 0) {
    // The position travels in the low word of lParam and matters only to the thumb codes.
    Send(paint, message, WPARAM(code), MAKELPARAM(position, 0));
  }
  // A black box painted into the view, as a tool paints.
  void PaintBox(int x, int y, int w, int h) {
    HDC hdc = GetDC(paint);
    PatBlt(hdc, x, y, w, h, BLACKNESS);
    ReleaseDC(paint, hdc);
    // The box is so far only on the screen. The flag marks the view as changed, which makes the
    // next scroll write it back to the store.
    UpdFlag(1);
  }
  // The picture's pixel, from the store.
  static bool StoreWhite(int x, int y) {
    // x and y count from the picture's corner, not the view's: with the view at top 100, view row
    // 35 is row 135 here.
    MonoDC dc(1, 1);
    EXPECT_TRUE(PageIn(dc.dc(), 0, 0, 1, 1, x, y, SRCCOPY));
    return dc.Pixel(0, 0);
  }
  // The view's pixel.
  bool ViewWhite(int x, int y) {
    HDC hdc = GetDC(paint);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(paint, hdc);
    // Coordinates are the view's, and any colour other than pure white counts as not white.
    return c == RGB(255, 255, 255);
  }
  HWND paint;
};

TEST_F(PaintTest, HorizontalStepsAreBytesAndTheEndIsExact) {
  NewPicture(2003, 1000);
  SizePaintWindow(405, 300);
  int max = 2003 - 405;  // 1598, not a multiple of 8
  int lo, hi;
  GetScrollRange(paint, SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi, max);

  Scroll(WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(imageView.left, 8);
  Scroll(WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(imageView.left, 16);
  Scroll(WM_HSCROLL, SB_PAGERIGHT);  // (405 / 8) * 4 = 200
  EXPECT_EQ(imageView.left, 216);
  // The first page goes from 216 to 16; the second would pass the left edge and stops at 0.
  Scroll(WM_HSCROLL, SB_PAGELEFT);
  Scroll(WM_HSCROLL, SB_PAGELEFT);
  EXPECT_EQ(imageView.left, 0);
  // A drop is rounded down to a whole byte, 13 to 8, and the scroll bar is set to the rounded
  // place too.
  Scroll(WM_HSCROLL, SB_THUMBPOSITION, 13);
  EXPECT_EQ(imageView.left, 8);
  EXPECT_EQ(GetScrollPos(paint, SB_HORZ), 8);
  Scroll(WM_HSCROLL, SB_THUMBTRACK, 700);  // only the drop moves the view
  EXPECT_EQ(imageView.left, 8);
  // The end is exempt from the rounding: 1598 would become 1592, and the last 6 columns could
  // never be shown.
  Scroll(WM_HSCROLL, SB_THUMBPOSITION, max);
  EXPECT_EQ(imageView.left, max);
  Scroll(WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(imageView.left, max);
  Scroll(WM_HSCROLL, SB_LEFT);
  EXPECT_EQ(imageView.left, 0);
  Scroll(WM_HSCROLL, SB_RIGHT);
  EXPECT_EQ(imageView.left, max);
  // The right edge is exclusive: 1598 + 405 = 2003, the picture's width.
  EXPECT_EQ(imageView.right, max + 405);
}

TEST_F(PaintTest, PageStepsOf400And405PixelsAreBoth200) {
  NewPicture(3000, 1000);
  for (int width : {400, 405}) {
    SizePaintWindow(width, 300);
    // Back to column 0 first, so that the second width does not start from the first one's 200.
    // Both divide to 50 whole bytes, times 4.
    Scroll(WM_HSCROLL, SB_LEFT);
    Scroll(WM_HSCROLL, SB_PAGERIGHT);
    EXPECT_EQ(imageView.left, 200) << width;
  }
}

TEST_F(PaintTest, VerticalStepsAndLimits) {
  NewPicture(1000, 1000);
  SizePaintWindow(300, 250);
  Scroll(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(imageView.top, 10);
  // A vertical page is the full window height, 10 + 250 = 260, while a horizontal one is about
  // half the width.
  Scroll(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(imageView.top, 260);
  Scroll(WM_VSCROLL, SB_THUMBPOSITION, 13);
  EXPECT_EQ(imageView.top, 13);  // rows need no alignment
  Scroll(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(imageView.top, 750);
  EXPECT_EQ(imageView.bottom, 1000);
  Scroll(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(imageView.top, 750);
  Scroll(WM_VSCROLL, SB_TOP);
  Scroll(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(imageView.top, 0);
}

TEST_F(PaintTest, APictureSmallerThanTheWindowDoesNotScroll) {
  NewPicture(120, 90);
  EXPECT_EQ(paintWid, 120);
  EXPECT_EQ(paintHgt, 90);
  int lo, hi;
  GetScrollRange(paint, SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi, 0);
  GetScrollRange(paint, SB_VERT, &lo, &hi);
  EXPECT_EQ(hi, 0);
  // The horizontal codes have the same values as SB_LINEDOWN, SB_PAGEDOWN and SB_BOTTOM, so one
  // list serves both bars.
  for (int code : {SB_LINERIGHT, SB_PAGERIGHT, SB_RIGHT}) {
    Scroll(WM_HSCROLL, code);
    Scroll(WM_VSCROLL, code);
    EXPECT_EQ(imageView.left, 0);
    EXPECT_EQ(imageView.top, 0);
  }
}

TEST_F(PaintTest, ScrollingWritesTheViewBackSoUndoChangesNothing) {
  NewPicture(1000, 800);
  SizePaintWindow(300, 200);
  PaintBox(20, 30, 10, 10);
  EXPECT_TRUE(StoreWhite(25, 35));  // only on the screen so far
  Scroll(WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(updateFlag, 0);
  EXPECT_FALSE(StoreWhite(25, 35));
  Scroll(WM_HSCROLL, SB_LINELEFT);
  // The scroll has already stored the box and cleared the flag, so a repaint from the store brings
  // the box back instead of removing it.
  UndoImg();
  EXPECT_FALSE(ViewWhite(25, 35));
  EXPECT_FALSE(StoreWhite(25, 35));
}

TEST_F(PaintTest, UndoRepaintsTheViewFromTheStore) {
  NewPicture(1000, 800);
  SizePaintWindow(300, 200);
  // The view is still unchanged here, so this scroll stores nothing; the box painted next exists
  // only on the screen.
  Scroll(WM_VSCROLL, SB_THUMBPOSITION, 100);
  PaintBox(20, 30, 10, 10);
  EXPECT_FALSE(ViewWhite(25, 35));
  UndoImg();
  EXPECT_TRUE(ViewWhite(25, 35));
  EXPECT_EQ(updateFlag, 0);

  // Accepting writes it where the view shows it: at row 100 + 30.
  PaintBox(20, 30, 10, 10);
  UpdatImg();
  EXPECT_FALSE(StoreWhite(25, 135));
  // Row 35 would be black if the write had ignored the view's offset of 100.
  EXPECT_TRUE(StoreWhite(25, 35));
}

TEST_F(PaintTest, PaintingPagesThePictureInAndLetsTheToolDrawOver) {
  NewPicture(1000, 800);
  SizePaintWindow(300, 200);
  MonoDC black(40, 40);
  PatBlt(black.dc(), 0, 0, 40, 40, BLACKNESS);
  // The square covers columns 500 to 539 and rows 400 to 439. With the view at 488,390 it appears
  // at columns 12 to 51 and rows 10 to 49, so the checks below sit on two of its corners and just
  // outside them.
  ASSERT_TRUE(PageOut(500, 400, 40, 40, black.dc(), 0, 0));
  DrawProc = RecordDP;
  Scroll(WM_HSCROLL, SB_THUMBPOSITION, 488);  // 488 is a multiple of 8
  Scroll(WM_VSCROLL, SB_THUMBPOSITION, 390);
  InvalidateRect(paint, NULL, TRUE);
  // Cleared after the scrolling, so that the log holds only what UpdateWindow causes: a single
  // WM_PAINT, sent at once.
  Log().clear();
  UpdateWindow(paint);
  EXPECT_FALSE(ViewWhite(12, 10));
  EXPECT_FALSE(ViewWhite(51, 49));
  EXPECT_TRUE(ViewWhite(11, 10));
  EXPECT_TRUE(ViewWhite(12, 9));
  EXPECT_TRUE(ViewWhite(52, 49));
  ASSERT_EQ(Seen(WM_PAINT).size(), 1u);
  const PAINTSTRUCT* ps = (const PAINTSTRUCT*)Seen(WM_PAINT)[0].lParam;
  EXPECT_NE(ps, nullptr);
}

TEST_F(PaintTest, ScrollingEndsTheGestureUnlessTheZoomFrameIsCurrent) {
  NewPicture(1000, 800);
  SizePaintWindow(300, 200);
  DrawProc = RecordDP;
  Scroll(WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(Seen(PM_TERMINATE).size(), 1u);
  Log().clear();
  // Tracking the thumb does not move the view, so the tool's gesture goes on and it hears nothing.
  Scroll(WM_HSCROLL, SB_THUMBTRACK, 50);
  EXPECT_TRUE(Log().empty());
}

TEST_F(PaintTest, MouseEnteringAndLeavingWithAnOutlineTool) {
  NewPicture(1000, 800);
  SizePaintWindow(300, 200);
  DrawProc = RecordDP;
  theTool = cursTool = 5;  // the eraser draws its outline
  // The eraser needs 4 * 10 + 4 = 44 pixels, more than a 32-pixel cursor holds, so CSR_REAL must
  // stay clear and the outline is drawn instead.
  theSize = 10;            // too large for a cursor
  DrawCursor = NULL;
  CursorStat = 0;

  Mouse(paint, WM_MOUSEMOVE, 50, 60);
  EXPECT_EQ(CursorStat & (CSR_SETUP | CSR_CAPTURE | CSR_REAL), CSR_SETUP | CSR_CAPTURE);
  EXPECT_EQ(GetCapture(), paint);
  ASSERT_EQ(Seen(PM_ENTER).size(), 1u);
  EXPECT_EQ(Seen(PM_ENTER)[0].lParam, MAKELPARAM(50, 60));
  ASSERT_EQ(Seen(WM_MOUSEMOVE).size(), 1u);

  Mouse(paint, WM_MOUSEMOVE, 51, 60);
  EXPECT_EQ(Seen(PM_ENTER).size(), 1u);  // entered once
  EXPECT_EQ(Seen(WM_MOUSEMOVE).size(), 2u);

  // The view has columns 0 to 299. Leaving it hides the outline and gives up the capture, and the
  // tool gets PM_HIDECURSOR in place of the move.
  Mouse(paint, WM_MOUSEMOVE, 300, 60);  // the first column outside
  EXPECT_EQ(CursorStat & (CSR_SETUP | CSR_CAPTURE), 0);
  EXPECT_NE(GetCapture(), paint);
  EXPECT_EQ(Seen(PM_HIDECURSOR).size(), 1u);
  EXPECT_EQ(Seen(WM_MOUSEMOVE).size(), 2u);  // the tool does not see it

  // While a gesture runs the window does not watch the edges.
  Mouse(paint, WM_MOUSEMOVE, 50, 60);
  // With drawing set, the move to -5 reaches the tool like any other, so a stroke can run over the
  // edge without losing its outline state.
  drawing = 1;
  Log().clear();
  Mouse(paint, WM_MOUSEMOVE, -5, 60);
  EXPECT_TRUE(Seen(PM_HIDECURSOR).empty());
  EXPECT_EQ(Seen(WM_MOUSEMOVE).size(), 1u);
  drawing = 0;
}

TEST_F(PaintTest, ButtonsMarkThePictureChangedOnlyForTheLeftOne) {
  NewPicture(1000, 800);
  SizePaintWindow(300, 200);
  DrawProc = RecordDP;
  // Both flags start at 0, so that a 1 below can only come from the left button.
  imageFlag = 0;
  UpdFlag(0);
  Mouse(paint, WM_RBUTTONDOWN, 10, 10);
  Mouse(paint, WM_MBUTTONDOWN, 10, 10);
  EXPECT_EQ(imageFlag, 0);
  EXPECT_EQ(updateFlag, 0);
  EXPECT_EQ(Seen(WM_RBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Seen(WM_MBUTTONDOWN).size(), 1u);
  Mouse(paint, WM_LBUTTONDOWN, 10, 10);
  EXPECT_EQ(imageFlag, 1);
  EXPECT_EQ(updateFlag, 1);
  EXPECT_EQ(GetFocus(), paint);
  EXPECT_EQ(GetCapture(), paint);
  ASSERT_EQ(Seen(WM_LBUTTONDOWN).size(), 1u);
  // A tool with a real cursor lets the capture go with the button.
  CursorStat |= CSR_REAL;
  Mouse(paint, WM_LBUTTONUP, 10, 10);
  EXPECT_NE(GetCapture(), paint);
  EXPECT_EQ(Seen(WM_LBUTTONUP).size(), 1u);
}

TEST_F(PaintTest, BackspaceTurnsToTheLocalUndoEraser) {
  NewPicture(200, 200);
  theTool = 7;
  DrawProc = RecordDP;
  csrPt.x = 10;
  csrPt.y = 12;
  // 8 is the backspace character. The window uses it up itself, so the tool's log shows
  // PM_TERMINATE but no WM_CHAR.
  Send(paint, WM_CHAR, 8, 0);
  EXPECT_EQ(DrawProc, LcUndoDP);
  EXPECT_EQ(theTool, 7);
  // Only cursTool changes to 18; theTool still names the brush, the tool the user chose.
  EXPECT_EQ(cursTool, 18);
  EXPECT_EQ(DrawCursor, nullptr);
  ASSERT_EQ(Seen(PM_TERMINATE).size(), 1u);  // the brush ended its work
  EXPECT_TRUE(Seen(WM_CHAR).empty());

  // Other characters go to the tool.
  DrawProc = RecordDP;
  Log().clear();
  Send(paint, WM_CHAR, 'a', 0);
  ASSERT_EQ(Seen(WM_CHAR).size(), 1u);
  EXPECT_EQ(Seen(WM_CHAR)[0].wParam, WPARAM('a'));
}

TEST_F(PaintTest, PrivateMessagesThatGoToTheTool) {
  DrawProc = RecordDP;
  for (UINT m = WM_USER; m <= WM_USER + 20; ++m) Send(paint, m, 0, 0);
  for (UINT m = WM_USER; m <= WM_USER + 20; ++m) {
    // Of the 21 messages sent, 18 reach the tool: offsets 0 to 18 without 14. Offsets 14, 19 and
    // 20 must not appear in the log at all.
    bool passed = m <= WM_USER + 18 && m != WM_USER + 14;
    EXPECT_EQ(Seen(m).size(), passed ? 1u : 0u) << "WM_USER+" << m - WM_USER;
  }
}

TEST_F(PaintTest, SwitchingTheDrawProcedureForAWhile) {
  DrawProc = RecordDP;
  theTool = 9;
  cursTool = 9;
  csrPt.x = 7;
  csrPt.y = 8;
  SetNewproc(OtherDP);
  EXPECT_EQ(DrawProc, OtherDP);
  EXPECT_EQ(theTool, 9);
  EXPECT_EQ(cursTool, 18);
  // The old procedure ended its work, the new one shows itself at csrPt.
  ASSERT_GE(Log().size(), 2u);
  // The end of the old procedure has to come first in the log, before the new one is shown. Other
  // messages may lie between, so the move is looked up as the last of its kind.
  EXPECT_EQ(Log().front().message, UINT(PM_TERMINATE));
  EXPECT_EQ(Seen(WM_MOUSEMOVE).back().lParam, MAKELPARAM(7, 8));
}

}  // namespace
}  // namespace progtest
