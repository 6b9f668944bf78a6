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

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// What a composition showed, in screen coordinates: enough to tell what
// the next one must draw again.
struct Scene {
  struct Top {
    HWND hwnd;
    RECT rect;
    bool icon;
    bool operator==(const Top&) const = default;
  };
  std::vector<Top> tops;  // the visible top-level windows, the topmost first
  bool caretOn = false;
  RECT caret{};
  bool frameOn = false;
  RECT frame{};
  int thickness = 1;
  bool pointerOn = false;
  HCURSOR pointer;
  RECT pointerRect{};
  int width = 0, height = 0;
  bool operator==(const Scene&) const = default;
};

struct Hooks {
  std::function<void(POINT)> warp;
  std::map<int, std::function<void(HWND, int)>> observers;
  int nextObserver = 1;
  uint64_t generation = 1;
  uint64_t composed = 0;
  Scene drawn;
  // What changed since the frame of ComposeScreenChanges was last brought
  // up to date (screen coordinates), and that frame.
  std::vector<RECT> damage;
  bool damageAll = true;
  const Surface* frame = nullptr;
};

Hooks& H() {
  static Hooks h;
  return h;
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Offset(RECT r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

// The screen rectangle of the caret as it shows now; false when it does
// not (hidden, its window gone, the blink's off phase).
bool CaretRect(const Overlay& o, RECT* r) {
  Window* w = Win(o.caretWnd);
  if (!w || o.caretHide > 0 || !Visible(w)) return false;
  DWORD blink = std::max<WORD>(o.blinkTime, 1);
  if (((Now() - o.caretStart) / blink) % 2) return false;
  POINT co = ClientOriginOnScreen(w);
  *r = RECT{co.x + o.caretPos.x, co.y + o.caretPos.y, co.x + o.caretPos.x + o.caretW,
            co.y + o.caretPos.y + o.caretH};
  return !Empty(*r);
}

Scene CurrentScene() {
  Scene s;
  for (HWND h : Desktop()->children) {
    Window* w = Win(h);
    if (!w || !(w->style & WS_VISIBLE) || !w->surface) continue;
    const bool icon = Iconic(w) && w->cls && w->cls->hIcon && CursorImageOf(w->cls->hIcon);
    RECT r = w->rect;
    if (icon) {
      const CursorImage* img = CursorImageOf(w->cls->hIcon);
      r = RECT{r.left, r.top, r.left + img->width, r.top + img->height};
    } else {
      r = RECT{r.left, r.top, r.left + w->surface->width, r.top + w->surface->height};
    }
    s.tops.push_back(Scene::Top{h, r, icon});
  }
  const Overlay& o = TheOverlay();
  s.caretOn = CaretRect(o, &s.caret);
  s.frameOn = o.frameOn;
  if (o.frameOn) {
    s.frame = o.frame;
    s.thickness = std::max(1, o.thickness);
  }
  UserState& st = State();
  if (CursorShowCount() >= 0)
    if (const CursorImage* c = CursorImageOf(CurrentCursor())) {
      s.pointerOn = true;
      s.pointer = CurrentCursor();
      const int x = st.cursorPos.x - c->hot.x, y = st.cursorPos.y - c->hot.y;
      s.pointerRect = RECT{x, y, x + c->width, y + c->height};
    }
  s.width = st.screenWidth;
  s.height = st.screenHeight;
  return s;
}

// The four bands of a moving window's frame.
void FrameBands(const RECT& f, int t, std::vector<RECT>& out) {
  out.push_back(RECT{f.left, f.top, f.right, std::min(f.bottom, f.top + t)});
  out.push_back(RECT{f.left, std::max(f.top, f.bottom - t), f.right, f.bottom});
  out.push_back(RECT{f.left, f.top + t, std::min(f.right, f.left + t), f.bottom - t});
  out.push_back(RECT{std::max(f.left, f.right - t), f.top + t, f.right, f.bottom - t});
}

// What changed since the last composition, into the damage (taken by
// ComposeScreenChanges); the surfaces' marks are cleared and the scene
// noted as drawn.
void CollectDamage() {
  Hooks& h = H();
  Scene now = CurrentScene();
  Scene& was = h.drawn;
  std::vector<RECT>& d = h.damage;
  if (now.width != was.width || now.height != was.height) h.damageAll = true;
  Window* desk = Desktop();
  if (desk->surface->dirty) d.push_back(desk->surface->dirtyRect);
  // A window that moved, came, went, changed between icon and window or
  // took another place among the others: where it was and where it is.
  // Otherwise what its surface says changed in it.
  auto find = [](const Scene& s, HWND hw) -> int {
    for (size_t i = 0; i < s.tops.size(); ++i)
      if (s.tops[i].hwnd == hw) return int(i);
    return -1;
  };
  for (size_t i = 0; i < now.tops.size(); ++i) {
    const Scene::Top& t = now.tops[i];
    const int j = find(was, t.hwnd);
    if (j < 0 || !(was.tops[size_t(j)] == t) ||
        now.tops.size() - i != was.tops.size() - size_t(j)) {
      d.push_back(t.rect);
      if (j >= 0) d.push_back(was.tops[size_t(j)].rect);
    } else if (Window* w = Win(t.hwnd); w && w->surface->dirty && !t.icon) {
      d.push_back(Offset(w->surface->dirtyRect, t.rect.left, t.rect.top));
    }
  }
  for (const Scene::Top& t : was.tops)
    if (find(now, t.hwnd) < 0) d.push_back(t.rect);
  if (now.caretOn != was.caretOn || !(now.caret == was.caret)) {
    if (was.caretOn) d.push_back(was.caret);
    if (now.caretOn) d.push_back(now.caret);
  }
  if (now.frameOn != was.frameOn || !(now.frame == was.frame) || now.thickness != was.thickness) {
    if (was.frameOn) FrameBands(was.frame, was.thickness, d);
    if (now.frameOn) FrameBands(now.frame, now.thickness, d);
  }
  if (now.pointerOn != was.pointerOn || now.pointer != was.pointer ||
      !(now.pointerRect == was.pointerRect)) {
    if (was.pointerOn) d.push_back(was.pointerRect);
    if (now.pointerOn) d.push_back(now.pointerRect);
  }
  // Many small pieces cost more than their box.
  if (d.size() > 64) {
    RECT box = d[0];
    for (const RECT& r : d) UnionRect(&box, &box, &r);
    d.assign(1, box);
  }
  desk->surface->ClearDirty();
  for (HWND hw : desk->children)
    if (Window* w = Win(hw); w && w->surface) w->surface->ClearDirty();
  was = std::move(now);
}

// Copies the part of src at (x0, y0) that falls within clip.
void Blit(Surface& out, const Surface& src, int x0, int y0, const RECT& clip) {
  int x = std::max(clip.left, x0), y = std::max(clip.top, y0);
  int x1 = std::min(clip.right, x0 + src.width), y1 = std::min(clip.bottom, y0 + src.height);
  if (x1 <= x || y1 <= y) return;
  for (int row = y; row < y1; ++row) {
    const uint32_t* s =
        reinterpret_cast<const uint32_t*>(src.bits.data() + size_t(row - y0) * src.stride) +
        (x - x0);
    std::copy_n(s, x1 - x, out.Row32(row) + x);
  }
}

// An image at (x, y) drawn within clip.
void Blend(Surface& out, const CursorImage& img, int x, int y, const RECT& clip) {
  BlendImage(img, out.Row32(clip.top) + clip.left, out.stride, clip.right - clip.left,
             clip.bottom - clip.top, x - clip.left, y - clip.top);
}

void InvertPixel(Surface& out, int x, int y, const RECT& clip) {
  if (x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) return;
  uint32_t& p = out.Row32(y)[x];
  p = (p ^ 0xFFFFFF) & 0xFFFFFF;
}

void DrawFrameOverlay(Surface& out, const Overlay& o, const RECT& clip) {
  RECT r = o.frame;
  int t = std::max(1, o.thickness);
  const int y0 = std::max(r.top, clip.top), y1 = std::min(r.bottom, clip.bottom);
  const int x0 = std::max(r.left, clip.left), x1 = std::min(r.right, clip.right);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      bool band = x < r.left + t || x >= r.right - t || y < r.top + t || y >= r.bottom - t;
      if (!band) {
        x = std::max(x, r.right - t - 1);  // on past the frame's inside
        continue;
      }
      if (((x + y) & 1) == 0) InvertPixel(out, x, y, clip);
    }
}

void DrawCaret(Surface& out, const Overlay& o, const RECT& clip) {
  RECT at;
  if (!CaretRect(o, &at)) return;
  RECT part;
  if (!IntersectRect(&part, &at, &clip)) return;
  Window* w = Win(o.caretWnd);
  Region vis = CaretClip(w);
  POINT so = SurfaceOrigin(w);
  for (int sy = part.top; sy < part.bottom; ++sy)
    for (int sx = part.left; sx < part.right; ++sx) {
      const int x = sx - at.left, y = sy - at.top;
      if (!o.caretShape.empty() && !o.caretShape[size_t(y) * o.caretW + x]) continue;
      if (o.caretGray && ((x + y) & 1)) continue;
      if (!vis.Contains(sx - so.x, sy - so.y)) continue;
      InvertPixel(out, sx, sy, clip);
    }
}

// The screen within clip, from the desktop up.
void ComposeRect(Surface& out, const RECT& clip, bool withPointer) {
  Window* d = Desktop();
  Blit(out, *d->surface, 0, 0, clip);
  const std::vector<HWND>& tops = d->children;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = Win(*it);
    if (!w || !(w->style & WS_VISIBLE) || !w->surface) continue;
    RECT r = w->rect;
    if (Iconic(w) && w->cls && w->cls->hIcon) {
      if (const CursorImage* icon = CursorImageOf(w->cls->hIcon))
        Blend(out, *icon, r.left, r.top, clip);
    } else {
      Blit(out, *w->surface, r.left, r.top, clip);
    }
  }
  const Overlay& o = TheOverlay();
  DrawCaret(out, o, clip);
  if (o.frameOn) DrawFrameOverlay(out, o, clip);
  UserState& st = State();
  if (withPointer && CursorShowCount() >= 0)
    if (const CursorImage* c = CursorImageOf(CurrentCursor()))
      Blend(out, *c, st.cursorPos.x - c->hot.x, st.cursorPos.y - c->hot.y, clip);
}

