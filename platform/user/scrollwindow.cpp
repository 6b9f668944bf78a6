// ScrollWindow and ScrollDC: moving pixels, invalidating what they uncover.
#include <algorithm>

#include "gdi.h"
#include "gdi/window_regions.h"
#include "user/internal.h"

namespace platform::user {

// Every block is read before any is written: source and destination may
// overlap.
Region MovePixels(Surface& s, const Region& area, const Region& src, int dx, int dy) {
  Region from = area;
  from.Offset(-dx, -dy);
  from.Intersect(src);
  from.Intersect(RECT{0, 0, s.width, s.height});
  struct Block {
    RECT dst;
    std::vector<uint32_t> px;
  };
  std::vector<Block> blocks;
  for (const RECT& r : from.Rects()) {
    Block b{RectOffset(r, dx, dy), {}};
    int w = RectWidth(r), h = RectHeight(r);
    b.px.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      std::copy_n(s.Row32(r.top + y) + r.left, w, b.px.data() + size_t(y) * w);
    blocks.push_back(std::move(b));
  }
  Region done;
  for (const Block& b : blocks) {
    int w = RectWidth(b.dst), h = RectHeight(b.dst);
    for (int y = 0; y < h; ++y)
      std::copy_n(b.px.data() + size_t(y) * w, w, s.Row32(b.dst.top + y) + b.dst.left);
    s.MarkDirty(b.dst);
    done.Add(b.dst);
  }
  return done;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

void ScrollWindow(HWND hWnd, int XAmount, int YAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || (XAmount == 0 && YAmount == 0)) return;
  RECT client{0, 0, ClientWidth(w), ClientHeight(w)};
  RECT scroll = lpRect ? RectIntersect(*lpRect, client) : client;
  RECT clip = lpClipRect ? RectIntersect(*lpClipRect, client) : client;
  RECT area = RectIntersect(scroll, clip);

  // The pending update region moves with the pixels; outside the clip
  // rectangle nothing moves and it stays.
  Region inside = w->update;
  inside.Intersect(scroll);
  w->update.Subtract(area);
  inside.Offset(XAmount, YAmount);
  inside.Intersect(area);
  w->update.Add(inside);

  if (Visible(w) && !RectEmpty(area)) {
    bool clipKids = lpRect || (w->style & WS_CLIPCHILDREN);
    Region vis = VisibleRegion(w, true, clipKids);
    Region areaS(ClientToSurface(w, area));
    areaS.Intersect(vis);
    // Only pixels from inside the scrolled rectangle move.
    Region srcS(ClientToSurface(w, scroll));
    srcS.Intersect(vis);
    Region moved = MovePixels(*SurfaceOf(w), areaS, srcS, XAmount, YAmount);
    Region uncovered(ClientToSurface(w, area));
    uncovered.Subtract(moved);
    POINT so = SurfaceOrigin(w);
    POINT co = ClientOriginOnScreen(w);
    uncovered.Offset(so.x - co.x, so.y - co.y);
    InvalidateClient(w, uncovered, true, !clipKids);
  }
  // Without a rectangle the children move along.
  if (!lpRect) {
    std::vector<HWND> kids = w->children;
    for (HWND h : kids) {
      Window* c = Win(h);
      if (!c) continue;
      c->rect = RectOffset(c->rect, XAmount, YAmount);
      c->client = RectOffset(c->client, XAmount, YAmount);
      UpdateDCs(c);
      Send(c, WM_MOVE, 0, MAKELPARAM(c->client.left, c->client.top));
    }
  }
}

BOOL ScrollDC(HDC hDC, int dx, int dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate,
              LPRECT lprcUpdate) {
  USER_LOCK;
  if (!hDC) return FALSE;
  RECT clip;
  GetClipBox(hDC, &clip);
  RECT scroll = lprcScroll ? *lprcScroll : clip;
  if (lprcClip) clip = RectIntersect(clip, *lprcClip);
  RECT area = RectIntersect(scroll, clip);
  RECT src = RectIntersect(RectOffset(area, -dx, -dy), scroll);
  RECT dst = RectIntersect(RectOffset(src, dx, dy), area);
  src = RectOffset(dst, -dx, -dy);
  if (!RectEmpty(dst))
    BitBlt(hDC, dst.left, dst.top, RectWidth(dst), RectHeight(dst), hDC, src.left, src.top,
           SRCCOPY);
  Region upd(area);
  upd.Subtract(dst);
  if (lprcUpdate) *lprcUpdate = upd.Box();
  if (hrgnUpdate) gdi::SetRegionOf(hrgnUpdate, std::move(upd));
  return TRUE;
}
