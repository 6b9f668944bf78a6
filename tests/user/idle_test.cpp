// The driver's idle detection: a step returns once every task waits with
// nothing to do, and the message clock moves only when the test says so.
#include <gtest/gtest.h>

#include "platform/testdriver.h"
#include "windows.h"

using platform::TestDriver;

namespace {

HWND wnd;
int chain = 0, ticks = 0, paints = 0;

LRESULT ChainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_USER:
      // Each message posts the next: idle only once the chain has ended.
      if (++chain < 500) PostMessage(h, WM_USER, 0, 0);
      return 0;
    case WM_USER + 1: SetTimer(h, 1, 100, nullptr); return 0;
    case WM_TIMER: ++ticks; return 0;
    case WM_PAINT: {
      ++paints;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProc(h, m, w, l);
}

int PASCAL ChainMain(HINSTANCE hInst, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ChainProc;
  wc.hInstance = hInst;
  wc.lpszClassName = "Chain";
  RegisterClass(&wc);
  wnd = CreateWindow("Chain", lpCmdLine, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(), HMENU(),
                     hInst, nullptr);
  ShowWindow(wnd, nCmdShow);
  PostMessage(wnd, WM_USER, 0, 0);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) DispatchMessage(&m);
  return int(m.wParam) + 1;
}

TEST(Idle, StepsReturnWhenEverythingHasSettled) {
  TestDriver::Options o;
  o.commandLine = "the title";
  o.nCmdShow = SW_SHOWMAXIMIZED;
  TestDriver d(ChainMain, o);
  // Start-up ran to the end of the chain and painted before the driver returned.
  d.WithBaton([] {
    EXPECT_EQ(chain, 500);
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(IsZoomed(wnd));
  });
  EXPECT_EQ(d.Title(wnd), "the title");

  // Timers fire only as the clock moves.
  d.WithBaton([] { PostMessage(wnd, WM_USER + 1, 0, 0); });
  d.RunUntilIdle();
  DWORD t0 = d.Time();
  d.AdvanceTime(50);
  d.WithBaton([] { EXPECT_EQ(ticks, 0); });
  d.AdvanceTime(1000);
  d.WithBaton([] { EXPECT_EQ(ticks, 10); });
  EXPECT_EQ(d.Time(), t0 + 1050);

  // End gives the loop WM_QUIT (code 0); the exit code is WinMain's result.
  EXPECT_EQ(d.End(), 1);
  EXPECT_TRUE(d.Finished());
}

}  // namespace
