// Moving and sizing windows with the mouse and the keyboard, as the system
// command SC_MOVE and SC_SIZE do: a frame follows the pointer and the window
// goes there when the button is released (or Enter is pressed).
#include <algorithm>

#include "user/input.h"
#include "user/internal.h"
#include "user/modal.h"
#include "user/overlay.h"

namespace platform::user {
namespace {

// Edge codes of SC_SIZE + n (n = the hit-test code - HTLEFT + 1).
const int kLeft = 1, kRight = 2, kTop = 3, kTopLeft = 4, kTopRight = 5, kBottom = 6,
          kBottomLeft = 7, kBottomRight = 8;

// A corner code belongs to two sides, so kTopLeft satisfies both HasLeft and HasTop. Code 0, no
// edge chosen yet, satisfies none of the four tests.
bool HasLeft(int e) { return e == kLeft || e == kTopLeft || e == kBottomLeft; }
bool HasRight(int e) { return e == kRight || e == kTopRight || e == kBottomRight; }
bool HasTop(int e) { return e == kTop || e == kTopLeft || e == kTopRight; }
bool HasBottom(int e) { return e == kBottom || e == kBottomLeft || e == kBottomRight; }

RECT Apply(const RECT& start, int edge, bool move, int dx, int dy, const MINMAXINFO& mmi) {
  if (move) return RectOffset(start, dx, dy);
  RECT r = start;
  if (HasLeft(edge)) r.left += dx;
  if (HasRight(edge)) r.right += dx;
  if (HasTop(edge)) r.top += dy;
  if (HasBottom(edge)) r.bottom += dy;
  auto clampSide = [](int& moving, int fixed, int minLen, int maxLen, bool low) {
    int len = low ? fixed - moving : moving - fixed;
    int c = std::clamp(len, minLen, std::max(minLen, maxLen));
    moving = low ? fixed - c : fixed + c;
  };
  if (HasLeft(edge)) clampSide(r.left, r.right, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x, true);
  if (HasRight(edge)) clampSide(r.right, r.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x, false);
  if (HasTop(edge)) clampSide(r.top, r.bottom, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y, true);
  if (HasBottom(edge))
    clampSide(r.bottom, r.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y, false);
  return r;
}

void ShowFrame(const RECT& r, int thickness) {
  Overlay& o = TheOverlay();
  o.frameOn = true;
  o.frame = r;
  o.thickness = thickness;
  OverlayChanged();
}

void HideFrame() {
  TheOverlay().frameOn = false;
  OverlayChanged();
}

}  // namespace

void TrackMoveSize(Window* w, WORD cmd, POINT pt, bool fromMouse) {
  HWND hwnd = w->hwnd;
  WORD sc = cmd & 0xFFF0;
  bool move = sc == SC_MOVE;
  int edge = move ? 0 : (cmd & 0x000F);
  if (w->style & WS_MAXIMIZE) return;
  if (!move && (Iconic(w) || !(w->style & WS_THICKFRAME))) return;
  MINMAXINFO mmi;
  MinMaxInfo(w, &mmi);
  if (!Win(hwnd)) return;
  RECT start = WindowRectOnScreen(w);
  Window* parent = ParentOf(w);
  RECT limit = parent && parent != Desktop()
                   ? ClientRectOnScreen(parent)
                   : RECT{0, 0, State().screenWidth, State().screenHeight};
  int thickness = HasThickFrame(w) ? GetSystemMetrics(SM_CXFRAME) : 1;
  POINT anchor = pt;
  if (!fromMouse) {
    // The keyboard moves the pointer to the middle (moving) or waits for an
    // arrow key that picks the edge (sizing).
    anchor = POINT{(start.left + start.right) / 2, (start.top + start.bottom) / 2};
    if (move) {
      SetCursorPos(anchor.x, anchor.y);
    }
  }
  HWND oldCapture = State().capture;
  State().capture = hwnd;
  Queue& q = CurrentQueue();
  RECT now = start;
  bool moved = false, apply = false;
  ShowFrame(now, thickness);
  for (;;) {
    MSG m;
    if (!ModalNextMessage(q, &m, 0)) break;
    if (!Win(hwnd)) break;
    if (m.message == WM_MOUSEMOVE) {
      if (!move && edge == 0) continue;
      POINT p{std::clamp<int>(m.pt.x, limit.left, limit.right - 1),
              std::clamp<int>(m.pt.y, limit.top, limit.bottom - 1)};
      RECT r = Apply(start, edge, move, p.x - anchor.x, p.y - anchor.y, mmi);
      if (!RectEqual(r, now)) {
        now = r;
        moved = true;
        ShowFrame(now, thickness);
      }
    } else if (m.message == WM_LBUTTONUP) {
      if (fromMouse) {
        apply = true;
        break;
      }
    } else if (m.message == WM_LBUTTONDOWN) {
      if (!fromMouse) {
        apply = true;
        break;
      }
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      WORD vk = WORD(m.wParam);
      if (vk == VK_ESCAPE) break;
      if (vk == VK_RETURN) {
        apply = true;
        break;
      }
      int dx = vk == VK_LEFT ? -8 : vk == VK_RIGHT ? 8 : 0;
      int dy = vk == VK_UP ? -8 : vk == VK_DOWN ? 8 : 0;
      if (!dx && !dy) continue;
      if (!move && edge == 0) {
        // The first arrow picks the edge to size.
        edge = dx < 0 ? kLeft : dx > 0 ? kRight : dy < 0 ? kTop : kBottom;
        anchor = POINT{HasLeft(edge)    ? now.left
                       : HasRight(edge) ? now.right - 1
                                        : (now.left + now.right) / 2,
                       HasTop(edge)      ? now.top
                       : HasBottom(edge) ? now.bottom - 1
                                         : (now.top + now.bottom) / 2};
        SetCursorPos(anchor.x, anchor.y);
        continue;
      }
      POINT c = State().cursorPos;
      SetCursorPos(c.x + dx, c.y + dy);
    } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP || m.message == WM_CHAR ||
               m.message == WM_SYSCHAR ||
               (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)) {
      continue;
    } else {
      DispatchMessage(&m);
    }
  }
  HideFrame();
  State().capture = (Win(oldCapture) && oldCapture != hwnd) ? oldCapture : HWND();
  Window* x = Win(hwnd);
  if (!x) return;
  if (apply && moved && !RectEqual(now, start)) {
    POINT po = parent ? ClientOriginOnScreen(parent) : POINT{0, 0};
    if (Iconic(x)) x->iconPos = POINT{now.left, now.top};
    SetWindowPos(hwnd, HWND(), now.left - po.x, now.top - po.y, RectWidth(now), RectHeight(now),
                 WORD(SWP_NOZORDER | SWP_NOACTIVATE | (move ? SWP_NOSIZE : 0)));
  } else if (Iconic(x) && fromMouse && !moved) {
    // A click on an icon opens its system menu.
    TrackSystemMenu(x, true);
  }
}

}  // namespace platform::user
