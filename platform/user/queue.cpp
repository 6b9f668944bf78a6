// Message queues: posting, sending between tasks, retrieving, waiting.
#include "user/queue.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "kernel/profile.h"
#include "kernel/system_end.h"
#include "user/input.h"
#include "user/internal.h"

namespace platform::user {
namespace {

// In manual mode value is the time itself; otherwise it is the base to which the real milliseconds
// since start are added.
struct Clock {
  bool manual = true;
  DWORD value = 1000;  // starts above 0 so that "time 0" never looks like a real message
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Clock& TheClock() {
  static Clock c;
  return c;
}

// Every task's queue, also of the tasks that never end (a thread that only
// calls the API): those go with the system.
std::vector<std::unique_ptr<Queue>>& Queues() {
  static auto& queues = *new std::vector<std::unique_ptr<Queue>>;
  static const bool released = (AtSystemEnd([] { Queues().clear(); }), true);
  (void)released;
  return queues;
}

void FreeQueue(Task* t) {
  auto* q = static_cast<Queue*>(t->userState);
  if (!q) return;
  DestroyTaskWindows(t);
  KillTimersOfTask(t);
  // Sends that wait for this task get no answer.
  for (SentMessage* sm : q->sent) sm->done = true;
  t->userState = nullptr;
  auto& all = Queues();
  all.erase(std::remove_if(all.begin(), all.end(), [q](const auto& p) { return p.get() == q; }),
            all.end());
  BatonNotify();
}

}  // namespace

DWORD Now() {
  Clock& c = TheClock();
  if (c.manual) return c.value;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  c.start);
  return c.value + DWORD(ms.count());
}

void SetClockManual(bool manual) {
  Clock& c = TheClock();
  if (c.manual == manual) return;
  // The time reached so far is folded into value before start and the mode change, because Now()
  // still needs the old ones. So the clock runs on without a jump in either direction.
  c.value = Now();
  c.start = std::chrono::steady_clock::now();
  c.manual = manual;
}

bool ClockManual() { return TheClock().manual; }

void AdvanceClock(DWORD ms) {
  TheClock().value += ms;
  BatonNotify();
}

Queue& QueueOf(Task* task) {
  if (!task->userState) {
    Queues().push_back(std::make_unique<Queue>());
    Queue* q = Queues().back().get();
    q->task = task;
    task->userState = q;
    AddTaskExitHook(FreeQueue);
  }
  return *static_cast<Queue*>(task->userState);
}

Queue& CurrentQueue() { return QueueOf(CurrentTask()); }

// A window filter accepts the window itself and its descendants. The range includes both ends, and
// 0, 0 stands for no range at all.
bool MessageMatches(const MSG& m, HWND filter, UINT min, UINT max) {
  if (filter) {
    Window* f = Win(filter);
    Window* w = Win(m.hwnd);
    if (m.hwnd != filter && !(f && w && IsDescendant(w, f))) return false;
  }
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

// --- WIN.INI changed by another hand ---------------------------------------------------

// A program that writes WIN.INI tells the others itself (WM_WININICHANGE to
// every top-level window); a change made outside the system (another
// process, an editor) is told by the system once it notices it.
static uint64_t winIniTold = 0;

static bool WinIniNoticeDue() {
  return kernel::WinIniMayHaveChanged() || kernel::WinIniOutsideChanges(false) != winIniTold;
}

// True when it told the windows (and posted to them).
static bool TellWinIniChange() {
  if (!WinIniNoticeDue()) return false;
  uint64_t changes = kernel::WinIniOutsideChanges();
  if (changes == winIniTold) return false;  // touched, or written as it was
  winIniTold = changes;
  for (HWND h : Desktop()->children) PostTo(Win(h), WM_WININICHANGE, 0, 0);
  return true;
}

bool QueueReady(Task* task) {
  if (WinIniNoticeDue()) return true;
  auto* q = static_cast<Queue*>(task->userState);
  if (q && (!q->posted.empty() || !q->input.empty() || !q->sent.empty() || q->quit)) return true;
  if (!RawInput().empty()) {
    Task* owner = RawInputOwner();
    if (!owner || owner == task) return true;
  }
  for (HWND h : AllWindows())
    if (Window* w = Win(h); w && w->task == task && NeedsPaint(w)) return true;
  return TimerDue(task);
}

void HandleSentMessages(Queue& q) {
  while (!q.sent.empty()) {
    SentMessage* sm = q.sent.front();
    // Taken off before the call, since the window procedure may fetch messages itself and come
    // back into this function; it must not find the same send again.
    q.sent.pop_front();
    SentMessage* outer = q.replying;
    q.replying = sm;
    LRESULT r = CallProc(Win(sm->hwnd), sm->msg, sm->wParam, sm->lParam);
    // If ReplyMessage has answered already, that answer stands and the procedure's return value is
    // dropped.
    if (q.replying == sm && !sm->done) {
      sm->result = r;
      sm->done = true;
    }
    // Sends can nest, so the outer one becomes current again for InSendMessage and ReplyMessage.
    q.replying = outer;
    BatonNotify();
  }
}

// A posted message, stamped with the time and the cursor's place now.
static void PostToQueue(Queue& q, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = Now();
  m.pt = State().cursorPos;
  q.posted.push_back(m);
  BatonNotify();
}

// Does nothing for a null window or one without a task, which lets the broadcast in PostMessage
// pass on Win(h) unchecked.
void PostTo(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!w || !w->task) return;
  PostToQueue(QueueOf(w->task), w->hwnd, msg, wParam, lParam);
}

// The message is stored as given: unlike PostToQueue this stamps no time or position and does not
// notify.
void PostInput(Queue& q, const MSG& msg) { q.input.push_back(msg); }

// Takes the first match in queue order; messages before it that do not match stay where they are.
// The erase invalidates the iterator, so the function must return right after it.
static bool TakeFrom(std::deque<MSG>& dq, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  for (auto it = dq.begin(); it != dq.end(); ++it) {
    if (!MessageMatches(*it, filter, min, max)) continue;
    *out = *it;
    if (remove) dq.erase(it);
    return true;
  }
  return false;
}

static bool FetchQueued(Queue& q, MSG* msg, HWND filter, UINT min, UINT max, bool remove);

// The system looks at WIN.INI only when the task has nothing else to do,
// so that a stream of messages costs nothing more.
bool FetchMessage(Queue& q, MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  if (FetchQueued(q, msg, filter, min, max, remove)) return true;
  return TellWinIniChange() && FetchQueued(q, msg, filter, min, max, remove);
}

static bool FetchQueued(Queue& q, MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  HandleSentMessages(q);
  if (TakeFrom(q.posted, msg, filter, min, max, remove)) return true;
  // Input: what was turned into messages already, then more raw events.
  for (;;) {
    if (TakeFrom(q.input, msg, filter, min, max, remove)) {
      if (remove) UpdateSyncKeys(*msg);
      return true;
    }
    if (!ConvertInput(q)) break;
    HandleSentMessages(q);
  }
  if (q.quit && ((min == 0 && max == 0) || (WM_QUIT >= min && WM_QUIT <= max))) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = WPARAM(q.quitCode);
    msg->time = Now();
    msg->pt = State().cursorPos;
    if (remove) q.quit = false;
    return true;
  }
  if (min == 0 && max == 0 ? true : (WM_PAINT >= min && WM_PAINT <= max)) {
    for (;;) {
      HWND h = FindPaintWindow(q.task, filter);
      Window* w = Win(h);
      if (!w) break;
      // The frame is painted as soon as the queue is empty; the client
      // area waits for the program's WM_PAINT.
      if (w->ncDirty) {
        w->ncDirty = false;
        Send(w, WM_NCPAINT, 0, 0);
        if (!Win(h)) continue;
      }
      if (!NeedsPaint(w)) continue;
      *msg = MSG{};
      msg->hwnd = h;
      msg->message = WM_PAINT;
      msg->time = Now();
      msg->pt = State().cursorPos;
      return true;
    }
  }
  return FetchTimer(q, msg, filter, min, max, remove);
}

