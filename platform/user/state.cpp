// The window records, the desktop and the system-wide state.
#include <algorithm>

#include "kernel/system_end.h"
#include "platform/handles.h"
#include "user/cursor.h"
#include "user/menu.h"
#include "user/queue.h"
#include "user/window.h"
#include "user/internal.h"

namespace platform::user {
namespace {

// Built on first use, so it is ready whichever function asks for it first.
UserState& TheState() {
  static UserState s;
  return s;
}

LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs once, from Desktop(). The whole client area starts out in the update region with erase set,
// so the first paint fills the background.
Window* MakeDesktop() {
  static WindowClass desktopClass;
  desktopClass.name = "#32769";
  desktopClass.proc = DesktopProc;
  desktopClass.global = true;
  Window* w = NewWindow();
  w->cls = &desktopClass;
  w->proc = DesktopProc;
  w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  UserState& st = TheState();
  w->rect = RECT{0, 0, st.screenWidth, st.screenHeight};
  w->client = w->rect;
  w->created = true;
  w->sizeMoveSent = true;
  w->surface = CreateSurface(st.screenWidth, st.screenHeight, 32);
  platform::SetScreenSize(st.screenWidth, st.screenHeight);
  w->update.Add(w->client);
  w->erase = true;
  return w;
}

// Kept apart from Desktop() so that SetScreenSize, IsTopLevel and others can look at the desktop
// without creating it.
Window*& DesktopSlot() {
  static Window* d = nullptr;
  return d;
}

LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: PaintDesktopBackground(HDC(WORD(wParam))); return 1;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

UserState& State() { return TheState(); }

// Before the desktop exists this only records the size, which MakeDesktop reads later. Afterwards
// the surface is resized as well and everything is marked for repainting.
void SetScreenSize(int width, int height) {
  UserState& st = TheState();
  st.screenWidth = width;
  st.screenHeight = height;
  if (Window* d = DesktopSlot()) {
    d->rect = d->client = RECT{0, 0, width, height};
    ResizeSurface(*d->surface, width, height);
    d->surface->MarkAllDirty();
    d->update.Add(d->client);
    d->erase = true;
  }
  platform::SetScreenSize(width, height);
}

Window* Desktop() {
  Window*& d = DesktopSlot();
  if (!d) d = MakeDesktop();
  return d;
}

HWND DesktopHwnd() { return Desktop()->hwnd; }

void SetUserReleasers() {
  static const bool set = [] {
    SetReleaser(Kind::Window, [](void* o) {
      auto* w = static_cast<Window*>(o);
      if (DesktopSlot() == w) DesktopSlot() = nullptr;
      delete w;
    });
    SetReleaser(Kind::Menu, [](void* o) { delete static_cast<Menu*>(o); });
    for (Kind k : {Kind::Cursor, Kind::Icon})
      SetReleaser(k, [](void* o) { delete static_cast<CursorImage*>(o); });
    return true;
  }();
  (void)set;
}

Window* NewWindow() {
  SetUserReleasers();
  auto* w = new Window;
  WORD h = HandleAlloc(Kind::Window, w);
  // 0xFFFF means HWND_BROADCAST: never give it to a window.
  if (h == 0xFFFF) {
    HandleFree(h);
    h = HandleAlloc(Kind::Window, w);
  }
  if (!h) {
    delete w;
    return nullptr;
  }
  w->hwnd = HWND(h);
  return w;
}

// The handle goes at once, so Win() no longer finds the window. The record itself stays while one
// of its procedures is running, and CallProc deletes it when the outermost call returns. A second
// release does nothing.
void ReleaseWindow(Window* w) {
  if (w->dead) return;
  HandleFree(w->hwnd);
  w->dead = true;
  if (w->depth == 0) delete w;
}

Window* Win(HWND hwnd) {
  if (!hwnd) return nullptr;
  return HandleGetAs<Window>(hwnd, Kind::Window);
}

// Top-level means a direct child of the desktop. The desktop itself does not count, nor does
// anything before the desktop has been created.
bool IsTopLevel(const Window* w) {
  Window* d = DesktopSlot();
  return w && d && w->parent == d->hwnd;
}

Window* ParentOf(const Window* w) { return w ? Win(w->parent) : nullptr; }

// Gives null for the desktop. If the parent chain ends before reaching the desktop, the last
// window found is returned.
Window* TopLevelOf(Window* w) {
  while (w && !IsTopLevel(w)) {
    Window* p = ParentOf(w);
    if (!p) return w == DesktopSlot() ? nullptr : w;
    w = p;
  }
  return w;
}

// Each client rectangle is relative to the parent's client area, so the offsets add up. A child
// client at 10,10 in a window whose client starts at 100,50 is at 110,60 on a desktop at 0,0.
POINT ClientOriginOnScreen(const Window* w) {
  POINT p{0, 0};
  for (const Window* c = w; c; c = ParentOf(c)) {
    p.x += c->client.left;
    p.y += c->client.top;
    if (c == DesktopSlot()) break;
  }
  return p;
}

POINT WindowOriginOnScreen(const Window* w) {
  POINT p{w->rect.left, w->rect.top};
  if (const Window* parent = ParentOf(w)) {
    POINT o = ClientOriginOnScreen(parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

RECT WindowRectOnScreen(const Window* w) {
  POINT o = WindowOriginOnScreen(w);
  return RECT{o.x, o.y, o.x + RectWidth(w->rect), o.y + RectHeight(w->rect)};
}

RECT ClientRectOnScreen(const Window* w) {
  POINT o = ClientOriginOnScreen(w);
  return RECT{o.x, o.y, o.x + ClientWidth(w), o.y + ClientHeight(w)};
}

// The frame can be larger than the window, so a negative extent counts as zero.
int ClientWidth(const Window* w) { return std::max(0, RectWidth(w->client)); }
int ClientHeight(const Window* w) { return std::max(0, RectHeight(w->client)); }

// One hidden ancestor is enough to hide the window, and null is not visible.
bool Visible(const Window* w) {
  for (const Window* c = w; c; c = ParentOf(c))
    if (!(c->style & WS_VISIBLE)) return false;
  return w != nullptr;
}

bool Iconic(const Window* w) { return w && (w->style & WS_MINIMIZE); }

// A window counts as its own descendant.
bool IsDescendant(const Window* w, const Window* root) {
  for (const Window* c = w; c; c = ParentOf(c))
    if (c == root) return true;
  return false;
}

// Lists a parent before its children, as handles, so callers can check each one again with Win()
// after running window procedures.
static void Collect(Window* w, std::vector<HWND>& out) {
  for (HWND h : w->children) {
    out.push_back(h);
    if (Window* c = Win(h)) Collect(c, out);
  }
}

std::vector<HWND> AllWindows() {
  std::vector<HWND> out;
  Collect(Desktop(), out);
  return out;
}

// The depth count keeps the record alive while its procedure runs, even if that procedure destroys
// the window. The record may be gone on return, so a caller that goes on using w must look its
// handle up again.
LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!w || w->dead || !w->proc) return 0;
  HWND hwnd = w->hwnd;
  ++w->depth;
  LRESULT r = w->proc(hwnd, msg, wParam, lParam);
  if (--w->depth == 0 && w->dead) delete w;
  return r;
}

LRESULT Send(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!w || w->dead) return 0;
  Task* self = CurrentTask();
  if (!w->task || w->task == self || w->task->finished) return CallProc(w, msg, wParam, lParam);
  // Another task's window: the message waits in that task's queue until it
  // looks, while this task goes on handling sends made to it. A task that
  // is not in a call that handles sends (a thread that only calls the API
  // now and then, such as a test's) would never answer: its procedure is
  // called at once instead.
  Queue& target = QueueOf(w->task);
  if (target.receiving == 0) return CallProc(w, msg, wParam, lParam);
  SentMessage sm{w->hwnd, msg, wParam, lParam};
  Queue& mine = QueueOf(self);
  target.sent.push_back(&sm);
  BatonNotify();
  Task* targetTask = w->task;
  while (!sm.done) {
    ++mine.receiving;
    BatonWait(
        [&sm, &mine, targetTask] { return sm.done || !mine.sent.empty() || targetTask->finished; });
    --mine.receiving;
    if (!sm.done && targetTask->finished) break;  // its queue is gone with it
    HandleSentMessages(mine);
  }
  return sm.result;
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Send(Win(hwnd), msg, wParam, lParam);
}

}  // namespace platform::user
