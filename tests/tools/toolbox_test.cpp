// The toolbox, the line-size window and the palette window: choosing a
// tool, a size and the two patterns, and what each window tells the others.
#include "../help/shipped_help.h"
#include "klvlib.h"
#include "platform/kernel_debug.h"
#include "program_fixture.h"

namespace progtest {
namespace {

class ToolWindowsTest : public ProgramTest {
 protected:
  // The help that the right button shows is the built help file's.
  std::string WinIniExtra() const override {
    return "[Limnar]\r\nhelp=" + helptest::ShippedHelpDirectory() + "\r\n";
  }
  void SetUp() override {
    ProgramTest::SetUp();
    paint = limnarWnd[PAINTWND];
    tools = limnarWnd[TOOLWND];
    sizes = limnarWnd[SIZEWND];
    colors = limnarWnd[COLORWND];
    // Every button's procedure records, so that choosing can be seen.
    for (int i = 0; i < NUMTOOLS; ++i) dpArray[i] = RecordDP;
    DrawProc = RecordDP;
    RecordParentCommands();
    platform::debug::ResetMessageBeeps();
  }
  // The middle of button i of the toolbox.
  POINT Button(int i) {
    const RECT& r = limnarRct[TOOLWND];
    int colW = (r.right - r.left) / 2;
    double rowH = (r.bottom - r.top) / 9.0;
    return POINT{(i % 2) * colW + colW / 2, int((i / 2 + 0.5) * rowH)};
  }
  void Click(HWND hwnd, UINT message, POINT pt) { Mouse(hwnd, message, pt.x, pt.y); }
  std::vector<WPARAM> ParentCommands() {
    std::vector<WPARAM> ids;
    for (const Recorded& r : Seen(WM_COMMAND))
      if (r.hwnd == limnarWnd[PARENTWND]) ids.push_back(r.wParam);
    return ids;
  }
  static unsigned Beeps() { return platform::debug::MessageBeeps().count; }
  bool PickMenuEnabled() {
    WORD state = GetMenuState(GetMenu(limnarWnd[PARENTWND]), 6, MF_BYPOSITION);
    return !(state & (MF_GRAYED | MF_DISABLED));
  }

