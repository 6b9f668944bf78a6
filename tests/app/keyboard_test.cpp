// The keyboard interface: Tab moves between the child windows, the arrow
// keys move the pointer over their buttons (or inside the paint window),
// Insert and Delete press the left and right button.
#include "shell_fixture.h"

namespace shelltest {
namespace {

class KeyboardTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    PointerInPaintWindow(20, 25);
  }
  void Down(int vk) {
    SendMessage(limnarWnd[PARENTWND], WM_KEYDOWN, vk, 0);
    Pump();
  }
  void Up(int vk) {
    SendMessage(limnarWnd[PARENTWND], WM_KEYUP, vk, 0);
    Pump();
  }
  void Press(int vk, int times = 1) {
    for (int i = 0; i < times; i++) {
      Down(vk);
      Up(vk);
    }
  }
  void Shift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  void PointerInPaintWindow(int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(limnarWnd[PAINTWND], &pt);
    SetCursorPos(pt.x, pt.y);
  }
  // The pointer in the client coordinates of a child window.
  POINT Pointer(int i) {
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(limnarWnd[i], &pt);
    return pt;
  }
  bool PointerInside(int i) {
    POINT pt = Pointer(i);
    RECT client;
    GetClientRect(limnarWnd[i], &client);
    return PtInRect(&client, pt);
  }
  // What the pointer is on, by the window's own hit test (-1: outside).
  int ToolUnderPointer() {
    POINT pt = Pointer(TOOLWND);
    return PointerInside(TOOLWND) ? ToolHit(pt.x, pt.y) : -1;
  }
  int SizeUnderPointer() { return PointerInside(SIZEWND) ? SizeHit(Pointer(SIZEWND).y) : -1; }
  int ColorUnderPointer() {
    POINT pt = Pointer(COLORWND);
    return PointerInside(COLORWND) ? ColorHit(pt.x, pt.y) : -1;
  }
};

TEST_F(KeyboardTest, TabGoesRoundTheWindowsToWhatEachHasChosen) {
  ASSERT_EQ(CurrentWindow, PAINTWND);
  Press(VK_TAB);
  EXPECT_EQ(CurrentWindow, TOOLWND);
  EXPECT_EQ(ToolUnderPointer(), 7);  // the brush
  Press(VK_TAB);
  EXPECT_EQ(CurrentWindow, SIZEWND);
  EXPECT_EQ(SizeUnderPointer(), 2);
  Press(VK_TAB);
  EXPECT_EQ(CurrentWindow, COLORWND);
  EXPECT_EQ(ColorUnderPointer(), 0);
  // From the palette back to the paint window, where the pointer was.
  Press(VK_TAB);
  EXPECT_EQ(CurrentWindow, PAINTWND);
  POINT pt = Pointer(PAINTWND);
  EXPECT_EQ(pt.x, 20);
  EXPECT_EQ(pt.y, 25);
}

TEST_F(KeyboardTest, ShiftTabGoesBackAndHiddenWindowsAreSkipped) {
  Shift(true);
  for (int expected : {COLORWND, SIZEWND, TOOLWND, PAINTWND}) {
    Press(VK_TAB);
    EXPECT_EQ(CurrentWindow, expected);
  }
  Shift(false);

  Command(IDM_DISPLAYNONE);
  Press(VK_TAB);
  EXPECT_EQ(CurrentWindow, PAINTWND);
  Command(IDM_TOOLS);  // toolbox and line-size window again, no palette
  for (int expected : {TOOLWND, SIZEWND, PAINTWND}) {
    Press(VK_TAB);
    EXPECT_EQ(CurrentWindow, expected);
  }
}

TEST_F(KeyboardTest, ArrowsInTheToolboxStopAtTheLastButtons) {
  Press(VK_TAB);
  Press(VK_RIGHT);
  EXPECT_EQ(ToolUnderPointer(), 8);
  Press(VK_RIGHT, 12);
  EXPECT_EQ(ToolUnderPointer(), 17);  // Right stays at 17
  Press(VK_LEFT);
  EXPECT_EQ(ToolUnderPointer(), 16);
  Press(VK_DOWN);
  EXPECT_EQ(ToolUnderPointer(), 16);  // Down from 16 stays
  Press(VK_UP);
  EXPECT_EQ(ToolUnderPointer(), 14);
  Press(VK_UP, 10);
  EXPECT_EQ(ToolUnderPointer(), 0);
  // Moving over a button does not choose it; Insert does.
  EXPECT_EQ(theTool, 7);
  Press(VK_RIGHT);
  Press(VK_INSERT);
  EXPECT_EQ(theTool, 1);
}

