// Raw input events and their conversion into mouse and keyboard messages.
#include "user/input.h"

#include <algorithm>
#include <set>

#include "user/internal.h"
#include "user/pointer.h"
#include "user/queue.h"

namespace platform::user {
namespace {

// Collects raw events in rawQueue and turns them into messages for the task whose window they
// concern. The Inject functions record the key, button or pointer state at once and append an
// event; ConvertInput later takes events from the head and passes them to ConvertKey or
// ConvertMouse, which post through PostInput. The target window is chosen at conversion, so
// changes of focus, capture or activation made in between count. A converter that returns false
// has used the event up without a message, and ConvertInput goes on to the next.
std::deque<InputEvent> rawQueue;

// The last press that can begin a double click. The default button of -1 matches no real button,
// so a fresh value never pairs with a press.
struct LastClick {
  HWND hwnd;
  int button = -1;
  bool nc = false;
  DWORD time = 0;
  POINT pt{0, 0};
};
LastClick lastClick;

int downMsg(int b) { return b == 0 ? WM_LBUTTONDOWN : b == 1 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN; }
int upMsg(int b) { return b == 0 ? WM_LBUTTONUP : b == 1 ? WM_RBUTTONUP : WM_MBUTTONUP; }
const WORD kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

WORD ScanCode(WORD vk) {
  static const char row1[] = "QWERTYUIOP", row2[] = "ASDFGHJKL", row3[] = "ZXCVBNM";
  if (vk >= '1' && vk <= '9') return WORD(2 + vk - '1');
  if (vk == '0') return 11;
  for (int i = 0; row1[i]; ++i)
    if (row1[i] == vk) return WORD(16 + i);
  for (int i = 0; row2[i]; ++i)
    if (row2[i] == vk) return WORD(30 + i);
  for (int i = 0; row3[i]; ++i)
    if (row3[i] == vk) return WORD(44 + i);
  if (vk >= VK_F1 && vk <= VK_F10) return WORD(59 + vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE: return 1;
    case VK_BACK: return 14;
    case VK_TAB: return 15;
    case VK_RETURN: return 28;
    case VK_CONTROL: return 29;
    case VK_SHIFT: return 42;
    case VK_MENU: return 56;
    case VK_SPACE: return 57;
    case VK_HOME: return 71;
    case VK_UP: return 72;
    case VK_PRIOR: return 73;
    case VK_LEFT: return 75;
    case VK_RIGHT: return 77;
    case VK_END: return 79;
    case VK_DOWN: return 80;
    case VK_NEXT: return 81;
    case VK_INSERT: return 82;
    case VK_DELETE: return 83;
    case VK_F11: return 87;
    case VK_F12: return 88;
  }
  return 0;
}

void Push(const InputEvent& e) {
  rawQueue.push_back(e);
  BatonNotify();
}

// The deepest shown window at a point, not looking into disabled children.
Window* Deepest(Window* parent, POINT pt, const std::set<Window*>& skip) {
  for (HWND h : parent->children) {
    Window* c = Win(h);
    if (!c || !(c->style & WS_VISIBLE) || skip.count(c)) continue;
    RECT r = WindowRectOnScreen(c);
    if (!RectContains(r, pt.x, pt.y)) continue;
    // A disabled child lets the point through to what lies behind it. A disabled top-level window
    // is still found, so that ConvertMouse can answer the event with HTERROR.
    if (!IsTopLevel(c) && (c->style & WS_DISABLED)) continue;
    // On the frame or on an icon the window itself is hit; children are looked at only inside the
    // client area.
    if (Iconic(c) || !RectContains(ClientRectOnScreen(c), pt.x, pt.y)) return c;
    if (Window* d = Deepest(c, pt, skip)) return d;
    return c;
  }
  return nullptr;
}

bool ButtonDown(const InputEvent& e) { return e.kind == InputKind::ButtonDown; }

UINT MouseMessageOf(const InputEvent& e) {
  switch (e.kind) {
    case InputKind::ButtonDown: return UINT(downMsg(e.button));
    case InputKind::ButtonUp: return UINT(upMsg(e.button));
    default: return WM_MOUSEMOVE;
  }
}

// A window the mouse may not reach now: below a system-modal window, or in a
// disabled top-level window (the owner of a modal dialog).
bool MouseBlocked(Window* target, int hit) {
  Window* top = TopLevelOf(target);
  return BlockedBySysModal(target) || (top && (top->style & WS_DISABLED)) || hit == HTERROR;
}

bool ConvertMouse(Queue& q, const InputEvent& e) {
  UserState& st = State();
  Window* target;
  int hit = HTCLIENT;
  bool captured = false;
  UINT clientMsg = MouseMessageOf(e);
  if ((target = Win(st.capture))) {
    captured = true;
  } else {
    target = MouseTarget(e.pt, &hit);
    if (!target) return false;
  }
  HWND th = target->hwnd;
  if (!captured) {
    Window* top = TopLevelOf(target);
    if (MouseBlocked(target, hit)) {
      Send(target, WM_SETCURSOR, WPARAM(WORD(th)), MAKELPARAM(WORD(HTERROR), WORD(clientMsg)));
      return false;
    }
    bool eat = false;
    if (ButtonDown(e) && top && st.active != top->hwnd && !(top->style & WS_CHILD)) {
      LRESULT r = Send(target, WM_MOUSEACTIVATE, WPARAM(WORD(top->hwnd)),
                       MAKELPARAM(WORD(hit), WORD(clientMsg)));
      if (!Win(th)) return false;
      if (r != MA_NOACTIVATE) Activate(top, WA_CLICKACTIVE, true);
      if (r == MA_ACTIVATEANDEAT) eat = true;
      if (!Win(th)) return false;
    }
    Send(target, WM_SETCURSOR, WPARAM(WORD(th)), MAKELPARAM(WORD(hit), WORD(clientMsg)));
    if (!Win(th) || eat) return false;
  }
  MSG m{};
  m.hwnd = th;
  m.time = e.time;
  m.pt = e.pt;
  bool client = captured || hit == HTCLIENT;
  UINT msg = clientMsg;
  if (ButtonDown(e)) st.altAlone = false;
  if (ButtonDown(e)) {
    int dcx = GetSystemMetrics(SM_CXDOUBLECLK), dcy = GetSystemMetrics(SM_CYDOUBLECLK);
    bool dbl = lastClick.hwnd == th && lastClick.button == e.button && lastClick.nc == !client &&
               DWORD(e.time - lastClick.time) <= GetDoubleClickTime() &&
               std::abs(e.pt.x - lastClick.pt.x) <= dcx / 2 &&
               std::abs(e.pt.y - lastClick.pt.y) <= dcy / 2;
    if (dbl && client && !(target->cls && (target->cls->style & CS_DBLCLKS))) dbl = false;
    if (dbl) {
      msg += 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONUP
      lastClick = LastClick{};
    } else {
      lastClick = LastClick{th, e.button, !client, e.time, e.pt};
    }
  }
  if (client) {
    POINT o = ClientOriginOnScreen(target);
    m.message = msg;
    m.wParam = e.vk;  // the MK_ flags at the time
    m.lParam = MAKELPARAM(WORD(short(e.pt.x - o.x)), WORD(short(e.pt.y - o.y)));
  } else {
    m.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = WPARAM(hit);
    m.lParam = MAKELPARAM(WORD(short(e.pt.x)), WORD(short(e.pt.y)));
  }
  PostInput(q, m);
  return true;
}

// The wheel does what as many clicks on a scroll bar's arrow do, for the
// window under the pointer that has the bar, or its nearest ancestor that
// has it. Shift turns the vertical wheel horizontal. While the mouse is
// captured (a drag, a menu, a scroll bar held) no bar could be clicked,
// and neither does the wheel scroll.
bool ConvertWheel(Queue& q, const InputEvent& e) {
  UserState& st = State();
  if (st.capture) return false;
  Window* w = WindowAtPoint(e.pt);
  if (!w) return false;
  Window* top = TopLevelOf(w);
  if (BlockedBySysModal(w) || (top && (top->style & WS_DISABLED))) return false;
  const bool horizontal = e.horizontal || (e.vk & MK_SHIFT);
  const int bar = horizontal ? SB_HORZ : SB_VERT;
  while (w && !ScrollBarShown(w, bar)) w = w->IsChild() ? ParentOf(w) : nullptr;
  if (!w || (w->style & WS_DISABLED)) return false;
  MSG m{};
  m.hwnd = w->hwnd;
  m.time = e.time;
  m.pt = e.pt;
  m.message = horizontal ? WM_HSCROLL : WM_VSCROLL;
  for (int i = 0; i < std::abs(e.notches); ++i) {
    m.wParam = e.notches > 0 ? SB_LINEUP : SB_LINEDOWN;  // SB_LINELEFT, SB_LINERIGHT
    PostInput(q, m);
    m.wParam = SB_ENDSCROLL;
    PostInput(q, m);
  }
  return true;
}

bool ConvertKey(Queue& q, const InputEvent& e) {
  UserState& st = State();
  Window* target = Win(st.focus);
  bool sys = false;
  if (!target) {
    target = Win(st.active);
    sys = true;
  }
  if (!target || BlockedBySysModal(target)) return false;
  MSG m{};
  m.hwnd = target->hwnd;
  m.time = e.time;
  m.pt = e.pt;
  if (e.kind == InputKind::Char) {
    m.message = sys ? WM_SYSCHAR : WM_CHAR;
    m.wParam = e.ch;
    m.lParam = 1;
    PostInput(q, m);
    return true;
  }
  if (e.kind == InputKind::KeyDown)
    st.altAlone = e.vk == VK_MENU && (e.prevDown ? st.altAlone : true);
  bool ctrl = AsyncKeys()[VK_CONTROL] & 0x80;
  bool useSys = sys || (e.alt && !ctrl) || e.vk == VK_F10;
  bool up = e.kind == InputKind::KeyUp;
  m.message = up ? (useSys ? WM_SYSKEYUP : WM_KEYUP) : (useSys ? WM_SYSKEYDOWN : WM_KEYDOWN);
  m.wParam = e.vk;
  DWORD lp = 1u | (DWORD(ScanCode(e.vk)) << 16);
  if (e.alt) lp |= 1u << 29;
  if (e.prevDown || up) lp |= 1u << 30;
  if (up) lp |= 1u << 31;
  m.lParam = LPARAM(LONG(lp));
  PostInput(q, m);
  return true;
}

}  // namespace

std::deque<InputEvent>& RawInput() { return rawQueue; }

bool InputPending() { return !rawQueue.empty(); }

void InjectMouseMove(int x, int y) {
  UserState& st = State();
  x = std::clamp(x, 0, st.screenWidth - 1);
  y = std::clamp(y, 0, st.screenHeight - 1);
  if (st.clipOn) {
    // The right and bottom edges are exclusive. The std::max keeps the upper bound from falling
    // below the lower one when the clip rectangle is empty, which std::clamp does not allow.
    x = std::clamp(x, st.clip.left, std::max(st.clip.left, st.clip.right - 1));
    y = std::clamp(y, st.clip.top, std::max(st.clip.top, st.clip.bottom - 1));
  }
  st.cursorPos = POINT{x, y};
  InputEvent e;
  e.kind = InputKind::MouseMove;
  e.pt = st.cursorPos;
  e.time = Now();
  e.vk = MouseKeyFlags(true);
  // Moves not yet looked at collapse into the latest one.
  if (!rawQueue.empty() && rawQueue.back().kind == InputKind::MouseMove &&
      rawQueue.back().vk == e.vk) {
    rawQueue.back() = e;
    BatonNotify();
    return;
  }
  Push(e);
}

void InjectButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  BYTE& k = AsyncKeys()[kButtonVk[button]];
  if (down)
    k |= 0x80;
  else
    k &= ~0x80;
  InputEvent e;
  e.kind = down ? InputKind::ButtonDown : InputKind::ButtonUp;
  e.button = button;
  e.pt = State().cursorPos;
  e.time = Now();
  e.vk = MouseKeyFlags(true);
  Push(e);
}

