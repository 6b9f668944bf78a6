// The cursor over the paint window: tool cursors by name, system cursors,
// cursors built from a tool's outline, and none while the tool draws its
// outline itself.
#include "platform/handles.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using platform::Kind;
using platform::LiveCount;

class CursorTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    arrow_ = LoadCursor(HINSTANCE(), IDC_ARROW);
  }
  HCURSOR ClassCursor() { return HCURSOR(GetClassWord(limnarWnd[PAINTWND], GCW_HCURSOR)); }
  HCURSOR arrow_;
};

TEST_F(CursorTest, CursorNames) {
  EXPECT_STREQ(szLnCursor(9), "line");
  EXPECT_STREQ(szLnCursor(20), "hand");
  EXPECT_STREQ(szLnCursor(0), "scissor");
  for (int index : {4, 5, 7, 18, 19, -1, 21}) EXPECT_EQ(szLnCursor(index), nullptr) << index;
}

TEST_F(CursorTest, HidingTheCursorIsRefusedWhileARealCursorStandsForTheOutline) {
  CursorStat |= CSR_REAL;
  SetCursor(arrow_);
  EXPECT_EQ(SetCursorOff(), 0);
  EXPECT_EQ(GetCursor(), arrow_);
  EXPECT_EQ(SetCursorOn(), 0);
}

TEST_F(CursorTest, TheCursorComesBackOnce) {
  CursorStat &= ~CSR_REAL;
  SetCursor(arrow_);
  EXPECT_EQ(SetCursorOff(), 1);
  EXPECT_EQ(GetCursor(), HCURSOR());
  EXPECT_EQ(SetCursorOff(), 0);  // nothing was shown any more
  EXPECT_EQ(SetCursorOn(), 1);
  EXPECT_EQ(GetCursor(), arrow_);
  EXPECT_EQ(SetCursorOn(), 0);
}

TEST_F(CursorTest, AToolCursorByName) {
  LnSetCursor(szLnCursor(9));
  HCURSOR line = LoadCursor(hInst, "LINE");
  ASSERT_NE(line, HCURSOR());
  EXPECT_EQ(ClassCursor(), line);
  EXPECT_EQ(GetCursor(), line);
  EXPECT_EQ(CursorStat & (CSR_REAL | CSR_NAMED), CSR_REAL | CSR_NAMED);
}

TEST_F(CursorTest, ASystemCursorById) {
  LnSetCursor(IDC_CROSS);
  EXPECT_EQ(ClassCursor(), LoadCursor(HINSTANCE(), IDC_CROSS));
  EXPECT_EQ(CursorStat & (CSR_REAL | CSR_NAMED), CSR_REAL | CSR_NAMED);
}

// The eraser at size 10 is larger than a cursor: it draws its outline
// itself, over no pointer at all.
TEST_F(CursorTest, ALargeOutlineIsDrawnByTheTool) {
  cursTool = 5;
  theSize = 10;
  zoomWid = zoomHgt = 10;
  LnSetCursor(NULL);
  EXPECT_EQ(createdCursor, HCURSOR());
  EXPECT_EQ(ClassCursor(), HCURSOR());
  EXPECT_EQ(GetCursor(), HCURSOR());
  EXPECT_EQ(CursorStat & (CSR_REAL | CSR_NAMED), 0);
}

TEST_F(CursorTest, ASmallOutlineBecomesACursor) {
  cursTool = 7;
  theSize = 2;
  theBrush = 0;
  zoomWid = zoomHgt = 10;
  LoadCursor(hInst, "LINE");  // loaded once, kept by the system
  size_t dcs = LiveCount(Kind::DC), bitmaps = LiveCount(Kind::Bitmap);
  size_t blocks = LiveCount(Kind::GlobalMemory), cursors = LiveCount(Kind::Cursor);
  LnSetCursor(NULL);
  ASSERT_NE(createdCursor, HCURSOR());
  EXPECT_EQ(ClassCursor(), createdCursor);
  EXPECT_EQ(GetCursor(), createdCursor);
  EXPECT_EQ(CursorStat & (CSR_REAL | CSR_NAMED), CSR_REAL);
  // The cursor is all that is left of the work.
  EXPECT_EQ(LiveCount(Kind::DC), dcs);
  EXPECT_EQ(LiveCount(Kind::Bitmap), bitmaps);
  EXPECT_EQ(LiveCount(Kind::GlobalMemory), blocks);
  EXPECT_EQ(LiveCount(Kind::Cursor), cursors + 1);

  // One built cursor at a time; the next choice destroys it.
  LnSetCursor(NULL);
  EXPECT_EQ(LiveCount(Kind::Cursor), cursors + 1);
  LnSetCursor(szLnCursor(9));
  EXPECT_EQ(createdCursor, HCURSOR());
  EXPECT_EQ(LiveCount(Kind::Cursor), cursors);
}

// In the normal view the zoom geometry is the window's: the outline is
// drawn, not built.
TEST_F(CursorTest, TheBrushDrawsItsOutlineInTheNormalView) {
  cursTool = 7;
  LnSetCursor(NULL);
  EXPECT_EQ(createdCursor, HCURSOR());
  EXPECT_EQ(CursorStat & CSR_REAL, 0);
}

// A command that the keyboard gives while the eraser draws its outline
// takes the outline away and shows the arrow; the next move in the paint
// window hides the arrow again under the outline.
TEST_F(CursorTest, TheOutlineTakesOverAgainAfterACommand) {
  theSize = 10;
  HWND tools = limnarWnd[TOOLWND], paint = limnarWnd[PAINTWND];
  RECT tr;
  GetClientRect(tools, &tr);
  SendMessage(tools, WM_LBUTTONDOWN, 0, MAKELPARAM(tr.right * 3 / 4, tr.bottom * 5 / 18));
  ASSERT_EQ(theTool, 5);
  SendMessage(paint, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  Pump();
  ASSERT_EQ(GetCursor(), HCURSOR());
  ASSERT_EQ(csrPt.x, 20);

  Command(IDM_PICKCLEAR);  // one that leaves the gesture and the capture alone
  EXPECT_EQ(GetCursor(), arrow_);
  EXPECT_EQ(csrPt.x, -1);

  SendMessage(paint, WM_MOUSEMOVE, 0, MAKELPARAM(24, 24));
  Pump();
  EXPECT_EQ(GetCursor(), HCURSOR());
  EXPECT_EQ(csrPt.x, 24);
}

TEST_F(CursorTest, ClosingDestroysTheBuiltCursor) {
  cursTool = 7;
  zoomWid = zoomHgt = 10;
  LnSetCursor(NULL);
  ASSERT_NE(createdCursor, HCURSOR());
  size_t cursors = LiveCount(Kind::Cursor);
  SendMessage(limnarWnd[PARENTWND], WM_CLOSE, 0, 0);
  EXPECT_EQ(createdCursor, HCURSOR());
  EXPECT_EQ(LiveCount(Kind::Cursor), cursors - 1);
}

}  // namespace
}  // namespace shelltest
