// Creating and destroying windows, the window tree, texts and window words.
#include <algorithm>
#include <cstring>

#include "kernel.h"
#include "platform/handles.h"
#include "user/classes.h"
#include "user/input.h"
#include "user/internal.h"
#include "user/queue.h"

namespace platform::user {
namespace {

// Builds, links and tears down window records, and answers queries about the tree, the texts and
// the extra bytes. The tree is held in each record's children list with the desktop as root, and
// creation, reparenting and destruction must keep that list and the parent handle in step.
// Creation fills in and links the record before WM_NCCREATE; destruction goes from DestroyWindow
// through DestroyTree, which releases the record last. Messages and callbacks may destroy windows,
// which is why handles are looked up again with Win in the middle of a method.
std::vector<void (*)(HWND)>& DestroyHooks() {
  static std::vector<void (*)(HWND)> hooks;
  return hooks;
}

void Unlink(Window* w) {
  if (Window* p = ParentOf(w)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
  }
}

// Owner and lastActivePopup are plain handles with no links back, so every window has to be
// searched for them. Otherwise the system state and other windows would go on holding the handle
// of a window that is gone.
void ForgetReferences(Window* w) {
  UserState& st = State();
  if (st.active == w->hwnd) st.active = HWND();
  if (st.focus == w->hwnd) st.focus = HWND();
  if (st.capture == w->hwnd) st.capture = HWND();
  if (st.sysModal == w->hwnd) st.sysModal = HWND();
  for (HWND h : AllWindows())
    if (Window* o = Win(h)) {
      if (o->lastActivePopup == w->hwnd) o->lastActivePopup = HWND();
      if (o->owner == w->hwnd) o->owner = HWND();
    }
}

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after.
void DestroyTree(Window* w) {
  HWND hwnd = w->hwnd;
  // Set on each window of the subtree, so a procedure that calls DestroyWindow on its own window
  // during WM_DESTROY gets TRUE at once instead of starting a second teardown.
  w->destroying = true;
  Send(w, WM_DESTROY, 0, 0);
  // Copied, because each child removes itself from w->children while this loop runs.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids)
    if (Window* c = Win(k)) DestroyTree(c);
  if (!Win(hwnd)) return;
  for (auto hook : DestroyHooks()) hook(hwnd);
  KillTimersOf(hwnd);
  CaretWindowGone(w);
  ReleaseDCsOf(w);
  Send(w, WM_NCDESTROY, 0, 0);
  if (!Win(hwnd)) return;
  if (!w->IsChild() && w->menu) DestroyMenuTree(w->menu);
  if (w->sysMenu) DestroyMenuTree(w->sysMenu);
  w->menu = HMENU();
  w->sysMenu = HMENU();
  ForgetReferences(w);
  Unlink(w);
  if (w->cls) --w->cls->liveWindows;
  w->surface.reset();
  ReleaseWindow(w);
}

// Tells the ancestors one by one, ending with the first that is not a child or has
// WS_EX_NOPARENTNOTIFY. For a button in a panel in a main window, the panel is told first, then
// the main window, unless the panel has that style.
void ParentNotify(Window* w, UINT event) {
  if (!w->IsChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  LPARAM lp = MAKELPARAM(WORD(w->hwnd), w->id);
  for (Window* p = ParentOf(w); p && !IsTopLevel(w) && p != Desktop(); p = ParentOf(p)) {
    Send(p, WM_PARENTNOTIFY, event, lp);
    if (!p->IsChild() || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
  }
}

}  // namespace

void AddWindowDestroyHook(void (*hook)(HWND)) { DestroyHooks().push_back(hook); }

void DestroyTaskWindows(Task* task) {
  // The scan starts over after each destruction: DestroyWindow edits the list being walked and may
  // take owned windows with it.
  for (;;) {
    HWND victim;
    for (HWND h : Desktop()->children)
      if (Window* w = Win(h); w && w->task == task) {
        victim = h;
        break;
      }
    if (!victim) break;
    DestroyWindow(victim);
  }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                    int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                    HINSTANCE hInstance, LPVOID lpParam) {
  USER_LOCK;
  WindowClass* cls = FindClass(lpClassName, hInstance);
  if (!cls) return HWND();
  Window* parent = Desktop();
  Window* owner = nullptr;
  if (dwStyle & WS_CHILD) {
    parent = Win(hWndParent);
    if (!parent || parent == Desktop()) return HWND();
  } else if (hWndParent) {
    owner = TopLevelOf(Win(hWndParent));
    if (!owner) return HWND();
  }

  Window* w = NewWindow();
  if (!w) return HWND();
  bool show = dwStyle & WS_VISIBLE;
  DWORD style = dwStyle & ~WS_VISIBLE;
  // Overlapped windows always have a caption.
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  w->cls = cls;
  ++cls->liveWindows;
  w->proc = cls->proc;
  w->style = style;
  w->exStyle = dwExStyle;
  w->parent = parent->hwnd;
  if (owner) w->owner = owner->hwnd;
  w->hInstance = hInstance;
  w->task = CurrentTask();
  w->extra.assign(size_t(cls->cbWndExtra), 0);
  if (dwStyle & WS_CHILD)
    w->id = WORD(hMenu);
  else if (hMenu)
    w->menu = hMenu;
  else if (!cls->menuName.empty() || cls->menuNumber) {
    HINSTANCE from = cls->hInstance ? cls->hInstance : hInstance;
    w->menu = LoadMenu(
        from, cls->menuName.empty() ? MAKEINTRESOURCE(cls->menuNumber) : cls->menuName.c_str());
  }

  RECT r = DefaultPlacement(w, X, Y, nWidth, nHeight);
  if (!w->IsChild() && (style & (WS_THICKFRAME | WS_CAPTION))) {
    MINMAXINFO mmi;
    MinMaxInfo(w, &mmi);
    int cx = std::clamp<int>(RectWidth(r), mmi.ptMinTrackSize.x,
                             std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    int cy = std::clamp<int>(RectHeight(r), mmi.ptMinTrackSize.y,
                             std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    if (style & WS_THICKFRAME) r = RECT{r.left, r.top, r.left + cx, r.top + cy};
  }
  w->rect = r;
  w->client = r;
  w->restoreRect = r;
  parent->children.insert(parent->children.begin(), w->hwnd);
  if (!w->IsChild())
    w->surface = CreateSurface(std::max(1, RectWidth(r)), std::max(1, RectHeight(r)), 32);

  CREATESTRUCT cs{};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = (dwStyle & WS_CHILD) ? hMenu : w->menu;
  cs.hwndParent = hWndParent;
  cs.x = r.left;
  cs.y = r.top;
  cs.cx = RectWidth(r);
  cs.cy = RectHeight(r);
  cs.style = LONG(dwStyle);
  cs.lpszName = lpWindowName;
  cs.lpszClass = lpClassName;
  cs.dwExStyle = dwExStyle;

  HWND hwnd = w->hwnd;
  if (!Send(w, WM_NCCREATE, 0, LPARAM(&cs))) {
    if (Win(hwnd)) DestroyWindow(hwnd);
    return HWND();
  }
  if (!Win(hwnd)) return HWND();
  w->client = NcCalcClient(w, w->rect);
  if (Send(w, WM_CREATE, 0, LPARAM(&cs)) == -1) {
    if (Win(hwnd)) DestroyWindow(hwnd);
    return HWND();
  }
  if (!Win(hwnd)) return HWND();
  w->created = true;
  ParentNotify(w, WM_CREATE);
  if (!Win(hwnd)) return HWND();
  if (show) {
    int cmd = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
              : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                      : SW_SHOW;
    if (style & (WS_MAXIMIZE | WS_MINIMIZE)) w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    ShowWindow(hwnd, cmd);
  }
  return Win(hwnd) ? hwnd : HWND();
}

HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent,
                        hMenu, hInstance, lpParam);
}

BOOL DestroyWindow(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || w == Desktop()) return FALSE;
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Owned windows go first.
  if (!w->IsChild()) {
    // Rescans from the start each time, since each destruction changes the list. Windows already
    // marked destroying are passed over; DestroyWindow returns at once for them, so picking them
    // would make this loop endless.
    for (;;) {
      HWND owned;
      for (HWND h : Desktop()->children)
        if (Window* o = Win(h); o && o->owner == hWnd && !o->destroying) {
          owned = h;
          break;
        }
      if (!owned) break;
      DestroyWindow(owned);
    }
  }
  if (!Win(hWnd)) return TRUE;
  // SetPos calls WindowGoing itself when it hides a window, so only a window already hidden needs
  // the direct call.
  if (w->style & WS_VISIBLE)
    SetPos(w, HWND(), 0, 0, 0, 0,
           SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  else
    WindowGoing(w);
  if (!Win(hWnd)) return TRUE;
  ParentNotify(w, WM_DESTROY);
  if (!Win(hWnd)) return TRUE;
  DestroyTree(w);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  return w && w != Desktop() ? TRUE : FALSE;
}

// Climbs only through windows with the child style, so an owned popup is not a child of its owner,
// and a window is not its own child.
BOOL IsChild(HWND hWndParent, HWND hWnd) {
  USER_LOCK;
  Window* p = Win(hWndParent);
  Window* w = Win(hWnd);
  if (!p || !w || p == w) return FALSE;
  for (Window* c = w; c && c->IsChild(); c = ParentOf(c))
    if (c->parent == hWndParent) return TRUE;
  return FALSE;
}

HWND GetParent(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return HWND();
  return w->IsChild() ? w->parent : w->owner;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  USER_LOCK;
  Window* w = Win(hWndChild);
  if (!w || w == Desktop()) return HWND();
  Window* np = hWndNewParent ? Win(hWndNewParent) : Desktop();
  if (!np || IsDescendant(np, w)) return HWND();
  HWND old = w->parent;
  bool vis = w->style & WS_VISIBLE;
  if (vis) ShowWindow(hWndChild, SW_HIDE);
  Unlink(w);
  w->parent = np->hwnd;
  np->children.insert(np->children.begin(), w->hwnd);
  if (np == Desktop() && !w->surface)
    w->surface =
        CreateSurface(std::max(1, RectWidth(w->rect)), std::max(1, RectHeight(w->rect)), 32);
  else if (np != Desktop())
    w->surface.reset();
  UpdateDCs(w);
  if (vis) ShowWindow(hWndChild, SW_SHOWNA);
  return old == DesktopHwnd() ? HWND() : old;
}

HWND GetDesktopWindow() {
  USER_LOCK;
  return DesktopHwnd();
}

HWND GetTopWindow(HWND hWnd) {
  USER_LOCK;
  Window* w = hWnd ? Win(hWnd) : Desktop();
  if (!w || w->children.empty()) return HWND();
  return w->children.front();
}

HWND GetWindow(HWND hWnd, WORD wCmd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return HWND();
  if (wCmd == GW_CHILD) return w->children.empty() ? HWND() : w->children.front();
  if (wCmd == GW_OWNER) return w->IsChild() ? HWND() : w->owner;
  Window* p = ParentOf(w);
  if (!p) return HWND();
  auto& s = p->children;
  auto it = std::find(s.begin(), s.end(), hWnd);
  if (it == s.end()) return HWND();
  switch (wCmd) {
    case GW_HWNDFIRST: return s.front();
    case GW_HWNDLAST: return s.back();
    case GW_HWNDNEXT: return (it + 1 == s.end()) ? HWND() : *(it + 1);
    case GW_HWNDPREV: return (it == s.begin()) ? HWND() : *(it - 1);
  }
  return HWND();
}

HWND GetNextWindow(HWND hWnd, WORD wFlag) { return GetWindow(hWnd, wFlag); }

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  USER_LOCK;
  // Walks a copy, as the callback may create, destroy or reorder windows. Destroyed ones are
  // skipped, and ones created meanwhile are not visited.
  std::vector<HWND> tops = Desktop()->children;
  for (HWND h : tops)
    if (Win(h) && !lpEnumFunc(h, lParam)) return FALSE;
  return TRUE;
}

// Goes depth first, each window before its children. The window is looked up again after the
// callback, which may have destroyed it, and a FALSE ends the recursion at every level.
static BOOL EnumChildren(Window* w, WNDENUMPROC fn, LPARAM lParam) {
  std::vector<HWND> kids = w->children;
  for (HWND h : kids) {
    if (!Win(h)) continue;
    if (!fn(h, lParam)) return FALSE;
    if (Window* c = Win(h))
      if (!EnumChildren(c, fn, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  USER_LOCK;
  Window* w = Win(hWndParent);
  if (!w) return FALSE;
  return EnumChildren(w, lpEnumFunc, lParam);
}

BOOL EnumTaskWindows(HTASK hTask, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  USER_LOCK;
  Task* t = platform::TaskFromHandle(hTask);
  std::vector<HWND> tops = Desktop()->children;
  for (HWND h : tops)
    if (Window* w = Win(h); w && w->task == t)
      if (!lpEnumFunc(h, lParam)) return FALSE;
  return TRUE;
}

HTASK GetWindowTask(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  return w && w->task ? w->task->hTask : HTASK();
}

static bool NameIs(const std::string& a, LPCSTR b) { return lstrcmpi(a.c_str(), b) == 0; }

// A null argument matches anything. Class names compare without case, titles exactly, and the
// first match from the top of the z-order wins.
HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName) {
  USER_LOCK;
  for (HWND h : Desktop()->children) {
    Window* w = Win(h);
    if (!w) continue;
    if (lpClassName && !(w->cls && NameIs(w->cls->name, lpClassName))) continue;
    if (lpWindowName && w->text != lpWindowName) continue;
    return h;
  }
  return HWND();
}

HWND WindowFromPoint(POINT Point) {
  USER_LOCK;
  Window* w = WindowAtPoint(Point);
  return w ? w->hwnd : HWND();
}

// Point and the children's rectangles are both in the parent's client coordinates. Outside the
// client area the result is null; inside it, the topmost visible direct child or, failing that,
// the parent itself.
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point) {
  USER_LOCK;
  Window* p = Win(hWndParent);
  if (!p) return HWND();
  if (!RectContains(RECT{0, 0, ClientWidth(p), ClientHeight(p)}, Point.x, Point.y)) return HWND();
  for (HWND h : p->children) {
    Window* c = Win(h);
    if (c && (c->style & WS_VISIBLE) && RectContains(c->rect, Point.x, Point.y)) return h;
  }
  return hWndParent;
}

void SetWindowText(HWND hWnd, LPCSTR lpString) {
  USER_LOCK;
  if (Window* w = Win(hWnd)) Send(w, WM_SETTEXT, 0, LPARAM(lpString ? lpString : ""));
}

int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !lpString || nMaxCount <= 0) return 0;
  lpString[0] = 0;
  return int(Send(w, WM_GETTEXT, WPARAM(nMaxCount), LPARAM(lpString)));
}

int GetWindowTextLength(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  return w ? int(Send(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

template <class T>
static bool ReadExtra(Window* w, int index, T* out) {
  // The sign is tested before the cast, since a negative index would wrap to a huge size_t. With 4
  // extra bytes, a 2-byte read at index 2 fits (2 + 2 = 4), while a 4-byte read there fails (6 >
  // 4).
  if (index < 0 || size_t(index) + sizeof(T) > w->extra.size()) return false;
  memcpy(out, w->extra.data() + index, sizeof(T));
  return true;
}

template <class T>
static T WriteExtra(Window* w, int index, T value) {
  T old{};
  if (!ReadExtra(w, index, &old)) return T{};
  memcpy(w->extra.data() + index, &value, sizeof(T));
  return old;
}

LONG GetWindowLong(HWND hWnd, int nIndex) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return 0;
  if (nIndex == GWL_STYLE) return LONG(w->style);
  if (nIndex == GWL_EXSTYLE) return LONG(w->exStyle);
  LONG v = 0;
  ReadExtra(w, nIndex, &v);
  return v;
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return 0;
  if (nIndex == GWL_STYLE) {
    LONG old = LONG(w->style);
    // Only the stored bits change: nothing is recalculated, repainted or announced here.
    // SetWindowPos with SWP_DRAWFRAME gets the client rectangle worked out again afterwards.
    w->style = DWORD(dwNewLong);
    return old;
  }
  if (nIndex == GWL_EXSTYLE) {
    LONG old = LONG(w->exStyle);
    w->exStyle = DWORD(dwNewLong);
    return old;
  }
  return WriteExtra(w, nIndex, dwNewLong);
}

WORD GetWindowWord(HWND hWnd, int nIndex) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GWW_HINSTANCE: return w->hInstance;
    case GWW_HWNDPARENT: return w->IsChild() ? WORD(w->parent) : WORD(w->owner);
    case GWW_ID: return w->id;
  }
  WORD v = 0;
  ReadExtra(w, nIndex, &v);
  return v;
}

WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return 0;
  WORD old = 0;
  switch (nIndex) {
    case GWW_HINSTANCE:
      old = w->hInstance;
      w->hInstance = HINSTANCE(wNewWord);
      return old;
    case GWW_ID:
      old = w->id;
      w->id = wNewWord;
      return old;
    case GWW_HWNDPARENT: return 0;
  }
  return WriteExtra(w, nIndex, wNewWord);
}

intptr_t GetWindowLongPtr(HWND hWnd, int nIndex) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return 0;
  if (nIndex == GWL_WNDPROC) return intptr_t(w->proc);
  if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE) return GetWindowLong(hWnd, nIndex);
  intptr_t v = 0;
  // Reads a full intptr_t, 8 bytes on a 64-bit build, so a class needs at least that many extra
  // bytes even for index 0.
  ReadExtra(w, nIndex, &v);
  return v;
}

intptr_t SetWindowLongPtr(HWND hWnd, int nIndex, intptr_t dwNewLong) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return 0;
  if (nIndex == GWL_WNDPROC) {
    intptr_t old = intptr_t(w->proc);
    w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
    return old;
  }
  if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE)
    return SetWindowLong(hWnd, nIndex, LONG(dwNewLong));
  return WriteExtra(w, nIndex, dwNewLong);
}