void InjectWheel(int notches, bool horizontal) {
  if (notches == 0) return;
  InputEvent e;
  e.kind = InputKind::Wheel;
  e.notches = std::clamp(notches, -100, 100);
  e.horizontal = horizontal;
  e.pt = State().cursorPos;
  e.time = Now();
  e.vk = MouseKeyFlags(true);
  Push(e);
}

void InjectKey(WORD vk, bool down) {
  vk &= 0xFF;
  BYTE& k = AsyncKeys()[vk];
  InputEvent e;
  // Read before the state byte changes, or a first press would look like auto-repeat.
  e.prevDown = k & 0x80;
  if (down) {
    // The toggle bit flips only when the key goes from up to down, not on auto-repeat.
    if (!(k & 0x80)) k ^= 0x01;
    k |= 0x80;
  } else {
    k &= ~0x80;
  }
  e.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
  e.vk = vk;
  // When Alt itself is released its down bit is already clear, so the second condition still marks
  // the event as an Alt one and it becomes WM_SYSKEYUP.
  e.alt = AsyncKeys()[VK_MENU] & 0x80 || (vk == VK_MENU && !down);
  e.pt = State().cursorPos;
  e.time = Now();
  Push(e);
}

void ForgetAltTap() { State().altAlone = false; }

void InjectChar(BYTE ch) {
  InputEvent e;
  e.kind = InputKind::Char;
  e.ch = ch;
  e.pt = State().cursorPos;
  e.time = Now();
  Push(e);
}