  HWND paint, tools, sizes, colors;
};

TEST_F(ToolWindowsTest, ALeftClickChoosesTheTool) {
  // Raised beforehand, so that the 0 expected below must come from the click.
  UpdFlag(1);
  Click(tools, WM_LBUTTONDOWN, Button(9));
  EXPECT_EQ(theTool, 9);
  EXPECT_EQ(cursTool, 9);
  EXPECT_EQ(DrawProc, dpArray[9]);
  EXPECT_EQ(DrawCursor, cuArray[9]);
  EXPECT_EQ(CursorStat & CSR_SETUP, 0);
  EXPECT_EQ(Seen(PM_TERMINATE).size(), 1u);  // the old tool ended first
  EXPECT_EQ(updateFlag, 0);                  // the view is written back
  EXPECT_FALSE(PickMenuEnabled());
  Click(tools, WM_LBUTTONDOWN, Button(1));
  EXPECT_EQ(theTool, 1);
  EXPECT_TRUE(PickMenuEnabled());
  Click(tools, WM_LBUTTONDOWN, Button(0));
  EXPECT_TRUE(PickMenuEnabled());

  // The current tool again: still ends the gesture and writes back.
  UpdFlag(1);
  // The earlier clicks have logged PM_TERMINATE too; without this the count of 1 would not be this
  // click's.
  Log().clear();
  Click(tools, WM_LBUTTONDOWN, Button(0));
  EXPECT_EQ(Seen(PM_TERMINATE).size(), 1u);
  EXPECT_EQ(updateFlag, 0);
  EXPECT_EQ(Beeps(), 0u);
}

// The column and the row are each held within the grid: far right in the top row gives 1, far left
// in the bottom row gives 8 * 2 = 16, and a point below the window still gives 17.
TEST_F(ToolWindowsTest, ClicksBesideOrBelowTheButtonsTakeTheNearest) {
  const RECT& r = limnarRct[TOOLWND];
  RECT client;
  GetClientRect(tools, &client);
  Mouse(tools, WM_LBUTTONDOWN, client.right - 1, 2);
  EXPECT_EQ(theTool, 1);
  Mouse(tools, WM_LBUTTONDOWN, 2, client.bottom - 1);
  EXPECT_EQ(theTool, 16);
  Mouse(tools, WM_LBUTTONDOWN, client.right - 1, client.bottom + 40);
  EXPECT_EQ(theTool, 17);
  EXPECT_GT(r.bottom, r.top);
}

TEST_F(ToolWindowsTest, ARightClickKeepsTheToolButEndsTheGesture) {
  Click(tools, WM_LBUTTONDOWN, Button(9));
  SetNewproc(OtherDP);  // a procedure of its own for a while
  Log().clear();
  UpdFlag(1);
  platform::dialogs::QueueAnswer({"", {}, "Done"});
  Click(tools, WM_RBUTTONDOWN, Button(3));
  // The help of the button clicked: the text tool's.
  EXPECT_EQ(platform::dialogs::PendingAnswers(), 0u);
  std::vector<std::string> help = helptest::LastShownHelpLines();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help[0], "Text");
  EXPECT_EQ(theTool, 9);
  EXPECT_EQ(DrawProc, dpArray[9]);  // the tool's own procedure again
  EXPECT_EQ(DrawCursor, cuArray[9]);
  EXPECT_EQ(Seen(PM_TERMINATE).size(), 1u);
  EXPECT_EQ(updateFlag, 0);
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(ToolWindowsTest, DoubleClicksOnTheButtons) {
  struct Case {
    int index;
    WPARAM command;  // 0: none
    bool eraseAll, beep;
  };
  const Case cases[] = {
      {0, 0, false, true}, {1, 106, false, false}, {2, 0, false, true},  {3, 0, false, true},
      {4, 0, true, false}, {5, 107, false, false}, {6, 0, false, true},  {7, 703, false, false},
      {8, 0, false, true}, {12, 0, false, true},   {17, 0, false, true},
  };
  for (const Case& c : cases) {
    Log().clear();
    platform::debug::ResetMessageBeeps();
    Click(tools, WM_LBUTTONDBLCLK, Button(c.index));
    std::vector<WPARAM> want;
    if (c.command) want.push_back(c.command);
    EXPECT_EQ(ParentCommands(), want) << "button " << c.index;
    EXPECT_EQ(Seen(PM_ERASEALL).size(), c.eraseAll ? 1u : 0u) << "button " << c.index;
    EXPECT_EQ(Beeps(), c.beep ? 1u : 0u) << "button " << c.index;
  }
}

// In the zoomed view a refused button beeps and theTool is 7 afterwards. Tools 6 and 7 are
// accepted, but 7 gets a cursor number of its own, so theTool and cursTool differ there.
TEST_F(ToolWindowsTest, WhileZoomedInOnlyTheRollerAndTheBrush) {
  inMagnify = 1;
  Click(tools, WM_LBUTTONDOWN, Button(9));
  EXPECT_EQ(theTool, 7);
  EXPECT_EQ(Beeps(), 1u);
  Click(tools, WM_LBUTTONDOWN, Button(6));
  EXPECT_EQ(theTool, 6);
  EXPECT_EQ(cursTool, 6);
  Click(tools, WM_LBUTTONDOWN, Button(7));
  EXPECT_EQ(theTool, 7);
  EXPECT_EQ(cursTool, 19);  // the zoomed brush
  // Unzoomed, this double click sends 703. Here it beeps instead, the second beep after the one
  // for button 9.
  Click(tools, WM_LBUTTONDBLCLK, Button(7));
  EXPECT_TRUE(ParentCommands().empty());
  EXPECT_EQ(Beeps(), 2u);
  // A failed EXPECT does not leave the test, so this line is still reached; an ASSERT added above
  // could skip it and leave the flag set.
  inMagnify = 0;
}

TEST_F(ToolWindowsTest, WhileZoomedOutOnlyThePick) {
  bZoomedOut = 1;
  // A recording window stands in for the zoom-out view, so that the commands it gets can be read
  // back.
  zoomOutWnd = RecorderWindow();
  Click(tools, WM_LBUTTONDOWN, Button(5));
  EXPECT_EQ(theTool, 7);
  EXPECT_EQ(Beeps(), 1u);
  Log().clear();
  Click(tools, WM_LBUTTONDOWN, Button(1));
  EXPECT_EQ(theTool, 1);
  // The zoom-out view accepts and leaves its marking.
  std::vector<WPARAM> ids;
  for (const Recorded& r : Seen(WM_COMMAND))
    if (r.hwnd == zoomOutWnd) ids.push_back(r.wParam);
  EXPECT_EQ(ids, (std::vector<WPARAM>{900, 201}));
  Click(tools, WM_LBUTTONDBLCLK, Button(1));
  EXPECT_EQ(ParentCommands(), std::vector<WPARAM>{106});
  // Button 4 would otherwise send PM_ERASEALL; zoomed out it beeps, the second time after the
  // refused button 5.
  Click(tools, WM_LBUTTONDBLCLK, Button(4));
  EXPECT_EQ(Beeps(), 2u);
  bZoomedOut = 0;
  DestroyWindow(zoomOutWnd);
  zoomOutWnd = HWND();
}

TEST_F(ToolWindowsTest, TheSizeMarkerRoundsHalfUp) {
  // A line-size window 27 pixels high: ticks 2 pixels apart from y = 3.
  MoveWindow(sizes, limnarRct[SIZEWND].left, limnarRct[SIZEWND].top, 40, 27, TRUE);
  SetRect(&limnarRct[SIZEWND], limnarRct[SIZEWND].left, limnarRct[SIZEWND].top,
          limnarRct[SIZEWND].left + 40, limnarRct[SIZEWND].top + 27);
  InvalidateRect(sizes, NULL, TRUE);
  UpdateWindow(sizes);
  CursorStat |= CSR_SETUP;
  Mouse(sizes, WM_LBUTTONDOWN, 10, 4);  // halfway between ticks 0 and 1
  EXPECT_EQ(theSize, 1);
  EXPECT_EQ(CursorStat & CSR_SETUP, 0);  // the outline is rebuilt at the next entry
  Mouse(sizes, WM_LBUTTONDOWN, 10, 0);
  EXPECT_EQ(theSize, 0);
  Mouse(sizes, WM_LBUTTONDOWN, 10, 26);
  EXPECT_EQ(theSize, 10);

  // While the paint window holds the mouse the tool cursor stays as it is.
  CursorStat |= CSR_SETUP | CSR_CAPTURE;
  Mouse(sizes, WM_LBUTTONDOWN, 10, 9);
  EXPECT_EQ(theSize, 3);
  EXPECT_NE(CursorStat & CSR_SETUP, 0);
  CursorStat &= ~CSR_CAPTURE;

  // A right click is help, not a size.
  platform::dialogs::QueueAnswer({"", {}, "Done"});
  Mouse(sizes, WM_RBUTTONDOWN, 10, 4);
  EXPECT_EQ(theSize, 3);
  std::vector<std::string> help = helptest::LastShownHelpLines();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help[0], "Line sizes");
}

TEST_F(ToolWindowsTest, TheMarkerStandsAtTheSize) {
  theSize = 2;
  InvalidateRect(sizes, NULL, TRUE);
  UpdateWindow(sizes);
  RECT rc;
  GetClientRect(sizes, &rc);
  // The distance between ticks is a tenth of the height less 7, with the height left never under
  // 1. A client height of 27 gives 2.0, which puts size 2 at y = 7 and size 6 at y = 15.
  double s = ((rc.bottom > 8 ? rc.bottom - 7 : 1)) / 10.0;
  int y = int(2 * s) + 3;
  HDC hdc = GetDC(sizes);
  COLORREF atMarker = GetPixel(hdc, 2, y), away = GetPixel(hdc, 2, int(6 * s) + 3);
  ReleaseDC(sizes, hdc);
  EXPECT_EQ(atMarker, RGB(0, 0, 0));
  EXPECT_EQ(away, RGB(255, 255, 255));
  Mouse(sizes, WM_LBUTTONDOWN, 10, int(6 * s) + 3);
  EXPECT_EQ(theSize, 6);
  // The test asks for no repaint after the click, so the moved marker must come from the click's
  // own handling.
  hdc = GetDC(sizes);
  atMarker = GetPixel(hdc, 2, y);
  away = GetPixel(hdc, 2, int(6 * s) + 3);
  ReleaseDC(sizes, hdc);
  EXPECT_EQ(atMarker, RGB(255, 255, 255));  // the old marker is gone
  EXPECT_EQ(away, RGB(0, 0, 0));
}

// Adds the palette's geometry and a filter for what the colour editor is sent; the set-up is
// inherited unchanged.
class PaletteTest : public ToolWindowsTest {
 protected:
  // The width is split into 16 columns: two for the samples, then 14 with two entries each, the
  // even one on top. Entry 27 is thus in the last column, bottom row.
  POINT Entry(int i) {
    int cw = (limnarRct[COLORWND].right - limnarRct[COLORWND].left) / 16;
    int ch = (limnarRct[COLORWND].bottom - limnarRct[COLORWND].top) / 2;
    return POINT{2 * cw + (i / 2) * cw + cw / 2, (i % 2) * ch + ch / 2};
  }
  // Returns whole records, because the colour travels in lParam. colorWnd must be set to a
  // recording window before the click.
  std::vector<Recorded> ToEditor() {
    std::vector<Recorded> found;
    for (const Recorded& r : Seen(WM_COMMAND))
      if (r.hwnd == colorWnd) found.push_back(r);
    return found;
  }
};

TEST_F(PaletteTest, TheLeftButtonChoosesTheForeground) {
  colorWnd = RecorderWindow();
  Click(colors, WM_LBUTTONDOWN, Entry(6));
  EXPECT_EQ(theForeg, 6);
  EXPECT_EQ(theBackg, 1);
  EXPECT_EQ(Seen(PM_FONTCHANGE).size(), 1u);
  std::vector<Recorded> ed = ToEditor();
  // Must hold before the three records are read by index.
  ASSERT_EQ(ed.size(), 3u);
  EXPECT_EQ(ed[0].wParam, 124u);
  EXPECT_EQ(COLORREF(ed[0].lParam), rgbColor[6]);
  EXPECT_EQ(ed[1].wParam, 125u);
  EXPECT_EQ(ed[2].wParam, 155u);

  // The current foreground again, or a sample: nothing at all.
  Log().clear();
  Click(colors, WM_LBUTTONDOWN, Entry(6));
  // This point lies in the sample area left of the entries, where neither button chooses a colour.
  Mouse(colors, WM_LBUTTONDOWN, 3, 3);
  Mouse(colors, WM_RBUTTONDOWN, 3, 3);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(theForeg, 6);
  DestroyWindow(colorWnd);
  colorWnd = HWND();
}

TEST_F(PaletteTest, TheRightButtonChoosesTheBackgroundAndTheEditorIsNotTold) {
  colorWnd = RecorderWindow();
  Click(colors, WM_RBUTTONDOWN, Entry(27));
  EXPECT_EQ(theBackg, 27);
  EXPECT_EQ(theForeg, 0);
  EXPECT_EQ(Seen(PM_FONTCHANGE).size(), 1u);
  EXPECT_TRUE(ToEditor().empty());
  Log().clear();
  Click(colors, WM_RBUTTONDOWN, Entry(27));
  // Choosing the current background again sends no message whatever, not even PM_FONTCHANGE.
  EXPECT_TRUE(Log().empty());
  // One entry may be both.
  Click(colors, WM_LBUTTONDOWN, Entry(27));
  EXPECT_EQ(theForeg, 27);
  EXPECT_EQ(theBackg, 27);
  DestroyWindow(colorWnd);
  colorWnd = HWND();
}

TEST_F(PaletteTest, TheSamplesShowBackgroundAndForeground) {
  theForeg = 1;  // white on black
  theBackg = 0;
  InvalidateRect(colors, NULL, TRUE);
  UpdateWindow(colors);
  int cw = (limnarRct[COLORWND].right - limnarRct[COLORWND].left) / 16;
  int ch = (limnarRct[COLORWND].bottom - limnarRct[COLORWND].top) / 2;
  HDC hdc = GetDC(colors);
  EXPECT_EQ(GetPixel(hdc, 2, 2), RGB(0, 0, 0));          // background around
  EXPECT_EQ(GetPixel(hdc, cw, ch), RGB(255, 255, 255));  // foreground in the middle
  POINT e0 = Entry(0), e1 = Entry(1);
  EXPECT_EQ(GetPixel(hdc, e0.x, e0.y), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(hdc, e1.x, e1.y), RGB(255, 255, 255));
  ReleaseDC(colors, hdc);
}

// The parent gets 704 to open the editor. While zoomed in, 900 goes ahead of it, and the order is
// checked. With an editor window already there, the parent gets no command.
TEST_F(PaletteTest, TheDoubleClickOpensTheEditor) {
  Click(colors, WM_LBUTTONDBLCLK, Entry(4));
  EXPECT_EQ(ParentCommands(), std::vector<WPARAM>{704});
  Log().clear();
  inMagnify = 1;
  Click(colors, WM_LBUTTONDBLCLK, Entry(4));
  EXPECT_EQ(ParentCommands(), (std::vector<WPARAM>{900, 704}));
  inMagnify = 0;
  Log().clear();
  colorWnd = RecorderWindow();
  Click(colors, WM_LBUTTONDBLCLK, Entry(4));
  EXPECT_TRUE(ParentCommands().empty());
  DestroyWindow(colorWnd);
  colorWnd = HWND();
}

}  // namespace
}  // namespace progtest
