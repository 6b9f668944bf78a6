// Activation, the keyboard focus and the mouse capture.
#include <algorithm>

#include "user/input.h"
#include "user/internal.h"
#include "user/queue.h"

namespace platform::user {
namespace {

// Moves the active window, the keyboard focus and the mouse capture held in State(), and sends the
// messages that go with activation and focus changes. Activate and SetFocusWindow do the moving;
// the public calls below check their argument under USER_LOCK before they use them. Both store the
// new handle before they send. A message handler may move the state again or destroy a window, so
// handles are looked up again with Win() and the state is compared after a send.
void SendActivateApp(Task* task, bool active, Task* other) {
  if (!task) return;
  // A copy of the list, because a handler may create, destroy or reorder top-level windows while
  // the loop runs. Looking each handle up again skips windows that died on the way.
  std::vector<HWND> tops = Desktop()->children;
  for (HWND h : tops)
    if (Window* w = Win(h); w && w->task == task)
      Send(w, WM_ACTIVATEAPP, active, LPARAM(other ? WORD(other->hTask) : 0));
}

bool CanActivate(const Window* w) {
  return w && IsTopLevel(w) && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) &&
         !(w->style & WS_DISABLED) && !w->destroying;
}

}  // namespace

Window* NextActivationCandidate(Window* except) {
  // The owner first, as the original does when an owned pop-up goes away.
  if (except && except->owner)
    if (Window* o = Win(except->owner); CanActivate(o)) return o;
  // The first suitable window in the desktop's order wins, the same order in which hit testing
  // looks at them.
  for (HWND h : Desktop()->children) {
    Window* w = Win(h);
    if (w == except || !CanActivate(w)) continue;
    if (except && IsDescendant(w, except)) continue;
    return w;
  }
  return nullptr;
}

void SetFocusWindow(Window* w) {
  UserState& st = State();
  HWND old = st.focus;
  HWND neu = w ? w->hwnd : HWND();
  // Setting the focus where it already is sends no messages.
  if (old == neu) return;
  // Stored before WM_KILLFOCUS goes out, so a handler that asks for the focus sees the new window,
  // and a nested change shows up as a different value below.
  st.focus = neu;
  if (Window* o = Win(old)) Send(o, WM_KILLFOCUS, WPARAM(WORD(neu)), 0);
  // The focus may have moved again inside WM_KILLFOCUS.
  if (st.focus != neu) return;
  if (Window* n = Win(neu)) Send(n, WM_SETFOCUS, WPARAM(WORD(old)), 0);
}

void Activate(Window* w, int how, bool focus) {
  UserState& st = State();
  Window* old = Win(st.active);
  if (w && !CanActivate(w) && !(w->style & WS_VISIBLE)) return;
  if (old == w) {
    if (w && focus && !Win(st.focus) && !Iconic(w)) SetFocusWindow(w);
    return;
  }
  HWND oldH = old ? old->hwnd : HWND();
  HWND newH = w ? w->hwnd : HWND();
  Task* oldTask = st.activeTask;
  Task* newTask = w ? w->task : nullptr;
  st.active = newH;
  if (old) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    if (Win(oldH)) Send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(WORD(newH), Iconic(old)));
  }
  if (st.active != newH) return;  // someone activated another window meanwhile
  if (oldTask != newTask) {
    st.activeTask = newTask;
    SendActivateApp(oldTask, false, newTask);
    SendActivateApp(newTask, true, oldTask);
  }
  if (!w || st.active != newH || !Win(newH)) {
    if (!w) SetFocusWindow(nullptr);
    return;
  }
  ZOrderTop(w);
  if (w->surface) w->surface->MarkAllDirty();
  if (Window* owner = Win(w->owner)) owner->lastActivePopup = newH;
  Send(w, WM_NCACTIVATE, TRUE, 0);
  if (!Win(newH)) return;
  Send(w, WM_ACTIVATE, how, MAKELPARAM(WORD(oldH), Iconic(w)));
  if (!Win(newH) || st.active != newH) return;
  // The focus cannot stay in a window that is no longer active.
  Window* f = Win(st.focus);
  if (f && !IsDescendant(f, w))
    SetFocusWindow(focus && !Iconic(w) ? w : nullptr);
  else if (!f && focus && !Iconic(w))
    SetFocusWindow(w);
}

