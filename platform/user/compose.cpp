#include "user/compose.h"

#include <algorithm>
#include <map>

#include "gdi.h"
#include "user/cursor.h"
#include "user/internal.h"
#include "user/overlay.h"
#include "user/queue.h"

namespace platform::user {
namespace {

struct Hooks {
  std::function<void(POINT)> warp;
  std::map<int, std::function<void(HWND, int)>> observers;
  int nextObserver = 1;
  uint64_t generation = 1;
  uint64_t composed = 0;
  std::vector<DWORD> signature;
};

Hooks& H() {
  static Hooks h;
  return h;
}

std::vector<DWORD> Signature() {
  std::vector<DWORD> s;
  for (HWND h : Desktop()->children) {
    Window* w = Win(h);
    if (!w) continue;
    s.push_back(WORD(h) | (w->style & (WS_VISIBLE | WS_MINIMIZE)));
    RECT r = w->rect;
    s.push_back(DWORD(r.left) ^ (DWORD(r.top) << 16));
    s.push_back(DWORD(r.right) ^ (DWORD(r.bottom) << 16));
  }
  const Overlay& o = TheOverlay();
  UserState& st = State();
  s.push_back(DWORD(st.cursorPos.x) | (DWORD(st.cursorPos.y) << 16));
  if (o.caretWnd && o.caretHide == 0) s.push_back((Now() - o.caretStart) / std::max<WORD>(o.blinkTime, 1) % 2);
  return s;
}

void Blit(Surface& out, const Surface& src, int x0, int y0) {
  int x = std::max(0, x0), y = std::max(0, y0);
  int x1 = std::min(out.width, x0 + src.width), y1 = std::min(out.height, y0 + src.height);
  if (x1 <= x || y1 <= y) return;
  for (int row = y; row < y1; ++row) {
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src.bits.data() + size_t(row - y0) * src.stride) + (x - x0);
    std::copy_n(s, x1 - x, out.Row32(row) + x);
  }
}

void InvertPixel(Surface& out, int x, int y) {
  if (x < 0 || y < 0 || x >= out.width || y >= out.height) return;
  uint32_t& p = out.Row32(y)[x];
  p = (p ^ 0xFFFFFF) & 0xFFFFFF;
}

void DrawFrameOverlay(Surface& out, const Overlay& o) {
  RECT r = o.frame;
  int t = std::max(1, o.thickness);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      bool band = x < r.left + t || x >= r.right - t || y < r.top + t || y >= r.bottom - t;
      if (band && ((x + y) & 1) == 0) InvertPixel(out, x, y);
    }
}

void DrawCaret(Surface& out, const Overlay& o) {
  Window* w = Win(o.caretWnd);
  if (!w || o.caretHide > 0 || !Visible(w)) return;
  DWORD blink = std::max<WORD>(o.blinkTime, 1);
  if (((Now() - o.caretStart) / blink) % 2) return;
  Region vis = CaretClip(w);
  POINT so = SurfaceOrigin(w);
  POINT co = ClientOriginOnScreen(w);
  for (int y = 0; y < o.caretH; ++y)
    for (int x = 0; x < o.caretW; ++x) {
      if (!o.caretShape.empty() && !o.caretShape[size_t(y) * o.caretW + x]) continue;
      if (o.caretGray && ((x + y) & 1)) continue;
      int sx = co.x + o.caretPos.x + x, sy = co.y + o.caretPos.y + y;
      if (!vis.Contains(sx - so.x, sy - so.y)) continue;
      InvertPixel(out, sx, sy);
    }
}

void DrawIconTitles(HDC hdc) {
  for (HWND h : Desktop()->children) {
    Window* w = Win(h);
    if (!w || !Iconic(w) || !(w->style & WS_VISIBLE) || w->text.empty()) continue;
    bool active = w->ncActive;
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    int tw = LOWORD(GetTextExtent(hdc, w->text.c_str(), int(w->text.size())));
    int th = SystemFontHeight();
    int cx = w->rect.left + RectWidth(w->rect) / 2;
    RECT r{cx - tw / 2 - 2, w->rect.bottom + 2, cx + tw / 2 + 3, w->rect.bottom + 2 + th};
    // Centred under the icon, but whole on the screen.
    int screenW = State().screenWidth;
    if (r.right > screenW) OffsetRect(&r, screenW - r.right, 0);
    if (r.left < 0) OffsetRect(&r, -r.left, 0);
    FillRect(hdc, &r, SysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_BACKGROUND));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    TextOut(hdc, r.left + 2, r.top, w->text.c_str(), int(w->text.size()));
    SelectObject(hdc, old);
  }
}

}  // namespace

