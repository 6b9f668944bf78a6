/*
 * Brings up the program's real windows inside the test's own task and drives them synchronously.
 * SetUp starts the program under a fresh test root, and tests then send messages through Send or
 * Mouse, which drain the queue before returning. Recording procedures append to the one list
 * behind Log(), which Seen filters by message number. That list outlives each test, so SetUp
 * clears it once the start-up messages have been dispatched.
 */
#include "program_fixture.h"

#include <string.h>

#include "platform/task.h"
#include "test_root.h"

namespace progtest {

std::vector<Recorded>& Log() {
  static std::vector<Recorded> log;
  return log;
}

LRESULT RecordDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, message, wParam, lParam});
  return 0;
}

// Its log entries look just like RecordDP's; only the procedure's address differs.
LRESULT OtherDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, message, wParam, lParam});
  return 0;
}

std::vector<Recorded> Seen(UINT message) {
  std::vector<Recorded> found;
  for (const Recorded& r : Log())
    if (r.message == message) found.push_back(r);
  return found;
}

static WNDPROC parentProc;

// Logs WM_COMMAND and stops it there; the rest goes on to the procedure saved in parentProc, so
// the parent still behaves normally.
static LRESULT RecordingParentWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    Log().push_back({hwnd, message, wParam, lParam});
    return 0;
  }
  return CallWindowProc(parentProc, hwnd, message, wParam, lParam);
}

static LRESULT RecorderWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NCCREATE && message != WM_CREATE && message < WM_USER && message != WM_COMMAND)
    return DefWindowProc(hwnd, message, wParam, lParam);
  // Only commands and messages from WM_USER up are logged. WM_NCCREATE must return nonzero or the
  // window is not created, while WM_CREATE must return 0.
  if (message == WM_COMMAND || message >= WM_USER) Log().push_back({hwnd, message, wParam, lParam});
  return message == WM_NCCREATE ? 1 : 0;
}

void ProgramTest::SetUp() {
  root_ = storetest::MakeTestRoot("limnar", WinIniExtra());
  ASSERT_FALSE(root_.empty());

  HINSTANCE inst = platform::CurrentTask()->hInstance;
  hInst = inst;
  ASSERT_TRUE(WndInit(inst));
  ASSERT_TRUE(WndInitGlob(inst, (LPSTR) "", SW_SHOWNORMAL));
  Pump();
  Log().clear();
}

void ProgramTest::TearDown() {
  // The windows go before the picture and toolbox bitmap they use, and VirtualExit comes after
  // FreeImg has given its blocks back.
  if (IsWindow(limnarWnd[PARENTWND])) DestroyWindow(limnarWnd[PARENTWND]);
  Pump();
  FreeImg();
  if (hToolbox) DeleteObject(hToolbox);
  hToolbox = HBITMAP();
  VirtualExit();
  storetest::RemoveTestRoot(root_);
}

void ProgramTest::Pump() {
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    // WM_QUIT is dropped so that the messages behind it are still dispatched.
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

LRESULT ProgramTest::Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = SendMessage(hwnd, message, wParam, lParam);
  Pump();
  return r;
}

LRESULT ProgramTest::Mouse(HWND hwnd, UINT message, int x, int y, WPARAM keys) {
  return Send(hwnd, message, keys, MAKELPARAM(x, y));
}

void ProgramTest::RecordParentCommands() {
  // Call this once per parent window: a second call would save RecordingParentWP as its own
  // successor and recurse.
  parentProc = (WNDPROC)GetWindowLongPtr(limnarWnd[PARENTWND], GWL_WNDPROC);
  SetWindowLongPtr(limnarWnd[PARENTWND], GWL_WNDPROC, (intptr_t)RecordingParentWP);
}

HWND ProgramTest::RecorderWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = RecorderWP;
    wc.hInstance = hInst;
    wc.lpszClassName = "TestRecorder";
    // The class outlives the test, so it is registered once per process; a failed attempt is
    // retried on the next call.
    registered = RegisterClass(&wc);
  }
  return CreateWindow("TestRecorder", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), hInst, NULL);
}

void ProgramTest::NewPicture(int width, int height) {
  ASSERT_TRUE(AllocImg(width, height, 1, 1, 1));
  SetRect(&imageView, 0, 0, 0, 0);
  ResetPaintWindow();
  Pump();
}

void ProgramTest::SizePaintWindow(int width, int height) {
  HWND paint = limnarWnd[PAINTWND];
  RECT outer, client;
  GetWindowRect(paint, &outer);
  GetClientRect(paint, &client);
  // The client rectangle starts at 0,0, so the difference is borders and bars: 120 outside and 100
  // inside gives 20, and a request for 200 moves the window to 220.
  int extraW = (outer.right - outer.left) - client.right;
  int extraH = (outer.bottom - outer.top) - client.bottom;
  POINT pt = {outer.left, outer.top};
  // MoveWindow places a child in its parent's client coordinates, but GetWindowRect gives screen
  // ones.
  ScreenToClient(limnarWnd[PARENTWND], &pt);
  MoveWindow(paint, pt.x, pt.y, width + extraW, height + extraH, TRUE);
  Pump();
  GetClientRect(paint, &client);
  EXPECT_EQ(client.right, width);
  EXPECT_EQ(client.bottom, height);
  EXPECT_EQ(paintWid, width);
  EXPECT_EQ(paintHgt, height);
}

}  // namespace progtest
