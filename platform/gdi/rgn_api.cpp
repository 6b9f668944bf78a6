// The region calls and the clipping calls of DCs.
#include <algorithm>
#include <cmath>

#include "dc.h"
#include "metafile.h"
#include "objects.h"
#include "shapes.h"
#include "window_regions.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The create calls end here with a finished shape, and a refusal gives a null handle before an
// object is allocated.
HRGN NewRegion(Region r) {
  if (Refuse(Kind::Region)) return HRGN();
  auto* o = new RegionObject;
  o->rgn = std::move(r);
  return HRGN(AddObject(o));
}

}  // namespace

const Region* gdi::RegionOf(HRGN h) {
  RegionObject* r = GetRegion(h);
  return r ? &r->rgn : nullptr;
}

bool gdi::SetRegionOf(HRGN h, Region rgn) {
  RegionObject* r = GetRegion(h);
  if (!r) return false;
  r->rgn = std::move(rgn);
  return true;
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  return NewRegion(Region::FromRect(x1, y1, x2, y2));
}

HRGN CreateRectRgnIndirect(LPCRECT lpRect) {
  if (!lpRect) return HRGN();
  return CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  // Corners may come in either order. Corner ellipses as large as the box itself turn the rounded
  // rectangle into a full ellipse.
  RECT b{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return NewRegion(RoundRectFill(b, b.right - b.left, b.bottom - b.top));
}

HRGN CreateEllipticRgnIndirect(LPCRECT lpRect) {
  if (!lpRect) return HRGN();
  return CreateEllipticRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
  RECT b{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  // The sign of the corner sizes is dropped, so a negative size rounds like its positive.
  return NewRegion(RoundRectFill(b, std::abs(x3), std::abs(y3)));
}

HRGN CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode) {
  if (!lpPoints || nCount < 0) return HRGN();
  // A single polygon is passed as a list of one count, hence the address of nCount. Every mode
  // other than WINDING is passed as false.
  return NewRegion(PolygonFill(lpPoints, &nCount, 1, nPolyFillMode == WINDING));
}

HRGN CreatePolyPolygonRgn(const POINT* lpPoints, const int* lpPolyCounts, int nCount,
                          int nPolyFillMode) {
  if (!lpPoints || !lpPolyCounts || nCount < 0) return HRGN();
  return NewRegion(PolygonFill(lpPoints, lpPolyCounts, nCount, nPolyFillMode == WINDING));
}

void SetRectRgn(HRGN hRgn, int x1, int y1, int x2, int y2) {
  // The object is changed in place, so the handle stays the same; a handle that is not a region is
  // ignored.
  if (RegionObject* r = GetRegion(hRgn)) r->rgn = Region::FromRect(x1, y1, x2, y2);
}

int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int nCombineMode) {
  RegionObject* d = GetRegion(hrgnDest);
  RegionObject* a = GetRegion(hrgnSrc1);
  RegionObject* b = GetRegion(hrgnSrc2);
  if (!d || !a || nCombineMode < RGN_AND || nCombineMode > RGN_COPY) return ERROR;
  // A copy reads only the first source, so the second handle may be null or invalid in that mode.
  if (nCombineMode != RGN_COPY && !b) return ERROR;
  // The destination may also be a source: Combine builds a separate region, and it is assigned
  // only once complete.
  d->rgn = nCombineMode == RGN_COPY ? a->rgn : Region::Combine(a->rgn, b->rgn, nCombineMode);
  return d->rgn.Type();
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  RegionObject* a = GetRegion(hrgn1);
  RegionObject* b = GetRegion(hrgn2);
  // Both handles have to resolve to regions; two null handles do not count as equal.
  return a && b && a->rgn == b->rgn;
}

int OffsetRgn(HRGN hRgn, int x, int y) {
  RegionObject* r = GetRegion(hRgn);
  if (!r) return ERROR;
  r->rgn.Offset(x, y);
  return r->rgn.Type();
}

int GetRgnBox(HRGN hRgn, LPRECT lpRect) {
  RegionObject* r = GetRegion(hRgn);
  if (!r || !lpRect) return ERROR;
  *lpRect = r->rgn.Box();
  // An empty region succeeds with an all-zero box and NULLREGION, which callers can tell from
  // ERROR.
  return r->rgn.Type();
}