Overlay& TheOverlay() {
  static Overlay o;
  return o;
}

void OverlayChanged() {
  ++H().generation;
  BatonNotify();
}

void WarpHostPointer() {
  if (H().warp) H().warp(State().cursorPos);
}

void SetPointerWarpHook(std::function<void(POINT)> hook) { H().warp = std::move(hook); }

int AddWindowObserver(std::function<void(HWND, int)> observer) {
  int id = H().nextObserver++;
  H().observers[id] = std::move(observer);
  return id;
}

void RemoveWindowObserver(int id) { H().observers.erase(id); }

static void Notify(Window* w, int event) {
  if (!w) return;
  auto copy = H().observers;
  for (auto& [id, fn] : copy) fn(w->hwnd, event);
}

void NotifyShown(Window* w, bool shown) { Notify(w, shown ? kWindowShown : kWindowHidden); }
void NotifyTitle(Window* w) { Notify(w, kWindowTitle); }

void PaintDesktopBackground(HDC hdc) {
  RECT r;
  GetClipBox(hdc, &r);
  FillRect(hdc, &r, SysColorBrush(COLOR_BACKGROUND));
}

void PaintDesktopIfNeeded() {
  Window* d = Desktop();
  if (d->update.Empty()) return;
  Region upd = d->update;
  d->update.Clear();
  d->erase = false;
  HDC hdc = MakeWindowDC(d, true, false, &upd);
  if (!hdc) return;
  PaintDesktopBackground(hdc);
  DrawIconTitles(hdc);
  ReleaseDC(HWND(), hdc);
  d->surface->MarkAllDirty();
}

bool ScreenChanged() {
  Hooks& h = H();
  if (h.generation != h.composed) return true;
  Window* d = Desktop();
  if (!d->update.Empty() || d->surface->dirty) return true;
  for (HWND hw : d->children)
    if (Window* w = Win(hw); w && w->surface && w->surface->dirty && (w->style & WS_VISIBLE)) return true;
  return Signature() != h.signature;
}

void ComposeScreen(Surface& out, bool withPointer) {
  PaintDesktopIfNeeded();
  UserState& st = State();
  if (out.width != st.screenWidth || out.height != st.screenHeight || out.bitsPerPixel != 32) {
    out.bitsPerPixel = 32;
    out.width = st.screenWidth;
    out.height = st.screenHeight;
    out.stride = st.screenWidth * 4;
    out.bits.assign(size_t(out.stride) * out.height + 16, 0);
  }
  Window* d = Desktop();
  Blit(out, *d->surface, 0, 0);
  d->surface->ClearDirty();
  std::vector<HWND> tops = d->children;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = Win(*it);
    if (!w || !(w->style & WS_VISIBLE) || !w->surface) continue;
    RECT r = w->rect;
    if (Iconic(w) && w->cls && w->cls->hIcon) {
      if (const CursorImage* icon = CursorImageOf(w->cls->hIcon))
        BlendImage(*icon, out.Row32(0), out.stride, out.width, out.height, r.left, r.top);
    } else {
      Blit(out, *w->surface, r.left, r.top);
    }
    w->surface->ClearDirty();
  }
  const Overlay& o = TheOverlay();
  DrawCaret(out, o);
  if (o.frameOn) DrawFrameOverlay(out, o);
  if (withPointer && CursorShowCount() >= 0)
    if (const CursorImage* c = CursorImageOf(CurrentCursor()))
      BlendImage(*c, out.Row32(0), out.stride, out.width, out.height, st.cursorPos.x - c->hot.x,
                 st.cursorPos.y - c->hot.y);
  out.MarkAllDirty();
  Hooks& h = H();
  h.composed = h.generation;
  h.signature = Signature();
}

}  // namespace platform::user
