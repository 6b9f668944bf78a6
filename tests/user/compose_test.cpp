// The compositor's frame kept from call to call: after every kind of change
// (painting, the pointer, the caret's blink, a window dragged by its
// caption with its frame showing, made an icon and restored, another window
// over it and brought to the front), composing only what changed gives the
// same screen as composing all of it, and a small change composes little.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "windows.h"
#include "platform/testdriver.h"

using platform::TestDriver;

namespace {

HWND mainWnd, otherWnd;
POINT last;

LRESULT CALLBACK PaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_LBUTTONDOWN:
      SetCapture(h);
      last = POINT{LOWORD(l), HIWORD(l)};
      return 0;
    case WM_MOUSEMOVE:
      if (w & MK_LBUTTON) {
        HDC dc = GetDC(h);
        MoveTo(dc, last.x, last.y);
        last = POINT{short(LOWORD(l)), short(HIWORD(l))};
        LineTo(dc, last.x, last.y);
        ReleaseDC(h, dc);
      }
      return 0;
    case WM_LBUTTONUP: ReleaseCapture(); return 0;
    case WM_SETFOCUS:
      CreateCaret(h, HBITMAP(), 2, 14);
      SetCaretPos(30, 30);
      ShowCaret(h);
      return 0;
    case WM_KILLFOCUS: DestroyCaret(); return 0;
    case WM_DESTROY:
      if (h == mainWnd) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(h, m, w, l);
}

int PASCAL ComposeMain(HINSTANCE hInst, HINSTANCE, LPSTR, int nCmdShow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PaintProc;
  wc.hInstance = hInst;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.hIcon = LoadIcon(HINSTANCE(), IDI_APPLICATION);
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc.lpszClassName = "ComposeMain";
  RegisterClass(&wc);
  otherWnd = CreateWindow("ComposeMain", "Other", WS_OVERLAPPEDWINDOW, 300, 200, 300, 200, HWND(),
                          HMENU(), hInst, nullptr);
  mainWnd = CreateWindow("ComposeMain", "Compose", WS_OVERLAPPEDWINDOW, 40, 40, 400, 300, HWND(),
                         HMENU(), hInst, nullptr);
  ShowWindow(otherWnd, SW_SHOWNOACTIVATE);
  ShowWindow(mainWnd, nCmdShow);
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

class ComposeChanges : public ::testing::Test {
 protected:
  // The kept frame brought up to date and the whole screen composed afresh
  // must agree; the parts composed cover at most share of the screen.
  void Check(const std::string& what, double share = 1.0) {
    d_.WithBaton([&] {
      std::vector<RECT> parts = platform::backend::ComposeScreenChanges(kept_, true);
      platform::Surface fresh;
      platform::backend::ComposeScreen(fresh, true);
      ASSERT_EQ(kept_.width, fresh.width) << what;
      ASSERT_EQ(kept_.height, fresh.height) << what;
      double area = 0;
      for (const RECT& r : parts) area += double(r.right - r.left) * (r.bottom - r.top);
      EXPECT_LE(area, share * fresh.width * fresh.height) << what;
      for (int y = 0; y < fresh.height; ++y)
        for (int x = 0; x < fresh.width; ++x)
          ASSERT_EQ(kept_.Row32(y)[x], fresh.Row32(y)[x]) << what << ": at " << x << "," << y;
    });
  }
  TestDriver d_{ComposeMain};
  platform::Surface kept_;
};

TEST_F(ComposeChanges, GiveTheScreenAFullCompositionGives) {
  Check("the first frame");
  Check("nothing changed", 0.0);
  // A stroke painted in the window: the line and the pointer.
  d_.MoveTo(mainWnd, 20, 60);
  d_.Press();
  for (int i = 1; i <= 5; ++i) {
    d_.MoveTo(mainWnd, 20 + 30 * i, 60 + 10 * i);
    Check("a stroke, step " + std::to_string(i), 0.05);
  }
  d_.Release();
  Check("the stroke's end", 0.05);
  d_.MoveTo(500, 500);
  Check("the pointer moved", 0.01);
  d_.AdvanceTime(600);
  Check("the caret blinked");
  // The window dragged by its caption: its frame follows the pointer, then
  // the window goes where the frame was.
  RECT r;
  d_.WithBaton([&] { GetWindowRect(mainWnd, &r); });
  d_.MoveTo(r.left + 120, r.top + 8);
  d_.Press();
  for (int i = 1; i <= 3; ++i) {
    d_.MoveTo(r.left + 120 + 40 * i, r.top + 8 + 25 * i);
    Check("the caption dragged, step " + std::to_string(i));
  }
  d_.Release();
  Check("the window moved");
  ASSERT_TRUE(d_.Perform([] { ShowWindow(mainWnd, SW_MINIMIZE); }));
  Check("an icon");
  ASSERT_TRUE(d_.Perform([] { ShowWindow(mainWnd, SW_RESTORE); }));
  Check("restored");
  ASSERT_TRUE(
      d_.Perform([] { SetWindowPos(otherWnd, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }));
  Check("the other window on top");
  ASSERT_TRUE(d_.Perform([] { ShowWindow(otherWnd, SW_HIDE); }));
  Check("the other window hidden");
}

}  // namespace