Window* WindowAtPoint(POINT pt) { return Deepest(Desktop(), pt, {}); }

Window* MouseTarget(POINT pt, int* hit) {
  std::set<Window*> skip;
  // A window that answers HTTRANSPARENT joins the skip set and the search starts again from the
  // desktop, reaching what lies behind it. The number of tries is bounded, and *hit is written
  // only when a window is returned.
  for (int tries = 0; tries < 64; ++tries) {
    Window* w = Deepest(Desktop(), pt, skip);
    if (!w) return nullptr;
    HWND h = w->hwnd;
    LRESULT r = Send(w, WM_NCHITTEST, 0, MAKELPARAM(WORD(short(pt.x)), WORD(short(pt.y))));
    if (!Win(h)) return nullptr;
    // Hit codes can be negative, so the result is cut to a signed 16-bit value: 0xFFFF becomes -1,
    // HTTRANSPARENT.
    if (short(r) == HTTRANSPARENT) {
      skip.insert(w);
      continue;
    }
    *hit = short(r);
    return w;
  }
  return nullptr;
}

void RefreshPointer() {
  UserState& st = State();
  if (Win(st.capture)) return;  // the capturing window keeps the pointer it chose
  int hit = HTCLIENT;
  Window* target = MouseTarget(st.cursorPos, &hit);
  if (!target) return;
  if (MouseBlocked(target, hit)) hit = HTERROR;
  Send(target, WM_SETCURSOR, WPARAM(WORD(target->hwnd)), MAKELPARAM(WORD(hit), WORD(WM_MOUSEMOVE)));
}

