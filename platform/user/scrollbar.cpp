#include "user/scrollbar.h"

#include <algorithm>

#include "gdi.h"
#include "user/internal.h"
#include "user/look.h"
#include "user/queue.h"
#include "user/modal.h"

namespace platform::user {
namespace {

// These helpers measure along or across the bar, with v true for a vertical one, so that the
// layout code is written once for both directions.
int Along(const RECT& r, bool v) { return v ? RectHeight(r) : RectWidth(r); }
int Across(const RECT& r, bool v) { return v ? RectWidth(r) : RectHeight(r); }
RECT Span(const RECT& r, bool v, int a, int b) {
  return v ? RECT{r.left, a, r.right, b} : RECT{a, r.top, b, r.bottom};
}
int Start(const RECT& r, bool v) { return v ? r.top : r.left; }
int End(const RECT& r, bool v) { return v ? r.bottom : r.right; }

}  // namespace

SbLayout ScrollBarLayout(const RECT& r, bool v, int min, int max, int pos) {
  SbLayout l;
  int len = Along(r, v);
  int arrow = Across(r, v);
  // On a bar too short for two square arrows they share the length and leave no room for a thumb.
  if (len < 2 * arrow) arrow = len / 2;
  int s = Start(r, v), e = End(r, v);
  l.arrow1 = Span(r, v, s, s + arrow);
  l.arrow2 = Span(r, v, e - arrow, e);
  // The shaft reaches one pixel into each arrow, so that they share a frame line.
  l.shaft = Span(r, v, s + arrow - 1, e - arrow + 1);
  int shaftLen = Along(l.shaft, v) - 2;  // inside the arrows' frame lines
  int thumbLen = Across(r, v);
  if (max > min && shaftLen >= thumbLen) {
    int p = std::clamp(pos, min, max);
    int avail = shaftLen - thumbLen;
    // Multiplied as long long, since a wide range times the travel could overflow an int.
    int off = int((long long)(p - min) * avail / (max - min));
    int t0 = Start(l.shaft, v) + off;
    l.thumb = Span(r, v, t0, t0 + thumbLen + 2);
  }
  return l;
}

SbPart ScrollBarHit(const SbLayout& l, POINT p, bool v) {
  // The arrows are tested before the shaft, which overlaps them by a pixel, and the thumb before
  // the shaft that contains it. Without a thumb the shaft is no target at all.
  if (RectContains(l.arrow1, p.x, p.y)) return SbPart::LineUp;
  if (RectContains(l.arrow2, p.x, p.y)) return SbPart::LineDown;
  if (!RectEmpty(l.thumb)) {
    if (RectContains(l.thumb, p.x, p.y)) return SbPart::Thumb;
    if (RectContains(l.shaft, p.x, p.y)) {
      int c = v ? p.y : p.x;
      return c < Start(l.thumb, v) ? SbPart::PageUp : SbPart::PageDown;
    }
  }
  return SbPart::None;
}

// The inverse of the layout: c is where the thumb's leading edge should be, not the pointer. In
// the example above c = 41 gives offset 26 and (26 * 100 + 26) / 52 = 50. Values beyond the shaft
// end up at min or max.
int ScrollBarPosFromThumb(const RECT& r, bool v, int min, int max, int c) {
  SbLayout l = ScrollBarLayout(r, v, min, max, min);
  int shaftLen = Along(l.shaft, v) - 2;
  int thumbLen = Across(r, v);
  int avail = shaftLen - thumbLen;
  if (avail <= 0 || max <= min) return min;
  int off = std::clamp(c - Start(l.shaft, v), 0, avail);
  // Rounded to the nearest position.
  return min + int(((long long)off * (max - min) + avail / 2) / avail);
}

void DrawScrollBar(HDC hdc, const RECT& r, bool v, int min, int max, int pos, SbPart pressed,
                   bool enabled) {
  if (RectEmpty(r)) return;
  SbLayout l = ScrollBarLayout(r, v, min, max, pos);
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  // With an empty range the bar is drawn like a disabled one, without a thumb.
  bool active = enabled && max > min;
  // The shaft: the scroll bar colour between two frame lines.
  FillSys(hdc, l.shaft, COLOR_SCROLLBAR);
  if (v) {
    FillColor(hdc, RECT{l.shaft.left, l.shaft.top, l.shaft.left + 1, l.shaft.bottom}, frame);
    FillColor(hdc, RECT{l.shaft.right - 1, l.shaft.top, l.shaft.right, l.shaft.bottom}, frame);
  } else {
    FillColor(hdc, RECT{l.shaft.left, l.shaft.top, l.shaft.right, l.shaft.top + 1}, frame);
    FillColor(hdc, RECT{l.shaft.left, l.shaft.bottom - 1, l.shaft.right, l.shaft.bottom}, frame);
  }
  if (active && (pressed == SbPart::PageUp || pressed == SbPart::PageDown) && !RectEmpty(l.thumb)) {
    // The page area being repeated is shown inverted, as the original did.
    RECT page = pressed == SbPart::PageUp
                    ? Span(l.shaft, v, Start(l.shaft, v) + 1, Start(l.thumb, v))
                    : Span(l.shaft, v, End(l.thumb, v), End(l.shaft, v) - 1);
    // One pixel less on each long side keeps the frame lines from being inverted.
    RECT in = v ? RECT{page.left + 1, page.top, page.right - 1, page.bottom}
                : RECT{page.left, page.top + 1, page.right, page.bottom - 1};
    InvertRect(hdc, &in);
  }
  DrawArrowButton(hdc, l.arrow1, v ? Arrow::Up : Arrow::Left, pressed == SbPart::LineUp, active);
  DrawArrowButton(hdc, l.arrow2, v ? Arrow::Down : Arrow::Right, pressed == SbPart::LineDown,
                  active);
  if (active && !RectEmpty(l.thumb)) {
    FrameColor(hdc, l.thumb, frame);
    RECT in{l.thumb.left + 1, l.thumb.top + 1, l.thumb.right - 1, l.thumb.bottom - 1};
    Face3D(hdc, in, false);
  }
}

void TrackScrollBar(const ScrollTrack& t, POINT screen) {
  ScrollBarInfo info = t.info();
  RECT bar = t.screenRect();
  SbLayout l = ScrollBarLayout(bar, t.vertical, info.min, info.max, info.pos);
  SbPart part = ScrollBarHit(l, screen, t.vertical);
  if (part == SbPart::None) return;
  LPARAM hiCtl = LPARAM(DWORD(WORD(t.control)) << 16);
  auto notify = [&](int code, int pos) {
    Send(t.notify, t.msg, WPARAM(code), LPARAM(DWORD(WORD(short(pos))) | DWORD(hiCtl)));
  };
  HWND oldCapture = State().capture;
  State().capture = t.capture;
  Queue& q = CurrentQueue();

  const DWORD firstDelay = 400, repeat = 100;
  if (part == SbPart::Thumb) {
    int grab = (t.vertical ? screen.y : screen.x) - (t.vertical ? l.thumb.top : l.thumb.left);
    int trackPos = info.pos;
    t.draw(SbPart::Thumb, trackPos);
    for (;;) {
      MSG m;
      if (!ModalNextMessage(q, &m, 0)) break;
      if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
        RECT nowBar = t.screenRect();
        ScrollBarInfo ni = t.info();
        // Far away from the bar the thumb goes back where it was.
        RECT near = t.vertical ? RECT{nowBar.left - 3 * RectWidth(nowBar), nowBar.top - 40,
                                      nowBar.right + 3 * RectWidth(nowBar), nowBar.bottom + 40}
                               : RECT{nowBar.left - 40, nowBar.top - 3 * RectHeight(nowBar),
                                      nowBar.right + 40, nowBar.bottom + 3 * RectHeight(nowBar)};
        int p = ni.pos;
        if (RectContains(near, m.pt.x, m.pt.y)) {
          int c = (t.vertical ? m.pt.y : m.pt.x) - grab;
          p = ScrollBarPosFromThumb(nowBar, t.vertical, ni.min, ni.max, c);
        }
        if (m.message == WM_LBUTTONUP) {
          notify(SB_THUMBPOSITION, p);
          break;
        }
        if (p != trackPos) {
          trackPos = p;
          t.draw(SbPart::Thumb, trackPos);
          notify(SB_THUMBTRACK, p);
        }
      } else if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
        break;
      } else if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    }
  } else {
    int code = part == SbPart::LineUp     ? SB_LINEUP
               : part == SbPart::LineDown ? SB_LINEDOWN
               : part == SbPart::PageUp   ? SB_PAGEUP
                                          : SB_PAGEDOWN;
    POINT pt = screen;
    auto stillOver = [&]() {
      ScrollBarInfo ni = t.info();
      SbLayout nl = ScrollBarLayout(t.screenRect(), t.vertical, ni.min, ni.max, ni.pos);
      return ScrollBarHit(nl, pt, t.vertical) == part;
    };
    t.draw(part, t.info().pos);
    notify(code, 0);
    DWORD next = Now() + firstDelay;
    for (;;) {
      MSG m;
      if (!ModalNextMessage(q, &m, next)) {
        if (q.quit) break;  // WM_QUIT, left for the program's own loop
        // Held: the action repeats while the pointer stays on the part.
        if (stillOver()) notify(code, 0);
        next = Now() + repeat;
        continue;
      }
      if (m.message == WM_LBUTTONUP) break;
      if (m.message == WM_MOUSEMOVE) {
        pt = m.pt;
        t.draw(stillOver() ? part : SbPart::None, t.info().pos);
      } else if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    }
  }
  notify(SB_ENDSCROLL, 0);
  State().capture = Win(oldCapture) && oldCapture != t.capture ? oldCapture : HWND();
  t.draw(SbPart::None, t.info().pos);
}

