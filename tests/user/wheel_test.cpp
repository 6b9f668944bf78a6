// The mouse wheel: the messages of clicks on a scroll bar's arrows, for the
// window under the pointer that has the bar or its nearest ancestor that
// has it; Shift (or a tilted wheel) scrolls sideways.
#include <gtest/gtest.h>

#include "platform/testdriver.h"
#include "recorder.h"

using namespace usertest;
using platform::TestDriver;

namespace {

// framed: a main window with both scroll bars; plain: a child of it with
// none; barred: a child with a vertical bar of its own; bare: a top-level
// window with no bar at all.
HWND framed, plain, barred, bare;

int PASCAL WheelMain(HINSTANCE hInst, HINSTANCE, LPSTR, int nCmdShow) {
  RegisterRecordingClass(hInst);
  framed = CreateWindow("Rec", "Framed", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 50, 50, 400,
                        300, HWND(), HMENU(), hInst, nullptr);
  plain = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 80, framed,
                       HMENU(1), hInst, nullptr);
  barred = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 150, 10, 100, 80,
                        framed, HMENU(2), hInst, nullptr);
  bare = CreateWindow("Rec", "Bare", WS_OVERLAPPED | WS_CAPTION, 500, 400, 200, 150, HWND(),
                      HMENU(), hInst, nullptr);
  ShowWindow(framed, nCmdShow);
  ShowWindow(bare, SW_SHOWNOACTIVATE);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return int(m.wParam);
}

struct Scroll {
  HWND hwnd;
  UINT msg;
  WPARAM code;
  LPARAM lParam;
  bool operator==(const Scroll& o) const {
    return hwnd == o.hwnd && msg == o.msg && code == o.code && lParam == o.lParam;
  }
};

std::ostream& operator<<(std::ostream& os, const Scroll& s) {
  return os << "{" << WORD(s.hwnd) << (s.msg == WM_VSCROLL ? " V " : " H ") << s.code << " "
            << s.lParam << "}";
}

class Wheel : public ::testing::Test {
 protected:
  void SetUp() override {
    Rec().Clear();
    Rec().hook = nullptr;
    d = std::make_unique<TestDriver>(WheelMain);
    d->WithBaton([] { Rec().Clear(); });
  }
  void TearDown() override { d.reset(); }
  std::vector<Scroll> Scrolls() {
    std::vector<Scroll> out;
    d->WithBaton([&] {
      for (const Msg& m : Rec().log)
        if (m.msg == WM_VSCROLL || m.msg == WM_HSCROLL)
          out.push_back({m.hwnd, m.msg, m.wParam, m.lParam});
      Rec().Clear();
    });
    return out;
  }
  std::unique_ptr<TestDriver> d;
};

TEST_F(Wheel, ScrollsTheNearestWindowWithTheBarAsArrowClicksWould) {
  struct Case {
    const char* what;
    HWND* over;
    int notches;
    bool horizontal, shift;
    HWND* to;  // null: nothing scrolls
    UINT msg;
    WORD code;
  } cases[] = {
      {"a child without bars: its parent's", &plain, -1, false, false, &framed, WM_VSCROLL,
       SB_LINEDOWN},
      {"the window's own bar", &barred, -1, false, false, &barred, WM_VSCROLL, SB_LINEDOWN},
      {"towards the start", &plain, 1, false, false, &framed, WM_VSCROLL, SB_LINEUP},
      {"Shift: sideways, where the bar is", &barred, -1, false, true, &framed, WM_HSCROLL,
       SB_LINERIGHT},
      {"a tilted wheel", &plain, 1, true, false, &framed, WM_HSCROLL, SB_LINELEFT},
      {"no window has the bar", &bare, -1, false, false, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d->MoveTo(*c.over, 20, 20);
    if (c.shift) d->KeyDown(VK_SHIFT);
    d->Wheel(c.notches, c.horizontal);
    if (c.shift) d->KeyUp(VK_SHIFT);
    std::vector<Scroll> want;
    if (c.to) want = {{*c.to, c.msg, c.code, 0}, {*c.to, c.msg, SB_ENDSCROLL, 0}};
    EXPECT_EQ(Scrolls(), want);
  }
}

TEST_F(Wheel, EachNotchIsOneClick) {
  d->MoveTo(plain, 20, 20);
  d->Wheel(-3);
  std::vector<Scroll> want;
  for (int i = 0; i < 3; ++i) {
    want.push_back({framed, WM_VSCROLL, SB_LINEDOWN, 0});
    want.push_back({framed, WM_VSCROLL, SB_ENDSCROLL, 0});
  }
  EXPECT_EQ(Scrolls(), want);
}

TEST_F(Wheel, NotWhileTheMouseIsCapturedOrTheWindowIsDisabled) {
  d->MoveTo(plain, 20, 20);
  d->WithBaton([] { SetCapture(plain); });
  d->Wheel(-1);
  EXPECT_TRUE(Scrolls().empty());
  d->WithBaton([] {
    ReleaseCapture();
    EnableWindow(framed, FALSE);  // as under a modal dialog
  });
  d->Wheel(-1);
  EXPECT_TRUE(Scrolls().empty());
  d->WithBaton([] { EnableWindow(framed, TRUE); });
  d->Wheel(-1);
  EXPECT_EQ(Scrolls().size(), 2u);
}

}  // namespace
