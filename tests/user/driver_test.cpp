// The test driver's own guards: a step whose message opens a box leaves the
// box to the next steps, and a program that never comes to rest makes the
// driver say so once instead of waiting out its limit at every step.
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/testdriver.h"

using platform::TestDriver;

namespace {

constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kPromise = WM_USER + 2;
HWND mainWnd;
int rendered = 0;  // WM_RENDERFORMATs the window was asked for
int answered = 0;  // the button of the box kAsk opened
bool spinning = false;

LRESULT CALLBACK MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case kAsk: answered = MessageBox(h, "Go on?", "Driver", MB_YESNO | MB_ICONQUESTION); return 42;
    case kPromise:
      // Text promised, to be rendered when someone asks for it.
      OpenClipboard(h);
      EmptyClipboard();
      SetClipboardData(CF_TEXT, HANDLE());
      CloseClipboard();
      return 0;
    case WM_RENDERFORMAT: ++rendered; return 0;
    case WM_LBUTTONDOWN: {
      // Never waits: spins until the loop is told to quit.
      spinning = true;
      MSG msg;
      for (;;)
        if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE) && msg.message == WM_QUIT) {
          PostQuitMessage(int(msg.wParam));
          return 0;
        }
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(h, m, w, l);
}

int PASCAL DriverMain(HINSTANCE hInst, HINSTANCE, LPSTR, int nCmdShow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = hInst;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "DriverMain";
  RegisterClass(&wc);
  mainWnd = CreateWindow("DriverMain", "Driver", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, HWND(),
                         HMENU(), hInst, nullptr);
  ShowWindow(mainWnd, nCmdShow);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return int(m.wParam);
}

TEST(Driver, AStepWhoseMessageOpensABoxLeavesItToTheNextSteps) {
  answered = 0;
  TestDriver d(DriverMain);
  LRESULT reply = 0;
  ASSERT_TRUE(d.Perform([&reply] { reply = SendMessage(mainWnd, kAsk, 0, 0); }));
  std::optional<platform::dialogs::DialogFacts> box;
  d.WithBaton([&] { box = platform::dialogs::TopDialog(); });
  ASSERT_TRUE(box.has_value()) << "the box waits";
  EXPECT_EQ(box->text, "Go on?");
  EXPECT_EQ(reply, 0) << "the send is still under way";
  d.WithBaton([&] { platform::dialogs::PressLater(box->hwnd, "No"); });
  d.RunUntilIdle();
  EXPECT_EQ(answered, IDNO);
  EXPECT_EQ(reply, 42) << "the send came back once the box was answered";
  EXPECT_EQ(d.End(), 0);
}

TEST(Driver, AStepThatLeavesTheProgramBusyMakesTheDriverStuck) {
  TestDriver::Options o;
  o.idleLimitMs = 200;
  TestDriver d(DriverMain, o);
  EXPECT_FALSE(d.Stuck());
  d.Click(mainWnd, 20, 20);
  EXPECT_TRUE(spinning);
  EXPECT_TRUE(d.Stuck());
  // Later steps look once and go on.
  EXPECT_FALSE(d.RunUntilIdle());
  d.Key(VK_ESCAPE);
  EXPECT_TRUE(d.Stuck());
  // The spinning loop sees WM_QUIT and the program ends.
  EXPECT_EQ(d.End(), 0);
}

TEST(Driver, HeadlessTheClipboardIsTheSystemsOwn) {
  // Nobody outside asks for the promised text, so it is not rendered.
  rendered = 0;
  TestDriver d(DriverMain);
  d.WithBaton([] { SendMessage(mainWnd, kPromise, 0, 0); });
  d.RunUntilIdle();
  EXPECT_EQ(rendered, 0);
  EXPECT_EQ(d.End(), 0);
}

}  // namespace