Task* RawInputOwner() {
  if (rawQueue.empty()) return nullptr;
  const InputEvent& e = rawQueue.front();
  UserState& st = State();
  Window* w;
  if (e.kind == InputKind::KeyDown || e.kind == InputKind::KeyUp || e.kind == InputKind::Char) {
    w = Win(st.focus);
    if (!w) w = Win(st.active);
  } else {
    w = Win(st.capture);
    if (!w) w = WindowAtPoint(e.pt);
  }
  return w ? w->task : nullptr;
}

bool ConvertInput(Queue& q) {
  while (!rawQueue.empty()) {
    Task* owner = RawInputOwner();
    if (owner && owner != q.task) return false;
    InputEvent e = rawQueue.front();
    rawQueue.pop_front();
    if (!owner) continue;  // for no window: dropped
    bool made =
        (e.kind == InputKind::KeyDown || e.kind == InputKind::KeyUp || e.kind == InputKind::Char)
            ? ConvertKey(q, e)
        : e.kind == InputKind::Wheel ? ConvertWheel(q, e)
                                     : ConvertMouse(q, e);
    if (made) return true;
  }
  return false;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

void GetCursorPos(LPPOINT lpPoint) {
  USER_LOCK;
  if (lpPoint) *lpPoint = State().cursorPos;
}

void SetCursorPos(int X, int Y) {
  USER_LOCK;
  InjectMouseMove(X, Y);
  WarpHostPointer();
}

void ClipCursor(LPCRECT lpRect) {
  USER_LOCK;
  UserState& st = State();
  if (!lpRect) {
    st.clipOn = false;
    return;
  }
  st.clipOn = true;
  // Limiting the rectangle to the screen keeps the pointer reachable; GetClipCursor returns this
  // limited rectangle, not the one passed in.
  st.clip = RectIntersect(*lpRect, RECT{0, 0, st.screenWidth, st.screenHeight});
  // The pointer moves inside at once.
  POINT p = st.cursorPos;
  int x = std::clamp<int>(p.x, st.clip.left, std::max(st.clip.left, st.clip.right - 1));
  int y = std::clamp<int>(p.y, st.clip.top, std::max(st.clip.top, st.clip.bottom - 1));
  // A pointer already inside causes no mouse move.
  if (x != p.x || y != p.y) {
    InjectMouseMove(x, y);
    WarpHostPointer();
  }
}

void GetClipCursor(LPRECT lpRect) {
  USER_LOCK;
  UserState& st = State();
  if (lpRect) *lpRect = st.clipOn ? st.clip : RECT{0, 0, st.screenWidth, st.screenHeight};
}
