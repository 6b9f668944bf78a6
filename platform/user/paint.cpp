// Update regions, WM_PAINT and BeginPaint/EndPaint, and ScrollWindow.
#include <algorithm>

#include "gdi.h"
#include "gdi/window_regions.h"
#include "user/internal.h"

namespace platform::user {
namespace {

RECT ClientBox(const Window* w) { return RECT{0, 0, ClientWidth(w), ClientHeight(w)}; }

// Invalidates what of r (parent client coordinates) lies on w and its
// descendants, whatever their clipping styles.
void InvalidateTree(Window* w, const RECT& r) {
  // r, w->rect and w->client share the parent's client coordinates. If w->rect is (10,10,110,60),
  // its client (14,30,106,56) and r (0,0,50,40), the overlap (10,10,50,40) reaches outside the
  // client, so the frame is marked dirty, and (0,0,36,10) is added in w's own coordinates.
  if (!(w->style & WS_VISIBLE)) return;
  RECT part = RectIntersect(r, w->rect);
  if (RectEmpty(part)) return;
  RECT inClient = RectIntersect(part, w->client);
  if (!RectEqual(inClient, part)) w->ncDirty = true;
  if (!RectEmpty(inClient)) {
    RECT c = RectOffset(inClient, -w->client.left, -w->client.top);
    w->update.Add(c);
    w->erase = true;
    for (HWND h : w->children)
      if (Window* k = Win(h)) InvalidateTree(k, c);
  }
}

bool PaintsItself(const Window* w) { return w->redraw; }

Region FromHrgn(HRGN h) {
  const Region* r = gdi::RegionOf(h);
  return r ? *r : Region();
}

}  // namespace

// The region is in w's client coordinates and is cut to the client area first. Nothing is recorded
// while the window is hidden or its redraw flag is off.
void InvalidateClient(Window* w, const Region& rgn, bool erase, bool children) {
  if (!w || !Visible(w) || !PaintsItself(w)) return;
  Region r = rgn;
  r.Intersect(ClientBox(w));
  if (r.Empty()) return;
  w->update.Add(r);
  // The flag is only set here, so an earlier request to erase survives a later call that passes
  // false.
  if (erase) w->erase = true;
  if (w == Desktop()) return;
  // Without WS_CLIPCHILDREN the parent's painting runs over its children, so they have to be
  // painted again too. Each piece is moved into the child's client coordinates, and a piece that
  // touches the child's frame marks that dirty as well.
  if (children && !(w->style & WS_CLIPCHILDREN)) {
    for (HWND h : w->children) {
      Window* c = Win(h);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      for (const RECT& part : r.Rects()) {
        RECT onChild = RectIntersect(part, c->rect);
        if (RectEmpty(onChild)) continue;
        RECT inClient = RectIntersect(onChild, c->client);
        if (!RectEqual(inClient, onChild)) c->ncDirty = true;
        if (!RectEmpty(inClient))
          InvalidateClient(c, Region(RectOffset(inClient, -c->client.left, -c->client.top)), erase,
                           true);
      }
    }
  }
  BatonNotify();
}

// Unlike InvalidateClient this also marks the frames, and it goes down to visible children
// whatever the clipping style. With redraw off, the frame mark and the walk through the children
// still happen.
void InvalidateWhole(Window* w, bool erase) {
  if (!w) return;
  w->ncDirty = true;
  if (PaintsItself(w)) {
    w->update.Add(ClientBox(w));
    if (erase) w->erase = true;
  }
  for (HWND h : w->children)
    if (Window* c = Win(h); c && (c->style & WS_VISIBLE)) InvalidateWhole(c, erase);
  BatonNotify();
}

void InvalidateUncovered(Window* parent, const RECT& r, Window* except) {
  if (!parent) return;
  if (parent == Desktop()) {
    InvalidateClient(parent, Region(r), true, false);
    return;
  }
  // The children are left out of this call and visited below instead, so that except can be
  // skipped and WS_CLIPCHILDREN does not keep the others from being marked.
  InvalidateClient(parent, Region(r), true, false);
  for (HWND h : parent->children) {
    Window* c = Win(h);
    if (c && c != except) InvalidateTree(c, r);
  }
  BatonNotify();
}

void ValidateClient(Window* w, const Region& rgn) {
  if (!w) return;
  ++w->paintsAnswered;
  w->update.Subtract(rgn);
}

LRESULT SendPaint(Window* w, bool dispatched, WPARAM wParam, LPARAM lParam) {
  HWND h = w->hwnd;
  unsigned answered = w->paintsAnswered;
  LRESULT r =
      dispatched ? CallProc(w, WM_PAINT, wParam, lParam) : Send(w, WM_PAINT, wParam, lParam);
  if (Window* x = Win(h); x && x->paintsAnswered == answered && NeedsPaint(x)) {
    ValidateClient(x, Region(ClientBox(x)));
    x->erase = false;
  }
  return r;
}

bool NeedsPaint(const Window* w) {
  if (!w || w->dead || !w->task || w == Desktop()) return false;
  if (w->update.Empty() && !w->ncDirty) return false;
  if (!Visible(w)) return false;
  // Windows inside a minimised top-level window wait until it is restored; the minimised window
  // itself may still paint.
  Window* top = TopLevelOf(const_cast<Window*>(w));
  if (top && top != w && Iconic(top)) return false;
  return true;
}

HWND FindPaintWindow(Task* task, HWND filter) {
  Window* f = Win(filter);
  for (HWND h : AllWindows()) {
    Window* w = Win(h);
    if (!w || w->task != task || !NeedsPaint(w)) continue;
    // A filter whose window no longer exists matches nothing, rather than letting every window
    // through.
    if (filter && !(f && IsDescendant(w, f))) continue;
    return h;
  }
  return HWND();
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !lpPaint) return HDC();
  *lpPaint = PAINTSTRUCT{};
  if (w->ncDirty) {
    w->ncDirty = false;
    Send(w, WM_NCPAINT, 0, 0);
    if (!Win(hWnd)) return HDC();
  }
  Region upd = w->update;
  upd.Intersect(RECT{0, 0, ClientWidth(w), ClientHeight(w)});
  w->update.Clear();
  ++w->paintsAnswered;
  bool erase = w->erase;
  w->erase = false;
  // A window that does not clip its children paints over them: children
  // that painted already (before their parent) must paint that part again.
  if (!(w->style & WS_CLIPCHILDREN))
    for (HWND h : w->children)
      if (Window* c = Win(h))
        for (const RECT& r : upd.Rects()) InvalidateTree(c, r);
  HDC hdc = MakeWindowDC(w, true, w->style & WS_CLIPCHILDREN, &upd);
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = upd.Box();
  lpPaint->fErase = FALSE;
  if (erase && hdc) lpPaint->fErase = Send(w, WM_ERASEBKGND, WPARAM(WORD(hdc)), 0) ? FALSE : TRUE;
  return hdc;
}

