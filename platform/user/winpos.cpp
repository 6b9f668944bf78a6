// Showing, moving, sizing, minimising and maximising windows, and the
// z-order.
#include <algorithm>

#include "user/internal.h"

namespace platform::user {
namespace {

// Changes a window's place, size, visibility and rank among its siblings. ShowWindow and
// SetWindowPos announce a change of visibility with WM_SHOWWINDOW and then rely on SetPos, which
// updates style bits, z-order, rectangles and surface, invalidates what must be painted and sends
// WM_SIZE and WM_MOVE at the end. Minimising, maximising and restoring switch the style bits and
// hand the new rectangle to SetPos, with restoreRect carrying the normal rectangle between these
// states. Procedures run along the way may destroy the window, so its handle is tested again
// between steps.
int SizeType(const Window* w) {
  if (w->style & WS_MINIMIZE) return SIZEICONIC;
  if (w->style & WS_MAXIMIZE) return SIZEFULLSCREEN;
  return SIZENORMAL;
}

bool OwnedBy(HWND h, HWND owner) {
  for (Window* o = Win(h); o && o->owner;) {
    if (o->owner == owner) return true;
    o = Win(o->owner);
  }
  return false;
}

// Top-level windows owned by w (and by those) stay in front of it: they
// are lifted, in their order, to just above w.
void LiftOwnedWindows(std::vector<HWND>& s, HWND w) {
  // Only owned windows behind w are moved; those already in front stay where they are. With {W, A,
  // B, C} and A and C owned by W, the list becomes {A, C, W, B}.
  auto at = std::find(s.begin(), s.end(), w);
  if (at == s.end()) return;
  std::vector<HWND> owned;
  for (auto it = at + 1; it != s.end(); ++it)
    if (OwnedBy(*it, w)) owned.push_back(*it);
  if (owned.empty()) return;
  s.erase(std::remove_if(at + 1, s.end(), [&](HWND h) { return OwnedBy(h, w); }), s.end());
  at = std::find(s.begin(), s.end(), w);
  s.insert(at, owned.begin(), owned.end());
}

// HWND_BOTTOM puts w last, and any other window found in the list gets w just behind it. A null or
// unknown 'after' puts w in front, and so does w itself, because w has left the list before the
// search. Owned windows are lifted once w has its place.
void PlaceInZOrder(Window* w, HWND after) {
  Window* p = ParentOf(w);
  if (!p) return;
  auto& s = p->children;
  s.erase(std::remove(s.begin(), s.end(), w->hwnd), s.end());
  if (after == HWND_BOTTOM) {
    s.push_back(w->hwnd);
  } else {
    auto it = after ? std::find(s.begin(), s.end(), after) : s.end();
    if (it == s.end())
      s.insert(s.begin(), w->hwnd);
    else
      s.insert(it + 1, w->hwnd);
  }
  if (!w->IsChild()) LiftOwnedWindows(s, w->hwnd);
}

// Copies the pixels of a child window that moved without changing size
// (oldVis: where it was visible before, surface coordinates), and
// invalidates what could not be copied.
void MoveBits(Window* w, const RECT& oldRect, const Region& oldVis) {
  Window* top = TopLevelOf(w);
  if (!top || !top->surface) return;
  Surface& s = *top->surface;
  int dx = w->rect.left - oldRect.left, dy = w->rect.top - oldRect.top;
  Region now = VisibleRegion(w, false, false);
  Region copied = MovePixels(s, now, oldVis, dx, dy);
  // Whatever of the window was not shown before must be painted.
  Region missing = now;
  missing.Subtract(copied);
  if (!missing.Empty()) {
    POINT so = SurfaceOrigin(w);
    POINT co = ClientOriginOnScreen(w);
    // From surface to client coordinates: add the surface origin, subtract the client origin. With
    // origins (100, 100) and (130, 150), the surface point (40, 60) becomes the client point (10,
    // 10).
    missing.Offset(so.x - co.x, so.y - co.y);
    InvalidateClient(w, missing, true, true);
    w->ncDirty = true;
  }
}

}  // namespace

void ZOrderTop(Window* w) { PlaceInZOrder(w, HWND()); }

void MinMaxInfo(Window* w, MINMAXINFO* mmi) {
  UserState& st = State();
  POINT f = FrameSize(w);
  mmi->ptReserved = POINT{0, 0};
  // When maximised, the frame lies just off the screen on all sides: with a 1024 by 768 screen and
  // a frame of 4, the size is 1032 by 776 at (-4, -4).
  mmi->ptMaxSize = POINT{st.screenWidth + 2 * f.x, st.screenHeight + 2 * f.y};
  mmi->ptMaxPosition = POINT{-f.x, -f.y};
  mmi->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi->ptMaxTrackSize = POINT{st.screenWidth + 2 * f.x, st.screenHeight + 2 * f.y};
  // The defaults are filled in first, so the procedure can change single fields and leave the
  // rest. A window still being created already has its proc and is asked too.
  if (w->created || w->proc) Send(w, WM_GETMINMAXINFO, 0, LPARAM(mmi));
}

RECT DefaultPlacement(Window* w, int x, int y, int cx, int cy) {
  UserState& st = State();
  bool overlapped = !(w->style & (WS_CHILD | WS_POPUP));
  if (overlapped) {
    // Each new overlapped window a step further down and to the right.
    static int cascade = 0;
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    if (x == CW_USEDEFAULT) {
      // x alone decides, and y is replaced along with it. With a step of 24 the windows start at
      // 0, 24, 48 and so on up to 168, and the ninth is back at 0.
      int n = cascade++ % 8;
      x = y = n * step;
    }
    if (cx == CW_USEDEFAULT) {
      cx = st.screenWidth * 3 / 4;
      cy = st.screenHeight * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
  }
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  return RECT{x, y, x + cx, y + cy};
}

void SendSizeMove(Window* w) {
  HWND h = w->hwnd;
  // Set before sending, so a ShowWindow or SetWindowPos call from within the handler does not come
  // back here.
  w->sizeMoveSent = true;
  Send(w, WM_SIZE, WPARAM(SizeType(w)), MAKELPARAM(ClientWidth(w), ClientHeight(w)));
  if (!Win(h)) return;
  Send(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
}

void SetPos(Window* w, HWND after, int x, int y, int cx, int cy, WORD flags) {
  if (!w || w == Desktop()) return;
  HWND hwnd = w->hwnd;
  RECT oldRect = w->rect;
  RECT oldClient = w->client;
  bool wasVisible = Visible(w);
  Region oldVis;
  if (wasVisible && !IsTopLevel(w)) oldVis = VisibleRegion(w, false, false);
  bool wasShown = w->style & WS_VISIBLE;

  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) r = RectOffset(r, x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(0, cx);
    r.bottom = r.top + std::max(0, cy);
  }
  bool showing = (flags & SWP_SHOWWINDOW) && !wasShown;
  bool hiding = (flags & SWP_HIDEWINDOW) && wasShown;
  if (showing) w->style |= WS_VISIBLE;
  if (hiding) w->style &= ~WS_VISIBLE;
  if (!(flags & SWP_NOZORDER)) PlaceInZOrder(w, after);

  bool moved = r.left != oldRect.left || r.top != oldRect.top;
  bool sized = RectWidth(r) != RectWidth(oldRect) || RectHeight(r) != RectHeight(oldRect);
  bool frame = flags & SWP_DRAWFRAME;
  if (moved || sized || frame) {
    w->rect = r;
    w->client = NcCalcClient(w, r);
    if (w->surface)
      ResizeSurface(*w->surface, std::max(1, RectWidth(r)), std::max(1, RectHeight(r)));
    UpdateDCs(w);
  }
  bool clientSized =
      ClientWidth(w) != RectWidth(oldClient) || ClientHeight(w) != RectHeight(oldClient);
  bool clientMoved = w->client.left != oldClient.left || w->client.top != oldClient.top;
  bool nowVisible = Visible(w);
  Window* parent = ParentOf(w);
  bool child = !IsTopLevel(w);

  // What the window no longer covers in its parent is painted again.
  if (child && wasVisible && (moved || sized || hiding)) {
    Region gone(oldRect);
    if (nowVisible) gone.Subtract(w->rect);
    for (const RECT& g : gone.Rects()) InvalidateUncovered(parent, g, w);
  }
  if (IsTopLevel(w) && (hiding || (wasVisible && (moved || sized)))) {
    Desktop()->surface->MarkAllDirty();  // the compositor shows what lies beneath
  }
  if (nowVisible) {
    if (showing || !wasVisible) {
      InvalidateWhole(w, true);
    } else if (sized || clientSized || clientMoved) {
      w->ncDirty = true;
      bool redrawAll = ((w->cls->style & CS_HREDRAW) && ClientWidth(w) != RectWidth(oldClient)) ||
                       ((w->cls->style & CS_VREDRAW) && ClientHeight(w) != RectHeight(oldClient)) ||
                       clientMoved;
      if (redrawAll || child) {
        if (child && !redrawAll && !(flags & SWP_NOCOPYBITS) && !sized && !clientSized) {
          MoveBits(w, oldRect, oldVis);
        } else {
          InvalidateWhole(w, true);
        }
      } else {
        // A top-level window keeps its pixels; only the new strips are painted.
        Region strip(RECT{0, 0, ClientWidth(w), ClientHeight(w)});
        strip.Subtract(RECT{0, 0, RectWidth(oldClient), RectHeight(oldClient)});
        InvalidateClient(w, strip, true, true);
        // Children that the new size uncovered or moved keep their own pixels.
      }
    } else if (moved && child) {
      if (flags & SWP_NOCOPYBITS)
        InvalidateWhole(w, true);
      else
        MoveBits(w, oldRect, oldVis);
    } else if (frame) {
      w->ncDirty = true;
    }
    if (IsTopLevel(w) && w->surface && (moved || showing)) w->surface->MarkAllDirty();
  }
  if (showing && IsTopLevel(w) && !(flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD))
    Activate(w, WA_ACTIVE, true);
  if (hiding) {
    WindowGoing(w);
    if (!Win(hwnd)) return;
  }
  if (showing) NotifyShown(w, true);
  if (hiding) NotifyShown(w, false);
  if (!Win(hwnd)) return;
  if (clientSized || clientMoved || sized || moved) {
    if (clientSized || sized) {
      w->sizeMoveSent = true;
      Send(w, WM_SIZE, WPARAM(SizeType(w)), MAKELPARAM(ClientWidth(w), ClientHeight(w)));
      if (!Win(hwnd)) return;
    }
    if (clientMoved || moved) {
      w->sizeMoveSent = true;
      Send(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
    }
  }
}

void ArrangeIcons() {
  UserState& st = State();
  int spacing = GetSystemMetrics(SM_CXICONSPACING);
  int rowH = GetSystemMetrics(SM_CYICONSPACING);
  int slot = 0;
  int perRow = std::max(1, st.screenWidth / spacing);
  std::vector<HWND> tops = Desktop()->children;
  std::reverse(tops.begin(), tops.end());
  for (HWND h : tops) {
    Window* w = Win(h);
    if (!w || !Iconic(w)) continue;
    // Slots fill a row from the left, and rows stack upward from the bottom of the screen. With
    // 1024 across and a spacing of 75 there are 13 per row, so slot 13 is column 0 of row 1.
    int col = slot % perRow, row = slot / perRow;
    ++slot;
    int x = col * spacing + (spacing - GetSystemMetrics(SM_CXICON)) / 2;
    int y = st.screenHeight - (row + 1) * rowH + 4;
    w->iconPos = POINT{x, y};
    if (w->rect.left != x || w->rect.top != y)
      SetPos(w, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateClient(Desktop(), Region(Desktop()->client), true, false);
}

// The slot of a window that becomes an icon: the first free one from the
// left of the bottom row.
static POINT IconSlot(Window* w) {
  UserState& st = State();
  int spacing = GetSystemMetrics(SM_CXICONSPACING);
  int rowH = GetSystemMetrics(SM_CYICONSPACING);
  int perRow = std::max(1, st.screenWidth / spacing);
  // Uses the same grid as ArrangeIcons, and the two must change together. A slot counts as taken
  // only if an icon stands exactly on it, and the slot limit ends the loop even if no free one was
  // found.
  for (int slot = 0;; ++slot) {
    int col = slot % perRow, row = slot / perRow;
    int x = col * spacing + (spacing - GetSystemMetrics(SM_CXICON)) / 2;
    int y = st.screenHeight - (row + 1) * rowH + 4;
    bool taken = false;
    for (HWND h : Desktop()->children) {
      Window* o = Win(h);
      if (o && o != w && Iconic(o) && o->rect.left == x && o->rect.top == y) taken = true;
    }
    if (!taken || slot > 1000) return POINT{x, y};
  }
}

static void Minimize(Window* w) {
  if (Iconic(w)) return;
  // A maximised window keeps its restoreRect, which holds the normal rectangle from before; only
  // the flag records that restoring leads back to maximised.
  if (w->style & WS_MAXIMIZE) {
    w->restoreToMaximized = true;
  } else {
    w->restoreToMaximized = false;
    w->restoreRect = w->rect;
  }
  w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
  POINT p = w->iconPos.x >= 0 && IsTopLevel(w) ? w->iconPos : IconSlot(w);
  w->iconPos = p;
  int ci = GetSystemMetrics(SM_CXICON), cyi = GetSystemMetrics(SM_CYICON);
  InvalidateWhole(w, true);
  SetPos(w, HWND(), p.x, p.y, ci, cyi, SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
  InvalidateClient(Desktop(), Region(Desktop()->client), true, false);
}

static void Maximize(Window* w) {
  // In a minimised or maximised state w->rect is the icon or the full size, and saving it would
  // lose the normal rectangle.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->restoreRect = w->rect;
  bool wasIconic = Iconic(w);
  w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
  MINMAXINFO mmi;
  MinMaxInfo(w, &mmi);
  InvalidateWhole(w, true);
  SetPos(w, HWND(), mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
         SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
  if (wasIconic) InvalidateClient(Desktop(), Region(Desktop()->client), true, false);
}

static void Restore(Window* w) {
  // Maximize runs while WS_MINIMIZE is still set, so it leaves restoreRect alone and the next
  // restore reaches the normal size. The flag is not cleared; it counts only while the window is
  // iconic, and Minimize sets it afresh.
  if (Iconic(w) && w->restoreToMaximized) {
    Maximize(w);
    return;
  }
  bool wasIconic = Iconic(w);
  w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  RECT r = w->restoreRect;
  InvalidateWhole(w, true);
  SetPos(w, HWND(), r.left, r.top, RectWidth(r), RectHeight(r),
         SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
  if (wasIconic) InvalidateClient(Desktop(), Region(Desktop()->client), true, false);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// The result tells whether the window was shown before, not whether the call worked. Unknown
// commands act like SW_SHOW.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || w == Desktop()) return FALSE;
  bool wasVisible = w->style & WS_VISIBLE;
  bool top = IsTopLevel(w);
  WORD base = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  auto showMsg = [&](bool show) {
    if (show != wasVisible) Send(w, WM_SHOWWINDOW, show, 0);
    return Win(hWnd) != nullptr;
  };
  switch (nCmdShow) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      if (!showMsg(false)) return TRUE;
      SetPos(w, HWND(), 0, 0, 0, 0, base | SWP_HIDEWINDOW | SWP_NOACTIVATE);
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (!showMsg(true)) return wasVisible;
      Minimize(w);
      SetPos(w, HWND(), 0, 0, 0, 0, base | SWP_SHOWWINDOW | SWP_NOACTIVATE);
      if (top && Win(hWnd)) {
        // SW_SHOWMINIMIZED activates the icon itself, SW_MINIMIZE passes activation on if this
        // window had it, and SW_SHOWMINNOACTIVE leaves activation alone.
        if (nCmdShow == SW_SHOWMINIMIZED)
          Activate(w, WA_ACTIVE, false);
        else if (nCmdShow == SW_MINIMIZE && State().active == hWnd) {
          if (Window* next = NextActivationCandidate(w)) Activate(next, WA_ACTIVE, true);
        }
      }
      // An icon holds no focus: keys go to it as system keys, not to a
      // child that is not shown.
      if (Window* x = Win(hWnd); x && Iconic(x))
        if (Window* f = Win(State().focus); f && IsDescendant(f, x)) SetFocusWindow(nullptr);
      break;
    case SW_SHOWMAXIMIZED:
      if (!showMsg(true)) return wasVisible;
      Maximize(w);
      SetPos(w, HWND(), 0, 0, 0, 0, base | SWP_SHOWWINDOW);
      // SetPos activates only a window that was hidden, so one already shown needs this call.
      if (top && Win(hWnd)) Activate(w, WA_ACTIVE, true);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
      if (!showMsg(true)) return wasVisible;
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) Restore(w);
      SetPos(w, HWND(), 0, 0, 0, 0,
             WORD(base | SWP_SHOWWINDOW | (nCmdShow == SW_SHOWNOACTIVATE ? SWP_NOACTIVATE : 0)));
      if (top && nCmdShow != SW_SHOWNOACTIVATE && Win(hWnd)) Activate(w, WA_ACTIVE, true);
      break;
    case SW_SHOW:
    case SW_SHOWNA:
    default:
      if (!showMsg(true)) return wasVisible;
      SetPos(w, HWND(), 0, 0, 0, 0,
             WORD(base | SWP_SHOWWINDOW | (nCmdShow == SW_SHOWNA ? SWP_NOACTIVATE : 0)));
      break;
  }
  // A window shown with its creation rectangle has had no WM_SIZE or WM_MOVE from SetPos; it gets
  // them once here.
  if (Window* x = Win(hWnd); x && !x->sizeMoveSent && (x->style & WS_VISIBLE)) SendSizeMove(x);
  return wasVisible;
}

void MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  USER_LOCK;
  SetWindowPos(hWnd, HWND(), X, Y, nWidth, nHeight,
               WORD(SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW)));
}

void SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, WORD wFlags) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || w == Desktop()) return;
  if ((wFlags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) Send(w, WM_SHOWWINDOW, TRUE, 0);
  if ((wFlags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) Send(w, WM_SHOWWINDOW, FALSE, 0);
  if (!Win(hWnd)) return;
  SetPos(w, hWndInsertAfter, X, Y, cx, cy, wFlags);
  if (Window* x = Win(hWnd); x && !x->sizeMoveSent && (x->style & WS_VISIBLE)) SendSizeMove(x);
}

void BringWindowToTop(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || w == Desktop()) return;
  if (IsTopLevel(w) && !(w->style & WS_CHILD)) {
    if (Window* top = TopLevelOf(w);
        top && State().active != top->hwnd && (top->style & WS_VISIBLE)) {
      Activate(top, WA_ACTIVE, true);
      return;
    }
  }
  SetPos(w, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!IsTopLevel(w) && Visible(w)) InvalidateWhole(w, true);
}

// This only minimises; the window is not destroyed.
void CloseWindow(HWND hWnd) { ShowWindow(hWnd, SW_MINIMIZE); }

BOOL OpenIcon(HWND hWnd) {
  USER_LOCK;
  if (!IsIconic(hWnd)) return FALSE;
  ShowWindow(hWnd, SW_SHOWNORMAL);
  return TRUE;
}

void GetWindowRect(HWND hWnd, LPRECT lpRect) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!lpRect) return;
  *lpRect = w ? WindowRectOnScreen(w) : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND hWnd, LPRECT lpRect) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!lpRect) return;
  *lpRect = w ? RECT{0, 0, ClientWidth(w), ClientHeight(w)} : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !lpPoint) return;
  POINT o = ClientOriginOnScreen(w);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
}

void ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !lpPoint) return;
  POINT o = ClientOriginOnScreen(w);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
}

BOOL IsWindowVisible(HWND hWnd) {
  USER_LOCK;
  return Visible(Win(hWnd)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
  USER_LOCK;
  return Iconic(Win(hWnd)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// The result is the earlier disabled state, and WM_ENABLE goes out only on a change.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return FALSE;
  bool wasDisabled = w->style & WS_DISABLED;
  if (bEnable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Send(w, WM_ENABLE, TRUE, 0);
  } else if (!bEnable && !wasDisabled) {
    w->style |= WS_DISABLED;
    UserState& st = State();
    // Focus and capture leave the subtree before WM_ENABLE is sent; focus is taken away only when
    // the disabled window is a child.
    if (Window* f = Win(st.focus); f && IsDescendant(f, w) && w->IsChild()) SetFocusWindow(nullptr);
    if (Window* c = Win(st.capture); c && IsDescendant(c, w)) ReleaseCapture();
    Send(w, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL AnyPopup() {
  USER_LOCK;
  for (HWND h : Desktop()->children)
    if (Window* w = Win(h); w && w->owner && (w->style & WS_VISIBLE)) return TRUE;
  return FALSE;
}

// Covers popups owned directly by hWnd, not those further down the chain. The list is copied
// because ShowWindow runs procedures that may change it.
void ShowOwnedPopups(HWND hWnd, BOOL fShow) {
  USER_LOCK;
  std::vector<HWND> tops = Desktop()->children;
  for (HWND h : tops)
    if (Window* w = Win(h); w && w->owner == hWnd && (w->style & WS_POPUP))
      ShowWindow(h, fShow ? SW_SHOWNA : SW_HIDE);
}

BOOL FlashWindow(HWND hWnd, BOOL bInvert) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return FALSE;
  bool active = IsActiveFrame(w);
  // With bInvert the frame flips; without it the frame returns to match the real activation. The
  // caller gets the state from before the call.
  Send(w, WM_NCACTIVATE, bInvert ? !active : (State().active == hWnd), 0);
  return active;
}
