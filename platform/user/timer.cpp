// Timers on the message clock.
#include <algorithm>
#include <vector>

#include "user/internal.h"
#include "user/queue.h"

namespace platform::user {
namespace {

// A timer is identified by hwnd and id together. Its task is the one whose queue gets the
// WM_TIMER.
struct Timer {
  HWND hwnd;
  WORD id;
  DWORD interval;
  DWORD due;
  TIMERPROC proc;
  Task* task;
};

std::vector<Timer>& Timers() {
  static std::vector<Timer> t;
  return t;
}

// The signed difference stays right when the clock wraps: with due 0x10 and now 0xFFFFFFF0 it is
// -32, so not due yet.
bool Due(const Timer& t, DWORD now) { return LONG(now - t.due) >= 0; }

}  // namespace

bool TimerDue(Task* task) {
  DWORD now = Now();
  for (const Timer& t : Timers())
    if (t.task == task && Due(t, now)) return true;
  return false;
}

// WM_TIMER is made up here from the first due timer that passes the filter. Without remove, the
// timer stays due and is found again next time.
bool FetchTimer(Queue& q, MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  DWORD now = Now();
  for (Timer& t : Timers()) {
    if (t.task != q.task || !Due(t, now)) continue;
    MSG m{};
    m.hwnd = t.hwnd;
    m.message = WM_TIMER;
    m.wParam = t.id;
    m.lParam = LPARAM(t.proc);
    m.time = now;
    m.pt = State().cursorPos;
    if (!MessageMatches(m, filter, min, max)) continue;
    *msg = m;
    // Late timers do not pile up: the next one is due an interval from now.
    if (remove) t.due = now + t.interval;
    return true;
  }
  return false;
}

void KillTimersOfTask(Task* task) {
  auto& v = Timers();
  v.erase(std::remove_if(v.begin(), v.end(), [task](const Timer& t) { return t.task == task; }),
          v.end());
}

void KillTimersOf(HWND hwnd) {
  auto& v = Timers();
  v.erase(std::remove_if(v.begin(), v.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
          v.end());
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

WORD SetTimer(HWND hWnd, WORD nIDEvent, WORD wElapse, TIMERPROC lpTimerFunc) {
  USER_LOCK;
  if (hWnd && !Win(hWnd)) return 0;
  Task* task = hWnd ? Win(hWnd)->task : CurrentTask();
  auto& v = Timers();
  // At least 1, so that a timer just fetched is not due again at the same instant.
  DWORD interval = std::max<DWORD>(wElapse, 1);
  if (!hWnd) {
    // A timer without a window gets an id of its own.
    WORD id = 1;
    // Takes the lowest free id: with 1 and 3 in use, the new timer gets 2.
    while (std::any_of(v.begin(), v.end(), [id](const Timer& t) { return !t.hwnd && t.id == id; }))
      ++id;
    nIDEvent = id;
  }
  // Setting an existing timer again restarts it with the new interval and procedure.
  for (Timer& t : v)
    if (t.hwnd == hWnd && t.id == nIDEvent) {
      t.interval = interval;
      t.due = Now() + interval;
      t.proc = lpTimerFunc;
      // Zero would mean failure, so a window's timer with id 0 reports 1, though it is stored and
      // killed under 0.
      return nIDEvent ? nIDEvent : 1;
    }
  v.push_back(Timer{hWnd, nIDEvent, interval, Now() + interval, lpTimerFunc, task});
  BatonNotify();
  return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
}

BOOL KillTimer(HWND hWnd, WORD nIDEvent) {
  USER_LOCK;
  auto& v = Timers();
  auto it = std::find_if(v.begin(), v.end(),
                         [&](const Timer& t) { return t.hwnd == hWnd && t.id == nIDEvent; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}
