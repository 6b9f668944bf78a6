// Mouse and keyboard input through the test driver: capture, focus, double
// clicks, key states and the routing of keys.
#include <gtest/gtest.h>

#include "platform/testdriver.h"
#include "recorder.h"

using namespace usertest;
using platform::Button;
using platform::TestDriver;

namespace {

// InputMain fills these handles before its message loop starts, and the tests then use them both
// directly and inside WithBaton. Each test builds a new driver that runs InputMain again, so the
// handles are valid only for the test in progress.
HWND mainWnd, childWnd, otherWnd;

int PASCAL InputMain(HINSTANCE hInst, HINSTANCE, LPSTR, int nCmdShow) {
  RegisterRecordingClass(hInst);
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = hInst;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "NoDbl";
  RegisterClass(&wc);
  mainWnd = CreateWindow("Rec", "Input", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, HWND(), HMENU(),
                         hInst, nullptr);
  childWnd = CreateWindow("NoDbl", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 200, 20, 100, 80, mainWnd,
                          HMENU(3), hInst, nullptr);
  otherWnd = CreateWindow("Rec", "Other", WS_OVERLAPPEDWINDOW, 600, 100, 200, 150, HWND(), HMENU(),
                          hInst, nullptr);
  ShowWindow(mainWnd, nCmdShow);
  UpdateWindow(mainWnd);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return int(m.wParam);
}

class Input : public ::testing::Test {
 protected:
  // The log and its hook outlive a single test, so both are reset before the program starts. The
  // second Clear drops the start-up messages, leaving each test with only what its own input
  // causes.
  void SetUp() override {
    Rec().Clear();
    Rec().hook = nullptr;
    d = std::make_unique<TestDriver>(InputMain);
    d->WithBaton([] { Rec().Clear(); });
  }
  void TearDown() override { d.reset(); }
  // Copies the button messages for one window out of the log, in order of arrival. The range runs
  // from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK, so presses, releases and double clicks of all three
  // buttons pass and WM_MOUSEMOVE does not. The log is not cleared: a second call returns the
  // earlier messages again.
  std::vector<std::pair<UINT, POINT>> Buttons(HWND h) {
    std::vector<std::pair<UINT, POINT>> out;
    d->WithBaton([&] {
      for (const Msg& m : Rec().log)
        if (m.hwnd == h && m.msg >= WM_LBUTTONDOWN && m.msg <= WM_MBUTTONDBLCLK)
          out.push_back({m.msg, MAKEPOINT(m.lParam)});
    });
    return out;
  }
  std::unique_ptr<TestDriver> d;
};

TEST_F(Input, ClicksGoToTheWindowUnderThePointer) {
  d->Click(mainWnd, 10, 15);
  d->Click(childWnd, 5, 6, Button::Right);
  auto main = Buttons(mainWnd);
  ASSERT_EQ(main.size(), 2u);
  EXPECT_EQ(main[0].first, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(main[0].second.x, 10);
  EXPECT_EQ(main[0].second.y, 15);
  EXPECT_EQ(main[1].first, UINT(WM_LBUTTONUP));
  auto child = Buttons(childWnd);
  ASSERT_EQ(child.size(), 2u);
  EXPECT_EQ(child[0].first, UINT(WM_RBUTTONDOWN));
  EXPECT_EQ(child[0].second.x, 5);
  EXPECT_EQ(child[0].second.y, 6);
}

TEST_F(Input, DoubleClicksNeedTheClassStyleAndTime) {
  d->DoubleClick(mainWnd, 30, 30);
  d->DoubleClick(childWnd, 10, 10);
  std::vector<UINT> mainMsgs, childMsgs;
  for (auto& b : Buttons(mainWnd)) mainMsgs.push_back(b.first);
  for (auto& b : Buttons(childWnd)) childMsgs.push_back(b.first);
  EXPECT_EQ(mainMsgs,
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  // Without CS_DBLCLKS the second press is a press.
  EXPECT_EQ(childMsgs,
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // Too slow, or too far apart: two presses.
  d->WithBaton([] { Rec().Clear(); });
  d->Click(mainWnd, 30, 30);
  d->AdvanceTime(GetDoubleClickTime() + 1);
  d->Press();
  d->Release();
  d->Click(mainWnd, 30, 30);
  d->MoveTo(mainWnd, 40, 30);
  d->Press();
  d->Release();
  for (auto& b : Buttons(mainWnd)) EXPECT_NE(b.first, UINT(WM_LBUTTONDBLCLK));
}

TEST_F(Input, CaptureTakesTheMouseOutside) {
  d->WithBaton([] { SetCapture(childWnd); });
  d->MoveTo(mainWnd, 10, 10);  // over the parent, left of the child
  d->Press();
  d->Release();
  auto child = Buttons(childWnd);
  ASSERT_EQ(child.size(), 2u);
  // This comes to -191, so the position in lParam has to be read as signed.
  EXPECT_EQ(child[0].second.x, 10 - 200 - 1);  // client coordinates of the child, past its border
  EXPECT_TRUE(Buttons(mainWnd).empty());
  d->WithBaton([] {
    EXPECT_EQ(GetCapture(), childWnd);
    ReleaseCapture();
    EXPECT_FALSE(GetCapture());
  });
  // With the capture released the same spot belongs to the parent again. Its list was empty
  // before, so the two messages counted are this press and release.
  d->Click(mainWnd, 10, 10);
  EXPECT_EQ(Buttons(mainWnd).size(), 2u);
}

TEST_F(Input, MouseFlagsAndKeyStates) {
  d->MoveTo(mainWnd, 50, 50);
  d->KeyDown(VK_SHIFT);
  d->Press();
  UINT flags = 0;
  int shiftState = 0;
  d->WithBaton([&] {
    flags = UINT(Rec().Last(mainWnd, WM_LBUTTONDOWN)->wParam);
    shiftState = GetKeyState(VK_SHIFT);
  });
  EXPECT_EQ(flags, UINT(MK_LBUTTON | MK_SHIFT));
  // GetKeyState sets the top bit of a signed result while the key is down, hence the test for a
  // negative value.
  EXPECT_LT(shiftState, 0);
  d->Release();
  d->KeyUp(VK_SHIFT);
  d->WithBaton([&] {
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // Shift was still down when the button came up, and the flags keep that moment although Shift
    // is released by now. MK_LBUTTON is gone because the button itself is already up.
    EXPECT_EQ(Rec().Last(mainWnd, WM_LBUTTONUP)->wParam, WPARAM(MK_SHIFT));
  });
  // Caps Lock toggles the low bit.
  d->Key(VK_CAPITAL);
  d->WithBaton([] { EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1); });
  d->Key(VK_CAPITAL);
  d->WithBaton([] { EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0); });
}

TEST_F(Input, KeysGoToTheFocus) {
  d->WithBaton([] { SetFocus(childWnd); });
  d->WithBaton([] {
    const Msg* kill = Rec().Last(mainWnd, WM_KILLFOCUS);
    const Msg* set = Rec().Last(childWnd, WM_SETFOCUS);
    // A failed ASSERT leaves only this lambda, not the whole test.
    ASSERT_TRUE(kill && set);
    // Each focus message names the other window: the one gaining the focus in WM_KILLFOCUS, the
    // one losing it in WM_SETFOCUS.
    EXPECT_EQ(kill->wParam, WPARAM(WORD(childWnd)));
    EXPECT_EQ(set->wParam, WPARAM(WORD(mainWnd)));
    Rec().Clear();
  });
  d->Type("aB");
  d->WithBaton([] {
    std::string chars;
    for (const Msg& m : Rec().log)
      if (m.msg == WM_CHAR && m.hwnd == childWnd) chars.push_back(char(m.wParam));
    EXPECT_EQ(chars, "aB");
    EXPECT_EQ(Rec().Count(mainWnd, WM_KEYDOWN), 0);
    const Msg* up = Rec().Last(childWnd, WM_KEYUP);
    ASSERT_TRUE(up);
    EXPECT_NE(DWORD(up->lParam) & (1u << 31), 0u);  // transition: released
    Rec().Clear();
  });
  // Alt with a key is a system key; without a focus every key is.
  d->Key('X', platform::kAlt);
  d->WithBaton([] {
    EXPECT_EQ(Rec().Count(childWnd, WM_SYSKEYDOWN), 2);  // Alt, then X
    EXPECT_EQ(Rec().Count(childWnd, WM_SYSCHAR), 1);
    SetFocus(HWND());
    Rec().Clear();
  });
  // With no focus window the key goes to the active window, mainWnd, as a system key even though
  // Alt is up.
  d->Key(VK_F2);
  d->WithBaton([] {
    EXPECT_EQ(Rec().Count(mainWnd, WM_SYSKEYDOWN), 1);
    EXPECT_EQ(Rec().Count(childWnd, WM_KEYDOWN), 0);
  });
}

TEST_F(Input, ClickActivatesAndSetsTheCursor) {
  d->WithBaton([] {
    // Showing the other window activates it, so the click below has an activation to change.
    ShowWindow(otherWnd, SW_SHOWNORMAL);
    EXPECT_EQ(GetActiveWindow(), otherWnd);
    Rec().Clear();
  });
  d->Click(mainWnd, 20, 20);
  d->WithBaton([] {
    EXPECT_EQ(GetActiveWindow(), mainWnd);
    std::vector<UINT> seen = Rec().Of(mainWnd, true);
    // Gives the index of the first such message. One that was not logged gives seen.size(), which
    // fails as the left side of EXPECT_LT.
    auto at = [&](UINT m) { return std::find(seen.begin(), seen.end(), m) - seen.begin(); };
    // Hit test, mouse activation, activation, cursor, then the press.
    EXPECT_LT(at(WM_MOUSEACTIVATE), at(WM_ACTIVATE));
    EXPECT_LT(at(WM_ACTIVATE), at(WM_LBUTTONDOWN));
    EXPECT_LT(at(WM_SETCURSOR), at(WM_LBUTTONDOWN));
    EXPECT_EQ(Rec().Last(mainWnd, WM_ACTIVATE)->wParam, WPARAM(WA_CLICKACTIVE));
    bool pressCursor = false;
    // Pointer moves send WM_SETCURSOR too, so the whole log is searched for one whose high word
    // names the press.
    for (const Msg& m : Rec().log)
      if (m.hwnd == mainWnd && m.msg == WM_SETCURSOR && LOWORD(m.lParam) == HTCLIENT &&
          HIWORD(m.lParam) == WM_LBUTTONDOWN)
        pressCursor = true;
    EXPECT_TRUE(pressCursor);
  });
  // A disabled window refuses the click, and beeps.
  d->WithBaton([] {
    EnableWindow(mainWnd, FALSE);
    Rec().Clear();
  });
  d->Click(mainWnd, 20, 20);
  d->WithBaton([] {
    EXPECT_EQ(Rec().Count(mainWnd, WM_LBUTTONDOWN), 0);
    const Msg* sc = Rec().Last(mainWnd, WM_SETCURSOR);
    ASSERT_TRUE(sc);
    // HTERROR is -2 and LOWORD yields 65534, so the cast to short is needed for the two to match.
    EXPECT_EQ(short(LOWORD(sc->lParam)), HTERROR);
  });
}

// Over a child, its parent's DefWindowProc answers WM_SETCURSOR first and
// shows the class cursor of the window under the pointer (the child's), not
// its own: the child's pointer stays on every move. A parent that sets the
// cursor itself still has the last word.
LRESULT ParentChoosesTheCursor(HWND h, UINT m, WPARAM, LPARAM, bool* handled) {
  if (h != mainWnd || m != WM_SETCURSOR) return 0;
  *handled = true;
  SetCursor(LoadCursor(HINSTANCE(), IDC_IBEAM));
  return TRUE;
}

TEST_F(Input, TheClassCursorOfTheWindowUnderThePointerShows) {
  HCURSOR arrow, cross;
  d->WithBaton([&] {
    arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
    cross = LoadCursor(HINSTANCE(), IDC_CROSS);
    SetClassWord(mainWnd, GCW_HCURSOR, WORD(arrow));
    SetClassWord(childWnd, GCW_HCURSOR, WORD(cross));
  });
  auto cursor = [&] {
    HCURSOR c;
    d->WithBaton([&] { c = GetCursor(); });
    return c;
  };
  for (int x : {20, 30, 40}) {
    d->MoveTo(childWnd, x, 20);
    EXPECT_EQ(cursor(), cross) << "move to " << x;
  }
  d->MoveTo(mainWnd, 20, 20);
  EXPECT_EQ(cursor(), arrow);
  d->MoveTo(childWnd, 20, 30);
  EXPECT_EQ(cursor(), cross);
  d->WithBaton([] { Rec().hook = ParentChoosesTheCursor; });
  d->MoveTo(childWnd, 30, 30);
  d->WithBaton([] { Rec().hook = nullptr; });
  EXPECT_EQ(cursor(), LoadCursor(HINSTANCE(), IDC_IBEAM));
}

TEST_F(Input, SetCursorPosMovesAndClipCursorHolds) {
  d->WithBaton([] {
    SetCursorPos(300, 200);
    RECT clip{100, 100, 200, 150};
    ClipCursor(&clip);
    POINT p;
    GetCursorPos(&p);
    // The right and bottom edges of the clip rectangle are exclusive: (300, 200) is pulled in to
    // (199, 149) as soon as the clip is set.
    EXPECT_EQ(p.x, 199);
    EXPECT_EQ(p.y, 149);
  });
  d->MoveTo(10, 10);
  POINT p = d->CursorPos();
  // The left and top edges are inclusive, so a move to (10, 10) stops at (100, 100).
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 100);
  d->WithBaton([] { ClipCursor(nullptr); });
  d->MoveTo(10, 10);
  EXPECT_EQ(d->CursorPos().x, 10);
}

}  // namespace