// --- The window's own scroll bars ------------------------------------------------------

void TrackWindowScrollBar(Window* w, int bar, POINT screen) {
  // The callbacks hold the handle, not w, since the window may be destroyed while tracking. They
  // then return an empty rectangle or default values, or draw nothing.
  HWND hwnd = w->hwnd;
  ScrollTrack t;
  t.capture = hwnd;
  t.notify = hwnd;
  t.msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  t.vertical = bar == SB_VERT;
  t.screenRect = [hwnd, bar]() {
    Window* x = Win(hwnd);
    if (!x) return RECT{0, 0, 0, 0};
    POINT o = WindowOriginOnScreen(x);
    return RectOffset(ScrollBarRect(x, bar), o.x, o.y);
  };
  t.info = [hwnd, bar]() {
    Window* x = Win(hwnd);
    if (!x) return ScrollBarInfo{};
    return bar == SB_VERT ? x->vbar : x->hbar;
  };
  t.draw = [hwnd, bar](SbPart pressed, int pos) {
    Window* x = Win(hwnd);
    if (!x || !ScrollBarShown(x, bar)) return;
    HDC hdc = MakeFrameDC(x);
    ScrollBarInfo i = bar == SB_VERT ? x->vbar : x->hbar;
    DrawScrollBar(hdc, ScrollBarRect(x, bar), bar == SB_VERT, i.min, i.max, pos, pressed,
                  !(x->style & WS_DISABLED));
    ReleaseDC(hwnd, hdc);
  };
  TrackScrollBar(t, screen);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

static void RedrawBar(Window* w, int bar) {
  if (!Visible(w) || !ScrollBarShown(w, bar)) return;
  HDC hdc = MakeFrameDC(w);
  ScrollBarInfo i = bar == SB_VERT ? w->vbar : w->hbar;
  DrawScrollBar(hdc, ScrollBarRect(w, bar), bar == SB_VERT, i.min, i.max, i.pos, SbPart::None,
                !(w->style & WS_DISABLED));
  ReleaseDC(w->hwnd, hdc);
}

// A window scroll bar shows while its range is not empty; showing or hiding
// it changes the client area.
static void ShowBar(Window* w, int bar, bool show) {
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  if (show)
    w->style |= bit;
  else
    w->style &= ~bit;
  // The style may have been changed with SetWindowLong since the frame was
  // last laid out: what counts is whether the client area fits the style.
  if (RectEqual(NcCalcClient(w, w->rect), w->client)) return;
  // Size, place and order stay as they are; the call is there to have the frame laid out and drawn
  // again.
  SetPos(w, HWND(), 0, 0, 0, 0,
         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return 0;
  if (nBar == SB_CTL) return int(Send(w, SBM_SETPOS, WPARAM(nPos), bRedraw));
  ScrollBarInfo& i = nBar == SB_VERT ? w->vbar : w->hbar;
  int old = i.pos;
  // An empty range allows only its minimum. The old position is returned, and the bar is redrawn
  // only if the position really changed.
  i.pos = i.max > i.min ? std::clamp(nPos, i.min, i.max) : i.min;
  if (bRedraw && old != i.pos) RedrawBar(w, nBar);
  return old;
}

int GetScrollPos(HWND hWnd, int nBar) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return 0;
  if (nBar == SB_CTL) return int(Send(w, SBM_GETPOS, 0, 0));
  return nBar == SB_VERT ? w->vbar.pos : w->hbar.pos;
}

void SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return;
  if (nBar == SB_CTL) {
    Send(w, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(nMinPos), LPARAM(nMaxPos));
    return;
  }
  if (nBar == SB_BOTH) {
    // Each call looks up the window again, as the first may change the layout and run program
    // code. The lock is taken again inside, so it has to allow nesting.
    SetScrollRange(hWnd, SB_HORZ, nMinPos, nMaxPos, bRedraw);
    SetScrollRange(hWnd, SB_VERT, nMinPos, nMaxPos, bRedraw);
    return;
  }
  ScrollBarInfo& i = nBar == SB_VERT ? w->vbar : w->hbar;
  i.min = nMinPos;
  i.max = nMaxPos;
  // The position is pulled into the new range: 80 in 0..100 becomes 50 when the range shrinks to
  // 0..50.
  if (i.max > i.min)
    i.pos = std::clamp(i.pos, i.min, i.max);
  else
    i.pos = i.min;
  HWND h = hWnd;
  ShowBar(w, nBar, nMaxPos != nMinPos);
  // ShowBar may have run window procedures, so w is not used again without a new look-up.
  if (Window* x = Win(h); x && bRedraw) RedrawBar(x, nBar);
}

void GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  USER_LOCK;
  Window* w = Win(hWnd);
  int mn = 0, mx = 0;
  if (w && nBar == SB_CTL) {
    // The control fills in both values through these pointers; without a window both stay 0.
    Send(w, SBM_GETRANGE, WPARAM(&mn), LPARAM(&mx));
  } else if (w) {
    const ScrollBarInfo& i = nBar == SB_VERT ? w->vbar : w->hbar;
    mn = i.min;
    mx = i.max;
  }
  if (lpMinPos) *lpMinPos = mn;
  if (lpMaxPos) *lpMaxPos = mx;
}

void ShowScrollBar(HWND hWnd, WORD wBar, BOOL bShow) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return;
  if (wBar == SB_CTL) {
    ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
    return;
  }
  if (wBar == SB_HORZ || wBar == SB_BOTH) ShowBar(w, SB_HORZ, bShow);
  // Showing the horizontal bar can lay out the window again, so its handle is checked before the
  // vertical one.
  if (Win(hWnd) && (wBar == SB_VERT || wBar == SB_BOTH)) ShowBar(w, SB_VERT, bShow);
}