// Parts that overlap made one (each pixel composed once); the whole screen
// when they would cover most of it anyway.
std::vector<RECT> Coalesced(std::vector<RECT> parts, const RECT& screen) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < parts.size() && !merged; ++i)
      for (size_t j = i + 1; j < parts.size(); ++j) {
        RECT both;
        if (!IntersectRect(&both, &parts[i], &parts[j])) continue;
        UnionRect(&parts[i], &parts[i], &parts[j]);
        parts.erase(parts.begin() + ptrdiff_t(j));
        merged = true;
        break;
      }
  }
  double area = 0;
  for (const RECT& r : parts) area += double(r.right - r.left) * (r.bottom - r.top);
  const double whole = double(screen.right) * screen.bottom;
  if (area > 0.8 * whole) parts.assign(1, screen);
  return parts;
}

// out the screen's size and format; true when it had to change.
bool FitToScreen(Surface& out) {
  UserState& st = State();
  if (out.width == st.screenWidth && out.height == st.screenHeight && out.bitsPerPixel == 32)
    return false;
  out.bitsPerPixel = 32;
  out.width = st.screenWidth;
  out.height = st.screenHeight;
  out.stride = st.screenWidth * 4;
  out.bits.assign(size_t(out.stride) * out.height + 16, 0);
  return true;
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
    // Two pixels of margin before the text: with cx = 100 and tw = 40 the box runs from 78 to 123
    // and the text starts at 80.
    RECT r{cx - tw / 2 - 2, w->rect.bottom + 2, cx + tw / 2 + 3, w->rect.bottom + 2 + th};
    // Centred under the icon, but whole on the screen.
    int screenW = State().screenWidth;
    // The left edge is corrected last, so a title wider than the screen still shows its beginning.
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

// Ids count up and are not reused, so an old id can't remove a later observer.
int AddWindowObserver(std::function<void(HWND, int)> observer) {
  int id = H().nextObserver++;
  H().observers[id] = std::move(observer);
  return id;
}

void RemoveWindowObserver(int id) { H().observers.erase(id); }

static void Notify(Window* w, int event) {
  if (!w) return;
  // Iterates over a copy, so an observer may add or remove observers while it runs. One removed
  // during the round is still called in it.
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
  // The region is copied first, then cleared, so the DC is clipped to what was invalid and later
  // invalidations count as new.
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
  if (h.generation != h.composed || !h.damage.empty()) return true;
  Window* d = Desktop();
  if (!d->update.Empty() || d->surface->dirty) return true;
  for (HWND hw : d->children)
    if (Window* w = Win(hw); w && w->surface && w->surface->dirty && (w->style & WS_VISIBLE))
      return true;
  return !(CurrentScene() == h.drawn);
}

void ComposeScreen(Surface& out, bool withPointer) {
  PaintDesktopIfNeeded();
  FitToScreen(out);
  CollectDamage();
  UserState& st = State();
  ComposeRect(out, RECT{0, 0, st.screenWidth, st.screenHeight}, withPointer);
  out.MarkAllDirty();
  Hooks& h = H();
  h.composed = h.generation;
}

std::vector<RECT> ComposeScreenChanges(Surface& out, bool withPointer) {
  PaintDesktopIfNeeded();
  Hooks& h = H();
  if (FitToScreen(out) || h.frame != &out) h.damageAll = true;
  CollectDamage();
  UserState& st = State();
  const RECT screen{0, 0, st.screenWidth, st.screenHeight};
  std::vector<RECT> parts;
  if (h.damageAll) {
    parts.push_back(screen);
  } else {
    for (const RECT& r : h.damage) {
      RECT c;
      if (IntersectRect(&c, &r, &screen)) parts.push_back(c);
    }
    parts = Coalesced(std::move(parts), screen);
  }
  for (const RECT& c : parts) ComposeRect(out, c, withPointer);
  if (!parts.empty()) out.MarkDirty(parts.size() == 1 ? parts[0] : screen);
  h.damage.clear();
  h.damageAll = false;
  h.frame = &out;
  h.composed = h.generation;
  return parts;
}

}  // namespace platform::user