// Only the DC is released; BeginPaint has already emptied the update region.
void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  USER_LOCK;
  if (lpPaint && lpPaint->hdc) ReleaseDC(hWnd, lpPaint->hdc);
}

void InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase) {
  USER_LOCK;
  Window* w = hWnd ? Win(hWnd) : Desktop();
  if (!w) return;
  // A null window means the whole screen; lpRect and bErase are then ignored.
  if (!hWnd) {
    // Everything on the screen is painted again.
    for (HWND h : Desktop()->children)
      if (Window* t = Win(h)) InvalidateWhole(t, true);
    InvalidateClient(Desktop(), Region(Desktop()->client), true, false);
    return;
  }
  RECT r = lpRect ? *lpRect : RECT{0, 0, ClientWidth(w), ClientHeight(w)};
  InvalidateClient(w, Region(r), bErase, true);
}

void InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return;
  if (!hRgn) {
    // USER_LOCK is taken again inside this call, so it has to allow nesting.
    InvalidateRect(hWnd, nullptr, bErase);
    return;
  }
  InvalidateClient(w, FromHrgn(hRgn), bErase, true);
}

void ValidateRect(HWND hWnd, LPCRECT lpRect) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return;
  if (!lpRect) {
    ++w->paintsAnswered;
    w->update.Clear();
    w->erase = false;
    return;
  }
  ValidateClient(w, Region(*lpRect));
}

void ValidateRgn(HWND hWnd, HRGN hRgn) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return;
  if (!hRgn) {
    ValidateRect(hWnd, nullptr);
    return;
  }
  ValidateClient(w, FromHrgn(hRgn));
}

void UpdateWindow(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return;
  std::vector<HWND> order{hWnd};
  for (HWND h : AllWindows())
    if (Window* c = Win(h); c && c != w && IsDescendant(c, w)) order.push_back(h);
  for (HWND h : order) {
    Window* c = Win(h);
    if (!c || !NeedsPaint(c)) continue;
    if (c->update.Empty()) {
      c->ncDirty = false;
      Send(c, WM_NCPAINT, 0, 0);
      continue;
    }
    SendPaint(c, false, 0, 0);
  }
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return FALSE;
  Region upd = w->update;
  upd.Intersect(RECT{0, 0, ClientWidth(w), ClientHeight(w)});
  if (lpRect) *lpRect = upd.Box();
  if (bErase && w->erase && !upd.Empty()) {
    w->erase = false;
    HDC hdc = MakeWindowDC(w, true, w->style & WS_CLIPCHILDREN, &upd);
    Send(w, WM_ERASEBKGND, WPARAM(WORD(hdc)), 0);
    ReleaseDC(hWnd, hdc);
  }
  return upd.Empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !hRgn) return 0;  // ERROR
  Region upd = w->update;
  upd.Intersect(RECT{0, 0, ClientWidth(w), ClientHeight(w)});
  int type = upd.Type();
  if (!gdi::SetRegionOf(hRgn, std::move(upd))) return 0;  // ERROR
  if (bErase) GetUpdateRect(hWnd, nullptr, TRUE);
  return type;
}
