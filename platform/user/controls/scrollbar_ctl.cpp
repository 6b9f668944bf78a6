// The "scrollbar" class: a scroll bar as a control of its own (SBS_HORZ or
// SBS_VERT), with the look and mouse tracking of the window scroll bars.
// SetScrollRange, SetScrollPos and GetScrollPos reach it with SB_CTL; it
// tells its parent WM_HSCROLL or WM_VSCROLL with itself in lParam.
#include <algorithm>

#include "user/controls/controls.h"
#include "user/dialog/dialog.h"
#include "user/scrollbar.h"

namespace platform::user::controls {
namespace {

// Keeps a range, a position and a focus caret for each scroll bar window and turns mouse and
// keyboard input into notices to the parent. ScrollBarCtlProc makes the state at WM_NCCREATE,
// keeps its pointer in the window's extra bytes and deletes it at WM_NCDESTROY. Input does not
// move the stored position: that changes through SBM_SETPOS or a new range, usually the parent's
// answer to a notice. Draw takes the position as an argument, so a dragged thumb can be shown away
// from info.pos, and it takes the caret along.
struct ScrollBar {
  ScrollBarInfo info;
  // The focus blinks the thumb: a gray caret of the thumb's inside.
  bool focus = false;
  // Showing and hiding a caret add up in the system, so this flag keeps the ShowCaret and
  // HideCaret calls in pairs.
  bool caretShown = false;
  // Size of the caret made for this focus; 0 means none has been made yet, which WM_KILLFOCUS
  // relies on.
  int caretW = 0, caretH = 0;
};

bool Vertical(HWND hwnd) { return GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT; }

// Puts the focus caret over the thumb as drawn at pos; hidden while there
// is no thumb (no range, disabled).
void PlaceThumbCaret(HWND hwnd, ScrollBar& sb, int pos) {
  if (!sb.focus) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  SbLayout l = ScrollBarLayout(rc, Vertical(hwnd), sb.info.min, sb.info.max, pos);
  // One pixel in from each edge leaves the thumb's border free: a 16 by 16 thumb gets a 14 by 14
  // caret.
  RECT in{l.thumb.left + 1, l.thumb.top + 1, l.thumb.right - 1, l.thumb.bottom - 1};
  bool thumb = IsWindowEnabled(hwnd) && in.right > in.left && in.bottom > in.top &&
               !(GetWindowLong(hwnd, GWL_STYLE) & SBS_SIZEBOX);
  if (!thumb) {
    // The caret is hidden but not destroyed and its size is kept, so a thumb that comes back at
    // the same size needs just ShowCaret.
    if (sb.caretShown) HideCaret(hwnd);
    sb.caretShown = false;
    return;
  }
  int w = in.right - in.left, h = in.bottom - in.top;
  // A caret cannot be resized, so a new thumb size needs a new one; a mere move reuses the old
  // one.
  if (w != sb.caretW || h != sb.caretH) {
    CreateCaret(hwnd, HBITMAP(1), w, h);  // made hidden
    sb.caretW = w;
    sb.caretH = h;
    sb.caretShown = false;
  }
  SetCaretPos(in.left, in.top);
  if (!sb.caretShown) ShowCaret(hwnd);
  sb.caretShown = true;
}

void Draw(HWND hwnd, HDC hdc, ScrollBar& sb, SbPart pressed, int pos) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (GetWindowLong(hwnd, GWL_STYLE) & SBS_SIZEBOX) {
    FillSolid(hdc, rc, GetSysColor(COLOR_BTNFACE));
    return;
  }
  DrawScrollBar(hdc, rc, Vertical(hwnd), sb.info.min, sb.info.max, pos, pressed,
                IsWindowEnabled(hwnd) != 0);
  PlaceThumbCaret(hwnd, sb, pos);
}

void Redraw(HWND hwnd, ScrollBar& sb) {
  if (!IsWindowVisible(hwnd)) return;
  HDC hdc = GetDC(hwnd);
  Draw(hwnd, hdc, sb, SbPart::None, sb.info.pos);
  ReleaseDC(hwnd, hdc);
}

// The low word of lParam is the position cut to 16 bits, so -1 arrives as 65535; the high word is
// the control's handle. A bar without a parent tells nobody.
void Notify(HWND hwnd, WORD code, int pos) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, code,
                MAKELPARAM(WORD(pos), WORD(hwnd)));
}

