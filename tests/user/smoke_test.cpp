/*
 * Registers a window class, creates and shows one window, drains the message queue, then prints
 * the messages its procedure received and the client size. The printed trace is for reading; only
 * registration, creation and destruction are checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "windows.h"

namespace {

std::vector<UINT> seen;

LRESULT TestProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Recorded before the default handling, so messages sent from inside DefWindowProc are listed
  // after the one that caused them.
  seen.push_back(m);
  return DefWindowProc(h, m, w, l);
}

TEST(Smoke, CreateShowPaint) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = "Smoke";
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  ASSERT_TRUE(RegisterClass(&wc));
  HWND h = CreateWindow("Smoke", "Title", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
  ASSERT_TRUE(h);
  ShowWindow(h, SW_SHOWNORMAL);
  UpdateWindow(h);
  MSG m;
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);
  for (UINT x : seen) printf("%04x ", x);
  printf("\n");
  RECT r;
  GetClientRect(h, &r);
  printf("client %d %d\n", r.right, r.bottom);
  DestroyWindow(h);
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
