// Two tasks: messages sent across them, and activation moving from one
// program to the other (WM_ACTIVATEAPP).
#include <gtest/gtest.h>

#include "platform/testdriver.h"
#include "recorder.h"

using namespace usertest;
using platform::TestDriver;

namespace {

HWND winA, winB;
platform::Task* taskB;
LRESULT answer = 0;

int PASCAL SecondMain(HINSTANCE hInst, HINSTANCE, LPSTR, int) {
  RegisterRecordingClass(hInst);  // classes belong to the program that registers them
  Rec().hook = [](HWND h, UINT m, WPARAM w, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_USER + 1) return 0;
    *handled = true;
    return LRESULT(w * 2 + (h == winB ? 1 : 0));
  };
  winB = CreateWindow("Rec", "B", WS_OVERLAPPEDWINDOW, 500, 100, 200, 150, HWND(), HMENU(), hInst, nullptr);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) DispatchMessage(&m);
  return 5;
}

int PASCAL FirstMain(HINSTANCE hInst, HINSTANCE, LPSTR, int) {
  RegisterRecordingClass(hInst);
  winA = CreateWindow("Rec", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 100, 200, 150, HWND(), HMENU(), hInst,
                      nullptr);
  taskB = platform::TaskStart("second", "", SW_SHOWNORMAL, [](platform::Task* t) {
    return SecondMain(t->hInstance, HINSTANCE(), nullptr, t->nCmdShow);
  });
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) {
    if (m.message == WM_USER + 2) answer = SendMessage(winB, WM_USER + 1, 20, 0);  // to the other task
    DispatchMessage(&m);
  }
  return 0;
}

TEST(Tasks, SendAcrossTasksAndActivateTheOtherProgram) {
  TestDriver d(FirstMain);
  ASSERT_TRUE(winB);
  EXPECT_NE(d.Instance(), HINSTANCE());
  char hex[8];
  snprintf(hex, sizeof hex, "%4.4X", unsigned(WORD(d.Instance())));
  EXPECT_EQ(strlen(hex), 4u);  // an instance handle prints as four hex digits
  d.WithBaton([] { PostMessage(winA, WM_USER + 2, 0, 0); });
  d.RunUntilIdle();
  d.WithBaton([] {
    EXPECT_EQ(answer, 41);
    EXPECT_EQ(GetWindowTask(winB), taskB->hTask);
    Rec().Clear();
    ShowWindow(winB, SW_SHOWNORMAL);
  });
  d.RunUntilIdle();
  d.WithBaton([] {
    EXPECT_EQ(GetActiveWindow(), winB);
    const Msg* offA = Rec().Last(winA, WM_ACTIVATEAPP);
    const Msg* onB = Rec().Last(winB, WM_ACTIVATEAPP);
    ASSERT_TRUE(offA && onB);
    EXPECT_EQ(offA->wParam, WPARAM(FALSE));
    EXPECT_EQ(WORD(offA->lParam), WORD(taskB->hTask));  // the task that becomes active
    EXPECT_EQ(onB->wParam, WPARAM(TRUE));
  });
  // Clicking the first program's window brings it back.
  d.Click(winA, 20, 20);
  d.WithBaton([] {
    EXPECT_EQ(GetActiveWindow(), winA);
    EXPECT_EQ(Rec().Last(winB, WM_ACTIVATEAPP)->wParam, WPARAM(FALSE));
    PostAppMessage(taskB->hTask, WM_QUIT, 0, 0);
    EXPECT_EQ(platform::TaskJoin(taskB), 5);
    EXPECT_FALSE(IsWindow(winB));  // a task's windows end with it
  });
}

// A program whose loop ends on WM_QUIT without destroying its windows: the
// system destroys them when it ends, and their WM_DESTROY still finds the
// program's memory (a window procedure frees what it holds there).
HANDLE heldLocal, heldGlobal;
int destroySaw = -1;  // 1: the local block, 2: the global block, as they were

LRESULT CALLBACK HolderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY) {
    char* local = LocalLock(heldLocal);
    char FAR* global = (char FAR*)GlobalLock(heldGlobal);
    destroySaw = (local && local[0] == 'L' ? 1 : 0) + (global && global[0] == 'G' ? 2 : 0);
    if (local) LocalUnlock(heldLocal);
    if (global) GlobalUnlock(heldGlobal);
  }
  return DefWindowProc(h, m, w, l);
}

int PASCAL HolderMain(HINSTANCE hInst, HINSTANCE, LPSTR, int) {
  WNDCLASS wc{};
  wc.lpfnWndProc = HolderProc;
  wc.hInstance = hInst;
  wc.lpszClassName = "Holder";
  RegisterClass(&wc);
  CreateWindow("Holder", "Holder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, HWND(), HMENU(),
               hInst, nullptr);
  heldLocal = LocalAlloc(LMEM_MOVEABLE, 16);
  heldGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
  LocalLock(heldLocal)[0] = 'L';
  LocalUnlock(heldLocal);
  ((char FAR*)GlobalLock(heldGlobal))[0] = 'G';
  GlobalUnlock(heldGlobal);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) DispatchMessage(&m);
  return 0;  // the window is still there
}

TEST(Tasks, WindowsLeftAtTheEndAreDestroyedWhileTheProgramsMemoryIsThere) {
  {
    TestDriver d(HolderMain);
    EXPECT_EQ(d.End(), 0);
  }
  EXPECT_EQ(destroySaw, 3);
}

}  // namespace