void Track(HWND hwnd, LPARAM lParam) {
  POINT screen = MAKEPOINT(lParam);
  ClientToScreen(hwnd, &screen);
  ScrollTrack t;
  t.capture = hwnd;
  t.notify = GetParent(hwnd);
  t.msg = Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
  t.control = hwnd;
  t.vertical = Vertical(hwnd);
  // The callbacks hold the handle and not the state, and look the state up on each call, because a
  // handler in the parent may destroy the bar while it is tracked.
  t.screenRect = [hwnd]() {
    RECT r{0, 0, 0, 0};
    if (!IsWindow(hwnd)) return r;
    GetClientRect(hwnd, &r);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    OffsetRect(&r, o.x, o.y);
    return r;
  };
  // Returns a copy of the current values, so a range or position the parent sets during tracking
  // is seen at the next call.
  t.info = [hwnd]() {
    ScrollBar* sb = IsWindow(hwnd) ? StateOf<ScrollBar>(hwnd) : nullptr;
    return sb ? sb->info : ScrollBarInfo{};
  };
  t.draw = [hwnd](SbPart pressed, int pos) {
    ScrollBar* sb = IsWindow(hwnd) ? StateOf<ScrollBar>(hwnd) : nullptr;
    if (!sb) return;
    HDC hdc = GetDC(hwnd);
    Draw(hwnd, hdc, *sb, pressed, pos);
    ReleaseDC(hwnd, hdc);
  };
  TrackScrollBar(t, screen);
}

// The keyboard moves a focused scroll bar as its arrows and page areas do.
void Key(HWND hwnd, const ScrollBar& sb, WPARAM vk) {
  bool v = Vertical(hwnd);
  WORD code;
  switch (vk) {
    case VK_UP:
      if (!v) return;
      code = SB_LINEUP;
      break;
    case VK_LEFT:
      if (v) return;
      code = SB_LINEUP;
      break;
    case VK_DOWN:
      if (!v) return;
      code = SB_LINEDOWN;
      break;
    case VK_RIGHT:
      if (v) return;
      code = SB_LINEDOWN;
      break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
  }
  Notify(hwnd, code, sb.info.pos);
  if (IsWindow(hwnd)) Notify(hwnd, SB_ENDSCROLL, sb.info.pos);
}

void SetRange(ScrollBar& sb, int min, int max) {
  sb.info.min = min;
  sb.info.max = max;
  // An empty or reversed range pins the position to min, which also keeps std::clamp from being
  // called with its bounds reversed. With position 80, a range of 0 to 50 gives 50 and a range of
  // 5 to 5 gives 5.
  sb.info.pos = max > min ? std::clamp(sb.info.pos, min, max) : min;
}

}  // namespace

LRESULT ScrollBarCtlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ScrollBar* sb = StateOf<ScrollBar>(hwnd);
  if (!sb) {
    if (msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
    NewStateOf<ScrollBar>(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_NCDESTROY: FreeState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      Draw(hwnd, hdc, *sb, SbPart::None, sb->info.pos);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ENABLE: Redraw(hwnd, *sb); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
      sb->focus = true;
      sb->caretW = sb->caretH = 0;
      PlaceThumbCaret(hwnd, *sb, sb->info.pos);
      dialog::FocusChanged(hwnd);
      return 0;
    case WM_KILLFOCUS:
      if (sb->focus && sb->caretW) DestroyCaret();
      sb->focus = false;
      sb->caretShown = false;
      sb->caretW = sb->caretH = 0;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetWindowLong(hwnd, GWL_STYLE) & SBS_SIZEBOX) return 0;
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      if (IsWindow(hwnd)) Track(hwnd, lParam);
      return 0;
    case WM_KEYDOWN: Key(hwnd, *sb, wParam); return 0;
    case SBM_SETPOS: {
      int old = sb->info.pos;
      int pos = int(wParam);
      sb->info.pos =
          sb->info.max > sb->info.min ? std::clamp(pos, sb->info.min, sb->info.max) : sb->info.min;
      if (lParam && old != sb->info.pos) Redraw(hwnd, *sb);
      return old;
    }
    case SBM_GETPOS: return sb->info.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      SetRange(*sb, int(wParam), int(lParam));
      if (msg == SBM_SETRANGEREDRAW) Redraw(hwnd, *sb);
      return 0;
    case SBM_GETRANGE:
      if (auto* p = reinterpret_cast<int*>(wParam)) *p = sb->info.min;
      if (auto* p = reinterpret_cast<int*>(lParam)) *p = sb->info.max;
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::user::controls