BOOL PtInRegion(HRGN hRgn, int x, int y) {
  RegionObject* r = GetRegion(hRgn);
  return r && r->rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN hRgn, LPCRECT lpRect) {
  RegionObject* r = GetRegion(hRgn);
  if (!r || !lpRect) return FALSE;
  // Region::Intersects treats an inverted rectangle as empty, so the edges are put in order first.
  RECT n{std::min(lpRect->left, lpRect->right), std::min(lpRect->top, lpRect->bottom),
         std::max(lpRect->left, lpRect->right), std::max(lpRect->top, lpRect->bottom)};
  return r->rgn.Intersects(n);
}

// --- Clipping -----------------------------------------------------------------

namespace {

// The clipping calls report the type of the effective clip from DeviceClip, which need not be that
// of the region stored in the DC.
int ClipType(const DC& dc) { return DeviceClip(dc).Type(); }

// The clip region to narrow: the DC's own, or everything it may touch.
Region CurrentClip(const DC& dc) {
  // A DC without its own clip starts from its visible region, or failing that from the whole
  // surface. In device coordinates the surface begins at minus the origin: with origin x 20 and
  // width 100 it spans -20..80.
  if (dc.st.clip) return *dc.st.clip;
  if (dc.visible) return *dc.visible;
  if (dc.surface)
    return Region::FromRect(-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x,
                            dc.surface->height - dc.origin.y);
  return Region();
}

}  // namespace

int SelectClipRgn(HDC hdc, HRGN hRgn) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return ERROR;
  if (dc->meta) return MetaSelectClipRgn(*dc, hRgn) ? SIMPLEREGION : ERROR;
  if (!hRgn) {
    // A null handle removes the DC's own clip, so a later narrowing starts again from the visible
    // region or the surface.
    dc->st.clip.reset();
    return ClipType(*dc);
  }
  RegionObject* r = GetRegion(hRgn);
  if (!r) return ERROR;
  // The region is copied as it stands, with no logical mapping, so later changes to the handle's
  // object leave this clip alone.
  dc->st.clip = r->rgn;
  return ClipType(*dc);
}

int IntersectClipRect(HDC hdc, int x1, int y1, int x2, int y2) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return ERROR;
  if (dc->meta)
    return MetaRecord(*dc, META_INTERSECTCLIPRECT, {WORD(y2), WORD(x2), WORD(y1), WORD(x1)})
               ? SIMPLEREGION
               : ERROR;
  RECT r = LPtoDPRect(dc->st, x1, y1, x2, y2);
  Region clip = CurrentClip(*dc);
  clip.Intersect(r);
  dc->st.clip = std::move(clip);
  return ClipType(*dc);
}

int ExcludeClipRect(HDC hdc, int x1, int y1, int x2, int y2) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return ERROR;
  if (dc->meta)
    return MetaRecord(*dc, META_EXCLUDECLIPRECT, {WORD(y2), WORD(x2), WORD(y1), WORD(x1)})
               ? SIMPLEREGION
               : ERROR;
  RECT r = LPtoDPRect(dc->st, x1, y1, x2, y2);
  // Starting from CurrentClip matters here, since removing a rectangle needs an existing area to
  // remove it from.
  dc->st.clip = Region::Combine(CurrentClip(*dc), Region::FromRect(r), RGN_DIFF);
  return ClipType(*dc);
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return ERROR;
  if (dc->meta)
    return MetaRecord(*dc, META_OFFSETCLIPRGN, {WORD(y), WORD(x)}) ? SIMPLEREGION : ERROR;
  if (dc->st.clip) {
    POINT o = LPtoDPPoint(dc->st, POINT{0, 0});
    POINT p = LPtoDPPoint(dc->st, POINT{x, y});
    dc->st.clip->Offset(p.x - o.x, p.y - o.y);
  }
  return ClipType(*dc);
}

int GetClipBox(HDC hdc, LPRECT lpRect) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || !lpRect) return ERROR;
  Region c = DeviceClip(*dc);
  RECT b = c.Box();
  // Mapping back can swap the corners, for example when the y axis points up, so the edges are
  // sorted before they are returned.
  POINT a = DPtoLPPoint(dc->st, POINT{b.left, b.top});
  POINT z = DPtoLPPoint(dc->st, POINT{b.right, b.bottom});
  *lpRect = RECT{std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)};
  return c.Type();
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  POINT p = LPtoDPPoint(dc->st, POINT{x, y});
  // The point is tested in device coordinates, against the same clip that SetPixel and GetPixel
  // use.
  return DeviceClip(*dc).Contains(p.x, p.y);
}

BOOL RectVisible(HDC hdc, LPCRECT lpRect) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || !lpRect) return FALSE;
  RECT r = LPtoDPRect(dc->st, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  // One shared pixel is enough; the rectangle need not be wholly visible.
  return DeviceClip(*dc).Intersects(r);
}
