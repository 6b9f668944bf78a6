// ExitWindows: the end of the session, when every program agrees.
#include "user/internal.h"
#include "user/queue.h"

using namespace platform;
using namespace platform::user;

BOOL ExitWindows(DWORD, WORD wReturnCode) {
  USER_LOCK;
  std::vector<HWND> tops = Desktop()->children;
  // Every top-level window may refuse; one refusal keeps the session.
  for (HWND h : tops)
    if (Window* w = Win(h); w && !Send(w, WM_QUERYENDSESSION, 0, 0)) {
      for (HWND o : tops)
        if (Window* x = Win(o)) Send(x, WM_ENDSESSION, FALSE, 0);
      return FALSE;
    }
  for (HWND h : tops)
    if (Window* w = Win(h)) Send(w, WM_ENDSESSION, TRUE, 0);
  // The programs end: their loops get WM_QUIT.
  for (Task* t : AllTasks()) {
    Queue& q = QueueOf(t);
    q.quit = true;
    q.quitCode = wReturnCode;
  }
  BatonNotify();
  return TRUE;
}
