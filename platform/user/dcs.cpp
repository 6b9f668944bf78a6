// Window and screen DCs: DCs that GDI draws on a window's part of its
// top-level surface, clipped as the window's place in the tree says.
#include <algorithm>

#include "gdi.h"
#include "gdi/window_regions.h"
#include "user/internal.h"

namespace platform::user {
namespace {

struct DcRecord {
  HDC hdc;
  HWND hwnd;
  bool clientArea;
  bool clipChildren;
  bool limited;
  Region limit;  // client coordinates (paint DCs: the update region)
  bool frameOnly = false;
  bool own = false;  // CS_OWNDC: the window's one DC, kept until it is destroyed
};

std::vector<DcRecord>& Records() {
  static std::vector<DcRecord> r;
  return r;
}

Window* SurfaceOwner(Window* w) {
  if (w == Desktop()) return w;
  Window* top = TopLevelOf(w);
  return top ? top : Desktop();
}

void Geometry(Window* w, const DcRecord& rec, POINT* origin, Region* vis) {
  POINT so = SurfaceOrigin(w);
  POINT o = rec.clientArea ? ClientOriginOnScreen(w) : WindowOriginOnScreen(w);
  *origin = POINT{o.x - so.x, o.y - so.y};
  *vis = VisibleRegion(w, rec.clientArea, rec.clipChildren);
  if (rec.frameOnly) vis->Subtract(ClientToSurface(w, RECT{0, 0, ClientWidth(w), ClientHeight(w)}));
  if (rec.limited) {
    Region lim = rec.limit;
    POINT co = ClientOriginOnScreen(w);
    lim.Offset(co.x - so.x, co.y - so.y);
    vis->Intersect(lim);
  }
}

}  // namespace

std::shared_ptr<Surface> SurfaceOf(Window* w) { return SurfaceOwner(w)->surface; }

POINT SurfaceOrigin(Window* w) {
  Window* owner = SurfaceOwner(w);
  return owner == Desktop() ? POINT{0, 0} : WindowOriginOnScreen(owner);
}

RECT ClientToSurface(Window* w, const RECT& r) {
  POINT so = SurfaceOrigin(w);
  POINT co = ClientOriginOnScreen(w);
  return RectOffset(r, co.x - so.x, co.y - so.y);
}

Region VisibleRegion(Window* w, bool clientArea, bool clipChildren) {
  Region rgn;
  if (!w || !Visible(w)) return rgn;
  Window* owner = SurfaceOwner(w);
  if (owner != w && Iconic(owner)) return rgn;  // an icon shows none of its children
  rgn.Add(clientArea ? ClientRectOnScreen(w) : WindowRectOnScreen(w));
  for (Window* c = w; c != owner;) {
    Window* p = ParentOf(c);
    if (!p) break;
    rgn.Intersect(ClientRectOnScreen(p));
    if (c->style & WS_CLIPSIBLINGS) {
      for (HWND h : p->children) {
        if (h == c->hwnd) break;
        Window* s = Win(h);
        if (s && (s->style & WS_VISIBLE)) rgn.Subtract(WindowRectOnScreen(s));
      }
    }
    c = p;
  }
  if (owner != Desktop()) rgn.Intersect(WindowRectOnScreen(owner));
  if (clipChildren && w != Desktop()) {
    for (HWND h : w->children) {
      Window* c = Win(h);
      if (c && (c->style & WS_VISIBLE)) rgn.Subtract(WindowRectOnScreen(c));
    }
  }
  POINT so = SurfaceOrigin(w);
  rgn.Offset(-so.x, -so.y);
  return rgn;
}

static void Apply(Window* w, const DcRecord& rec) {
  POINT origin;
  Region vis;
  Geometry(w, rec, &origin, &vis);
  gdi::PlaceSurfaceDC(rec.hdc, origin, &vis);
}

// A new DC on the surface, placed and clipped as rec says, kept in the
// records so that it follows the window.
static HDC OpenDC(Window* w, DcRecord rec) {
  POINT origin;
  Region vis;
  Geometry(w, rec, &origin, &vis);
  HDC hdc = gdi::OpenSurfaceDC(SurfaceOf(w), origin, &vis);
  if (!hdc) return HDC();
  rec.hdc = hdc;
  Records().push_back(std::move(rec));
  return hdc;
}

HDC MakeWindowDC(Window* w, bool clientArea, bool clipChildren, const Region* limit) {
  bool own = clientArea && w->cls && (w->cls->style & CS_OWNDC);
  if (own) {
    // A window of a CS_OWNDC class always gets its own DC back, with what
    // was selected into it and set on it.
    for (DcRecord& r : Records())
      if (r.own && r.hwnd == w->hwnd) {
        r.clipChildren = clipChildren;
        r.limited = limit != nullptr;
        r.limit = limit ? *limit : Region();
        Apply(w, r);
        return r.hdc;
      }
  }
  DcRecord rec{HDC(),        w->hwnd,          clientArea,
               clipChildren, limit != nullptr, limit ? *limit : Region()};
  rec.own = own;
  return OpenDC(w, std::move(rec));
}

HDC MakeFrameDC(Window* w) {
  DcRecord rec{HDC(), w->hwnd, false, false, false, Region()};
  rec.frameOnly = true;
  return OpenDC(w, std::move(rec));
}

void UpdateDCs(Window* w) {
  for (DcRecord& rec : Records()) {
    Window* o = Win(rec.hwnd);
    if (o && IsDescendant(o, w)) Apply(o, rec);
  }
}

void ReleaseDCsOf(Window* w) {
  auto& v = Records();
  for (auto it = v.begin(); it != v.end();) {
    if (it->hwnd == w->hwnd) {
      DeleteDC(it->hdc);
      it = v.erase(it);
    } else {
      ++it;
    }
  }
}

static bool ReleaseRecord(HWND hwnd, HDC hdc) {
  auto& v = Records();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->hdc == hdc && (!hwnd || it->hwnd == hwnd || hwnd == DesktopHwnd())) {
      if (it->own) {
        // Kept; a paint DC's limit to the update region ends with EndPaint.
        it->limited = false;
        it->limit.Clear();
        if (Window* w = Win(it->hwnd)) Apply(w, *it);
        return true;
      }
      DeleteDC(hdc);
      v.erase(it);
      return true;
    }
  return false;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HDC GetDC(HWND hWnd) {
  USER_LOCK;
  Window* w = hWnd ? Win(hWnd) : Desktop();
  if (!w) return HDC();
  return MakeWindowDC(w, w != Desktop(), w->style & WS_CLIPCHILDREN, nullptr);
}

HDC GetWindowDC(HWND hWnd) {
  USER_LOCK;
  Window* w = hWnd ? Win(hWnd) : Desktop();
  if (!w) return HDC();
  return MakeWindowDC(w, false, w->style & WS_CLIPCHILDREN, nullptr);
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  USER_LOCK;
  return ReleaseRecord(hWnd ? hWnd : DesktopHwnd(), hDC) ? 1 : 0;
}