TEST_F(KeyboardTest, ArrowsInTheLineSizeWindowAndThePalette) {
  Press(VK_TAB, 2);
  ASSERT_EQ(CurrentWindow, SIZEWND);
  Press(VK_DOWN, 20);
  EXPECT_EQ(SizeUnderPointer(), 10);
  Press(VK_RIGHT);
  Press(VK_LEFT);
  EXPECT_EQ(SizeUnderPointer(), 10);  // sideways changes nothing
  Press(VK_UP, 3);
  EXPECT_EQ(SizeUnderPointer(), 7);
  Press(VK_INSERT);
  EXPECT_EQ(theSize, 7);

  Press(VK_TAB);
  ASSERT_EQ(CurrentWindow, COLORWND);
  Press(VK_RIGHT);  // next column
  EXPECT_EQ(ColorUnderPointer(), 2);
  Press(VK_DOWN);  // next entry
  EXPECT_EQ(ColorUnderPointer(), 3);
  Press(VK_LEFT, 3);  // 1, then no column left of it
  EXPECT_EQ(ColorUnderPointer(), 1);
  Press(VK_UP, 3);
  EXPECT_EQ(ColorUnderPointer(), 0);
  Press(VK_DOWN, 40);
  EXPECT_EQ(ColorUnderPointer(), 27);
  Press(VK_DELETE);  // the right button chooses the background
  EXPECT_EQ(theBackg, 27);
  EXPECT_EQ(theForeg, 0);
}

TEST_F(KeyboardTest, ArrowsMoveThePointerFasterWhileHeld) {
  Down(VK_RIGHT);
  EXPECT_EQ(Pointer(PAINTWND).x, 21);
  Down(VK_RIGHT);
  Down(VK_RIGHT);
  EXPECT_EQ(Pointer(PAINTWND).x, 26);  // 1 + 2 + 3
  Up(VK_RIGHT);
  Down(VK_DOWN);
  Up(VK_DOWN);
  EXPECT_EQ(Pointer(PAINTWND).y, 26);
  // The pointer stays inside the paint window.
  for (int i = 0; i < 12; i++) Down(VK_LEFT);
  Up(VK_LEFT);
  EXPECT_EQ(Pointer(PAINTWND).x, 0);
}

TEST_F(KeyboardTest, ShiftArrowsAndThePageKeysScroll) {
  ASSERT_TRUE(AllocImg(2000, 2000, 1, 1, 1));
  ResetPaintWindow();
  Pump();
  Shift(true);
  Press(VK_RIGHT);
  Press(VK_DOWN);
  Shift(false);
  EXPECT_EQ(imageView.left, 8);
  EXPECT_EQ(imageView.top, 10);
  Press(VK_END);
  EXPECT_EQ(imageView.top, imageHgt - paintHgt);
  Shift(true);
  Press(VK_END);
  EXPECT_EQ(imageView.left, imageWid - paintWid);
  Press(VK_HOME);
  EXPECT_EQ(imageView.left, 0);
  Shift(false);
}

// Insert held in the paint window, then Tab to the toolbox: letting go of
// Insert there still ends the stroke in the paint window, which paints no
// more when the pointer comes back.
TEST_F(KeyboardTest, TheReleaseGoesWhereTheKeyPressed) {
  ASSERT_TRUE(AllocImg(600, 400, 1, 1, 1));
  ResetPaintWindow();
  Pump();
  PointerInPaintWindow(100, 100);
  Down(VK_INSERT);
  ASSERT_EQ(drawing, 1);
  Press(VK_TAB);
  Up(VK_INSERT);
  EXPECT_EQ(drawing, 0);
  Press(VK_TAB, 3);  // back in the paint window
  SendMessage(limnarWnd[PAINTWND], WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
  Pump();
  Command(IDM_ACCEPT);
  EXPECT_EQ(PicturePixel(300, 300), 1);
  EXPECT_EQ(PicturePixel(250, 250), 1);
}

}  // namespace
}  // namespace shelltest
