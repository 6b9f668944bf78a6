// DefWindowProc: the default handling of every message.
#include <algorithm>
#include <cstring>

#include "gdi.h"
#include "kernel.h"
#include "user/input.h"
#include "user/internal.h"
#include "user/modal.h"

namespace platform::user {
namespace {

HCURSOR CursorForHit(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return SystemCursor(32644);  // IDC_SIZEWE
    case HTTOP:
    case HTBOTTOM: return SystemCursor(32645);  // IDC_SIZENS
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return SystemCursor(32642);  // IDC_SIZENWSE
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return SystemCursor(32643);  // IDC_SIZENESW
    case HTSIZE: return SystemCursor(32642);
  }
  return SystemCursor(32512);  // IDC_ARROW
}

LRESULT SetCursorFor(Window* w, WPARAM wParam, LPARAM lParam) {
  int hit = short(LOWORD(lParam));
  UINT mouseMsg = HIWORD(lParam);
  // The parent may want to choose first.
  if (w->IsChild()) {
    Window* p = ParentOf(w);
    if (p && Send(p, WM_SETCURSOR, wParam, lParam)) return TRUE;
  }
  if (hit == HTERROR) {
    if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN)
      MessageBeep(0);
    SetCursor(SystemCursor(32512));
    return TRUE;
  }
  if (hit == HTCLIENT) {
    // wParam names the window under the pointer: a parent answering for its
    // child shows the child's class cursor, not its own.
    Window* under = Win(HWND(WORD(wParam)));
    if (!under) under = w;
    if (under->cls && under->cls->hCursor) {
      SetCursor(under->cls->hCursor);
      return TRUE;
    }
    return FALSE;
  }
  SetCursor(CursorForHit(hit));
  return TRUE;
}

// Pressing the minimise or maximise box: it shows pressed while the pointer
// is on it and acts when released there.
void TrackCaptionButton(Window* w, int hit) {
  HWND hwnd = w->hwnd;
  RECT box = hit == HTREDUCE ? MinBoxRect(w) : MaxBoxRect(w);
  // Looks the window up by its handle on each call, because messages dispatched in the loop below
  // may have destroyed it.
  auto draw = [&](bool pressed) {
    Window* x = Win(hwnd);
    if (!x || !Visible(x)) return;
    HDC hdc = MakeFrameDC(x);
    DrawCaptionButtons(x, hdc, pressed ? hit : HTNOWHERE);
    ReleaseDC(hwnd, hdc);
  };
  HWND oldCapture = State().capture;
  State().capture = hwnd;
  bool inside = true;
  draw(true);
  Queue& q = CurrentQueue();
  for (;;) {
    MSG m;
    if (!ModalNextMessage(q, &m, 0)) break;
    if (!Win(hwnd)) return;
    // Other mouse messages are swallowed while the box is tracked; whatever is not a mouse message
    // is dispatched, so painting and timers go on.
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      // The box is relative to the window and m.pt is on the screen. Redrawing only when the
      // pointer crosses the edge avoids flicker.
      POINT wo = WindowOriginOnScreen(w);
      bool in = RectContains(RectOffset(box, wo.x, wo.y), m.pt.x, m.pt.y);
      if (in != inside) {
        inside = in;
        draw(in);
      }
      if (m.message == WM_LBUTTONUP) break;
    } else if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) {
      DispatchMessage(&m);
    }
  }
  // The former capture comes back only if its window still exists and is a different one;
  // otherwise nobody holds it.
  State().capture = (Win(oldCapture) && oldCapture != hwnd) ? oldCapture : HWND();
  draw(false);
  // Letting go outside the box cancels the click.
  if (!inside || !Win(hwnd)) return;
  WORD sc = hit == HTREDUCE ? SC_MINIMIZE : ((w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE);
  Send(w, WM_SYSCOMMAND, sc, MAKELPARAM(State().cursorPos.x, State().cursorPos.y));
}

void NcButtonDown(Window* w, int hit, LPARAM lParam) {
  switch (hit) {
    case HTCAPTION: Send(w, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam); break;
    case HTSYSMENU: Send(w, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam); break;
    case HTMENU: Send(w, WM_SYSCOMMAND, SC_MOUSEMENU, lParam); break;
    case HTHSCROLL: Send(w, WM_SYSCOMMAND, SC_HSCROLL + HTHSCROLL, lParam); break;
    case HTVSCROLL: Send(w, WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL, lParam); break;
    case HTREDUCE:
    case HTZOOM: TrackCaptionButton(w, hit); break;
    case HTSIZE: Send(w, WM_SYSCOMMAND, SC_SIZE + 8, lParam); break;
    default:
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        Send(w, WM_SYSCOMMAND, WPARAM(SC_SIZE + (hit - HTLEFT + 1)), lParam);
      break;
  }
}

