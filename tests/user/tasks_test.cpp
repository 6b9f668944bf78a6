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
  winB = CreateWindow("Rec", "B", WS_OVERLAPPEDWINDOW, 500, 100, 200, 150, HWND(), HMENU(), hInst,
                      nullptr);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) DispatchMessage(&m);
  return 5;
}

int PASCAL FirstMain(HINSTANCE hInst, HINSTANCE, LPSTR, int) {
  RegisterRecordingClass(hInst);
  winA = CreateWindow("Rec", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 100, 200, 150, HWND(),
                      HMENU(), hInst, nullptr);
  taskB = platform::TaskStart("second", "", SW_SHOWNORMAL, [](platform::Task* t) {
    return SecondMain(t->hInstance, HINSTANCE(), nullptr, t->nCmdShow);
  });
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) {
    if (m.message == WM_USER + 2)
      answer = SendMessage(winB, WM_USER + 1, 20, 0);  // to the other task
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

// A program whose loop ends while its window is still there: the window
// is destroyed as the task ends, and its procedure still has the task's
// local heap, its files and its memory while it is.
HANDLE localBlock, globalBlock;
int destroyedWithLocal = -1, destroyedWithGlobal = -1;

int PASCAL LeavingMain(HINSTANCE hInst, HINSTANCE, LPSTR, int) {
  RegisterRecordingClass(hInst);
  Rec().hook = [](HWND, UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == WM_DESTROY) {
      destroyedWithLocal = LocalSize(localBlock);
      destroyedWithGlobal = int(GlobalSize(globalBlock));
    }
    return 0;
  };
  localBlock = LocalAlloc(LMEM_MOVEABLE, 100);
  globalBlock = GlobalAlloc(GMEM_MOVEABLE, 200);
  CreateWindow("Rec", "Leaving", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150, HWND(),
               HMENU(), hInst, nullptr);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) DispatchMessage(&m);
  return 0;
}

TEST(Tasks, WindowsLeftAtATasksEndStillHaveItsMemory) {
  TestDriver d(LeavingMain);
  EXPECT_EQ(d.End(), 0);
  EXPECT_EQ(destroyedWithLocal, 100);
  EXPECT_EQ(destroyedWithGlobal, 200);
}

}  // namespace