// Returning means that something is there, not that it passes the caller's filter, so GetMessage
// fetches again in a loop. The counter receiving allows for waits inside waits.
void WaitForWork(Queue& q, const std::function<bool()>& extra) {
  Task* task = q.task;
  ++q.receiving;
  if (extra)
    BatonWait([task, &extra] { return QueueReady(task) || extra(); });
  else
    BatonWait([task] { return QueueReady(task); });
  --q.receiving;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

LRESULT SendMessage(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  USER_LOCK;
  if (hWnd == HWND_BROADCAST) {
    // A copy, because the window procedures called in the loop may create or destroy top-level
    // windows and change the list.
    std::vector<HWND> tops = Desktop()->children;
    for (HWND h : tops) Send(h, wMsg, wParam, lParam);
    return 0;
  }
  return Send(Win(hWnd), wMsg, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  USER_LOCK;
  if (hWnd == HWND_BROADCAST) {
    for (HWND h : Desktop()->children) PostTo(Win(h), wMsg, wParam, lParam);
    return TRUE;
  }
  if (!hWnd) {
    PostToQueue(CurrentQueue(), HWND(), wMsg, wParam, lParam);
    return TRUE;
  }
  Window* w = Win(hWnd);
  if (!w) return FALSE;
  PostTo(w, wMsg, wParam, lParam);
  return TRUE;
}

BOOL PostAppMessage(HTASK hTask, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  USER_LOCK;
  Task* t = platform::TaskFromHandle(hTask);
  if (!t) return FALSE;
  PostToQueue(QueueOf(t), HWND(), wMsg, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  USER_LOCK;
  Queue& q = CurrentQueue();
  q.quit = true;
  q.quitCode = nExitCode;
  BatonNotify();
}

// Stays true after ReplyMessage until the procedure returns, since replying is reset only by
// HandleSentMessages.
BOOL InSendMessage() {
  USER_LOCK;
  return CurrentQueue().replying != nullptr;
}

// Lets the sender go on before the window procedure has returned. Only the first reply counts;
// without a send in progress nothing happens.
void ReplyMessage(LRESULT lReply) {
  USER_LOCK;
  Queue& q = CurrentQueue();
  if (SentMessage* sm = q.replying; sm && !sm->done) {
    sm->result = lReply;
    sm->done = true;
    BatonNotify();
  }
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  USER_LOCK;
  Queue& q = CurrentQueue();
  MSG m;
  while (!FetchMessage(q, &m, hWnd, wMsgFilterMin, wMsgFilterMax, true)) WaitForWork(q);
  q.last = m;
  if (lpMsg) *lpMsg = m;
  return m.message != WM_QUIT;
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, WORD wRemoveMsg) {
  USER_LOCK;
  Queue& q = CurrentQueue();
  MSG m;
  bool remove = wRemoveMsg & PM_REMOVE;
  if (!FetchMessage(q, &m, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) {
    // Peeking yields: other tasks (and the input they wait for) get a turn.
    if (!(wRemoveMsg & PM_NOYIELD)) {
      BatonRelease();
      BatonAcquire();
    }
    return FALSE;
  }
  if (remove) q.last = m;
  if (lpMsg) *lpMsg = m;
  return TRUE;
}

void WaitMessage() {
  USER_LOCK;
  Queue& q = CurrentQueue();
  // Sends already waiting are handled first, otherwise QueueReady would count them as work and end
  // the wait at once.
  HandleSentMessages(q);
  WaitForWork(q);
}

BOOL TranslateMessage(const MSG* lpMsg) {
  USER_LOCK;
  if (!lpMsg) return FALSE;
  UINT m = lpMsg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return FALSE;
  BYTE* keys = SyncKeys();
  // Bit 0x80 says that the key is down, bit 0x01 that a lock key is switched on.
  bool shift = keys[VK_SHIFT] & 0x80;
  bool caps = keys[VK_CAPITAL] & 0x01;
  bool ctrl = keys[VK_CONTROL] & 0x80;
  BYTE ch = CharFromKey(WORD(lpMsg->wParam), shift, caps, ctrl);
  if (!ch) return FALSE;
  Window* w = Win(lpMsg->hwnd);
  if (!w) return FALSE;
  // The copy keeps the window, lParam, time and cursor position of the key message.
  MSG c = *lpMsg;
  c.message = (m == WM_SYSKEYDOWN) ? WM_SYSCHAR : WM_CHAR;
  c.wParam = ch;
  // The character comes before anything else that is waiting.
  QueueOf(w->task).posted.push_front(c);
  BatonNotify();
  return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
  USER_LOCK;
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, DWORD(Now()));
    return 0;
  }
  Window* w = Win(lpMsg->hwnd);
  if (!w) return 0;
  if (lpMsg->message == WM_PAINT) return SendPaint(w, true, lpMsg->wParam, lpMsg->lParam);
  return CallProc(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

DWORD GetMessagePos() {
  USER_LOCK;
  const MSG& m = CurrentQueue().last;
  return DWORD(MAKELONG(m.pt.x, m.pt.y));
}

LONG GetMessageTime() {
  USER_LOCK;
  return LONG(CurrentQueue().last.time);
}

// Counts raw events and those already converted; posted messages do not matter.
BOOL GetInputState() {
  USER_LOCK;
  return (InputPending() || !CurrentQueue().input.empty()) ? TRUE : FALSE;
}

// The queues are deques that grow as needed, so the size is only checked to be positive.
BOOL SetMessageQueue(int cMsg) {
  USER_LOCK;
  return cMsg > 0 ? TRUE : FALSE;
}

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  if (!lpPrevWndFunc) return 0;
  return lpPrevWndFunc(hWnd, wMsg, wParam, lParam);
}