void SysCommand(Window* w, WPARAM wParam, LPARAM lParam) {
  WORD sc = WORD(wParam) & 0xFFF0;
  POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
  bool mouse = (wParam & 0x000F) != 0;
  switch (sc) {
    case SC_SIZE:
    case SC_MOVE: TrackMoveSize(w, WORD(wParam), mouse ? pt : State().cursorPos, mouse); break;
    case SC_MINIMIZE: ShowWindow(w->hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(w->hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(w->hwnd, SW_RESTORE); break;
    case SC_CLOSE:
      if (!(w->cls && (w->cls->style & CS_NOCLOSE))) Send(w, WM_CLOSE, 0, 0);
      break;
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW: {
      std::vector<HWND> tops;
      for (HWND h : Desktop()->children)
        if (Window* t = Win(h);
            t && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !t->owner)
          tops.push_back(h);
      if (tops.size() < 2) break;
      HWND next = sc == SC_NEXTWINDOW ? tops.back() : tops[1];
      if (sc == SC_NEXTWINDOW)
        SetWindowPos(tops.front(), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      SetActiveWindow(next);
      break;
    }
    case SC_VSCROLL:
    case SC_HSCROLL: TrackWindowScrollBar(w, sc == SC_VSCROLL ? SB_VERT : SB_HORZ, pt); break;
    case SC_MOUSEMENU:
      if ((wParam & 0x000F) == HTSYSMENU)
        TrackSystemMenu(w, true);
      else
        TrackMenuBarMouse(w, pt);
      break;
    case SC_KEYMENU: TrackMenuBarKey(w, BYTE(lParam)); break;
    case SC_ARRANGE: ArrangeIcons(); break;
    case SC_TASKLIST: break;  // there is no task list
  }
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

LRESULT DefWindowProc(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return 0;
  switch (wMsg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName && uintptr_t(cs->lpszName) >= 0x10000) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      if (lParam) DefNcCalcSize(w, reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_NCHITTEST: return NcHitTest(w, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    case WM_NCPAINT: NcPaint(w, w->ncActive); return 0;
    case WM_NCACTIVATE:
      w->ncActive = wParam != 0;
      if (Visible(w)) {
        NcPaint(w, w->ncActive);
        if (Iconic(w)) InvalidateClient(Desktop(), Region(Desktop()->client), true, false);
      }
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(lParam) && !Iconic(w)) SetFocus(hWnd);
      return 0;
    case WM_SETTEXT: {
      auto* s = reinterpret_cast<LPCSTR>(lParam);
      w->text = s ? s : "";
      if (HasCaption(w) && Visible(w)) NcPaint(w, w->ncActive);
      if (Iconic(w)) InvalidateClient(Desktop(), Region(Desktop()->client), true, false);
      NotifyTitle(w);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<LPSTR>(lParam);
      int max = int(wParam);
      if (!buf || max <= 0) return 0;
      int n = std::min<int>(int(w->text.size()), max - 1);
      memcpy(buf, w->text.data(), size_t(n));
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hWnd, &ps);
      if (hdc && Iconic(w) && w->cls && w->cls->hIcon) DrawIcon(hdc, 0, 0, w->cls->hIcon);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_PAINTICON: return 0;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: {
      HDC hdc = HDC(WORD(wParam));
      HBRUSH b = Iconic(w) ? SysColorBrush(COLOR_BACKGROUND)
                           : (w->cls ? BackgroundBrush(w->cls->hbrBackground) : HBRUSH());
      if (!b) return 0;
      RECT r;
      GetClipBox(hdc, &r);
      FillRect(hdc, &r, b);
      return 1;
    }
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION: return TRUE;
    case WM_SYSCOMMAND: SysCommand(w, wParam, lParam); return 0;
    case WM_NCLBUTTONDOWN: NcButtonDown(w, int(short(wParam)), lParam); return 0;
    case WM_NCLBUTTONDBLCLK: {
      int hit = int(short(wParam));
      if (Iconic(w) && hit == HTCAPTION) {
        Send(w, WM_SYSCOMMAND, SC_RESTORE, lParam);
      } else if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
        Send(w, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      } else if (hit == HTSYSMENU) {
        Send(w, WM_SYSCOMMAND, SC_CLOSE, lParam);
      } else if (hit == HTHSCROLL || hit == HTVSCROLL) {
        NcButtonDown(w, hit, lParam);
      }
      return 0;
    }
    case WM_SETCURSOR: return SetCursorFor(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (w->IsChild()) {
        Window* p = ParentOf(w);
        if (p && p != Desktop())
          if (LRESULT r = Send(p, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1L << 29))) {
        Window* top = TopLevelOf(w);
        if (top) PostTo(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP:
      // Alt pressed and released with no key between (the input system
      // keeps count), or F10, opens the menu bar.
      if ((wParam == VK_MENU && State().altAlone) || wParam == VK_F10) {
        State().altAlone = false;
        Window* top = TopLevelOf(w);
        if (top) Send(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR: {
      Window* top = TopLevelOf(w);
      if (!top) return 0;
      if (wParam == VK_ESCAPE) return 0;
      Send(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(BYTE(wParam)));
      return 0;
    }
    case WM_CTLCOLOR: {
      HDC hdc = HDC(WORD(wParam));
      int type = HIWORD(lParam);
      if (type == CTLCOLOR_SCROLLBAR) {
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWFRAME));
        return LRESULT(WORD(SysColorBrush(COLOR_SCROLLBAR)));
      }
      SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      return LRESULT(WORD(SysColorBrush(COLOR_WINDOW)));
    }
    case WM_SETREDRAW: w->redraw = wParam != 0; return 0;
    case WM_CANCELMODE:
      if (State().capture == hWnd) ReleaseCapture();
      return 0;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_GETMINMAXINFO:
    case WM_NCDESTROY:
    case WM_SHOWWINDOW:
    default: return 0;
  }
}