void WindowGoing(Window* w) {
  UserState& st = State();
  HWND hwnd = w->hwnd;
  if (Window* c = Win(st.capture); c && IsDescendant(c, w)) {
    st.capture = HWND();
  }
  if (Window* f = Win(st.focus); f && IsDescendant(f, w)) {
    // A child hands the focus to its visible parent; a top-level window leaves it empty.
    Window* parent = w->IsChild() ? ParentOf(w) : nullptr;
    SetFocusWindow(parent && Visible(parent) ? parent : nullptr);
  }
  // The focus messages may have destroyed the window, and then w must not be used any more.
  if (!Win(hwnd)) return;
  if (Window* a = Win(st.active); a && IsDescendant(a, w)) {
    Window* next = NextActivationCandidate(w);
    Activate(next, WA_ACTIVE, true);
    if (!next && st.active == hwnd) st.active = HWND();
  }
  CaretWindowGone(w);
}

// Climbs from the window through parents (for a child) or owners (for the rest). Reaching the
// modal window means input is allowed: a button in a dialog owned by the modal window goes button,
// dialog, modal and is not blocked.
bool BlockedBySysModal(const Window* w) {
  Window* modal = Win(State().sysModal);
  if (!modal || !w) return false;
  for (const Window* c = w; c; c = c->IsChild() ? ParentOf(c) : Win(c->owner))
    if (c == modal) return false;
  return true;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HWND GetActiveWindow() {
  USER_LOCK;
  return State().active;
}

// Returns the previously active window also when the request is refused, so the result does not
// tell whether it worked.
HWND SetActiveWindow(HWND hWnd) {
  USER_LOCK;
  HWND old = State().active;
  Window* w = Win(hWnd);
  if (!w || !IsTopLevel(w) || (w->style & WS_CHILD)) return old;
  if (BlockedBySysModal(w)) return old;
  Activate(w, WA_ACTIVE, true);
  return old;
}

HWND GetLastActivePopup(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return HWND();
  Window* p = Win(w->lastActivePopup);
  // Falls back to the window itself when the remembered pop-up is gone or hidden.
  return p && (p->style & WS_VISIBLE) ? p->hwnd : hWnd;
}

HWND GetFocus() {
  USER_LOCK;
  return State().focus;
}

HWND SetFocus(HWND hWnd) {
  USER_LOCK;
  UserState& st = State();
  HWND old = st.focus;
  if (!hWnd) {
    SetFocusWindow(nullptr);
    return old;
  }
  Window* w = Win(hWnd);
  if (!w || w == Desktop()) return HWND();
  if (BlockedBySysModal(w)) return old;
  // The focus lives in the active window: activate its top-level window.
  Window* top = TopLevelOf(w);
  if (top && st.active != top->hwnd && !(top->style & WS_CHILD)) {
    // Passing focus as false keeps Activate from giving the focus to the top-level window first,
    // which would send it a needless WM_SETFOCUS.
    Activate(top, WA_ACTIVE, false);
    if (!Win(hWnd)) return old;
  }
  SetFocusWindow(w);
  return old;
}

HWND GetCapture() {
  USER_LOCK;
  return State().capture;
}

HWND SetCapture(HWND hWnd) {
  USER_LOCK;
  UserState& st = State();
  HWND old = st.capture;
  // An invalid handle leaves the current capture in place.
  if (Win(hWnd)) {
    st.capture = hWnd;
    st.captureHit = HTCLIENT;
  }
  return old;
}

void ReleaseCapture() {
  USER_LOCK;
  State().capture = HWND();
}

HWND GetSysModalWindow() {
  USER_LOCK;
  return State().sysModal;
}

HWND SetSysModalWindow(HWND hWnd) {
  USER_LOCK;
  HWND old = State().sysModal;
  // A handle that names no window ends the system-modal state.
  State().sysModal = Win(hWnd) ? hWnd : HWND();
  return old;
}
