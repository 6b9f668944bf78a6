// Painting regions and rectangles with brushes: the fills under the
// shapes, FillRect, FrameRect, InvertRect and the region fills.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dither.h"
#include "metafile.h"
#include "paint.h"
#include "shapes.h"

namespace platform::gdi {

// A missing brush gives a null pattern, which PaintRegion skips, so callers need no error path of
// their own.
Pattern CurrentBrush(const DC& dc) {
  BrushObject* b = GetBrush(dc.st.brush);
  if (!b) {
    Pattern p;
    p.null = true;
    return p;
  }
  return RealizeBrush(*b, dc);
}

void PaintRegion(DC& dc, const Region& device, const Pattern& pat, uint8_t rop3) {
  if (!dc.surface || pat.null) return;
  // Clipping is done in device coordinates, before the DC's origin is added. With an origin of
  // 100, a clipped left edge of 5 lands at 105 on the surface.
  Region r = Region::Combine(device, DeviceClip(dc), RGN_AND);
  if (r.Empty()) return;
  const int patX = dc.st.brushOrg.x - dc.origin.x, patY = dc.st.brushOrg.y - dc.origin.y;
  Surface& s = *dc.surface;
  r.ForEachRect([&](RECT d) {
    RECT sr{d.left + dc.origin.x, d.top + dc.origin.y, d.right + dc.origin.x,
            d.bottom + dc.origin.y};
    RopRect(s, sr, pat, patX, patY, rop3, nullptr);
  });
  // Unlike RopRect, this takes the box in device coordinates, without the DC's origin added.
  MarkDirty(dc, r.Box());
}

Region LogicalToDevice(const DC& dc, const Region& logical) {
  if (dc.st.mapMode == MM_TEXT) {
    Region r = logical;
    r.Offset(dc.st.viewportOrg.x - dc.st.windowOrg.x, dc.st.viewportOrg.y - dc.st.windowOrg.y);
    return r;
  }
  Region out;
  logical.ForEachRect([&](RECT l) {
    out = Region::Combine(
        out, Region::FromRect(LPtoDPRect(dc.st, l.left, l.top, l.right, l.bottom)), RGN_OR);
  });
  return out;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace {

BOOL FillWith(HDC hdc, const RECT& logical, HBRUSH brush, uint8_t rop3) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) {
    // Recorded as the classic calls: select, PatBlt, select back.
    HBRUSH old = SelectObject(hdc, brush);
    // The raster operation byte belongs in bits 16 to 23 of the PatBlt code, so 0xF0 becomes
    // 0x00F00000.
    BOOL ok = PatBlt(hdc, logical.left, logical.top, logical.right - logical.left,
                     logical.bottom - logical.top, DWORD(rop3) << 16);
    if (old) SelectObject(hdc, old);
    return ok;
  }
  Pattern pat;
  // Operation 0x55 inverts the destination and ignores the pattern. InvertRect can therefore pass
  // an empty brush handle without failing the lookup.
  if (rop3 != 0x55) {
    BrushObject* b = GetBrush(brush);
    if (!b) return FALSE;
    pat = RealizeBrush(*b, *dc);
    // A hollow brush paints nothing, and that counts as success.
    if (pat.null) return TRUE;
  }
  RECT d = LPtoDPRect(dc->st, logical.left, logical.top, logical.right, logical.bottom);
  PaintRegion(*dc, Region::FromRect(d), pat, rop3);
  return TRUE;
}

}  // namespace

int FillRect(HDC hdc, LPCRECT lpRect, HBRUSH hBrush) {
  if (!lpRect) return 0;
  // An empty rectangle reports success before the DC or the brush is looked at.
  if (lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top) return 1;
  return FillWith(hdc, *lpRect, hBrush, 0xF0);
}

int FrameRect(HDC hdc, LPCRECT lpRect, HBRUSH hBrush) {
  if (!lpRect) return 0;
  const RECT& r = *lpRect;
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  BOOL ok = FillWith(hdc, RECT{r.left, r.top, r.right, r.top + 1}, hBrush, 0xF0);
  if (r.bottom - r.top > 1)
    ok &= FillWith(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, hBrush, 0xF0);
  if (r.bottom - r.top > 2) {
    ok &= FillWith(hdc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, hBrush, 0xF0);
    if (r.right - r.left > 1)
      ok &= FillWith(hdc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, hBrush, 0xF0);
  }
  return ok;
}

void InvertRect(HDC hdc, LPCRECT lpRect) {
  if (!lpRect) return;
  if (lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top) return;
  FillWith(hdc, *lpRect, HBRUSH(), 0x55);
}

namespace {

BOOL PaintRgnWith(HDC hdc, HRGN hRgn, const Pattern* patIn, HBRUSH brush, uint8_t rop3) {
  DC* dc = gdi::GetDC(hdc);
  RegionObject* r = GetRegion(hRgn);
  if (!dc || !r) return FALSE;
  if (dc->meta)
    return MetaRegionCall(*dc,
                          rop3 == 0x55 ? META_INVERTREGION
                          : patIn      ? META_PAINTREGION
                                       : META_FILLREGION,
                          hRgn, brush);
  Pattern pat;
  if (patIn) {
    pat = *patIn;
  } else if (rop3 != 0x55) {
    BrushObject* b = GetBrush(brush);
    if (!b) return FALSE;
    pat = RealizeBrush(*b, *dc);
  }
  PaintRegion(*dc, LogicalToDevice(*dc, r->rgn), pat, rop3);
  return TRUE;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN hRgn, HBRUSH hBrush) {
  return PaintRgnWith(hdc, hRgn, nullptr, hBrush, 0xF0);
}

BOOL PaintRgn(HDC hdc, HRGN hRgn) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) return MetaRegionCall(*dc, META_PAINTREGION, hRgn, HBRUSH());
  Pattern pat = CurrentBrush(*dc);
  return PaintRgnWith(hdc, hRgn, &pat, HBRUSH(), Rop2ToRop3(dc->st.rop2));
}

BOOL InvertRgn(HDC hdc, HRGN hRgn) { return PaintRgnWith(hdc, hRgn, nullptr, HBRUSH(), 0x55); }

BOOL FrameRgn(HDC hdc, HRGN hRgn, HBRUSH hBrush, int nWidth, int nHeight) {
  DC* dc = gdi::GetDC(hdc);
  RegionObject* r = GetRegion(hRgn);
  BrushObject* b = GetBrush(hBrush);
  if (!dc || !r || !b || nWidth < 1 || nHeight < 1) return FALSE;
  if (dc->meta) return MetaRegionCall(*dc, META_FRAMEREGION, hRgn, hBrush, nWidth, nHeight);
  // The frame: what erosion by the pen's size takes off the region.
  Region inner = r->rgn;
  // Each pass keeps only pixels whose left and right neighbours are also in the region, taking one
  // pixel off both sides. There are nWidth - 1 passes, because removing the boundary below takes
  // the last one.
  for (int k = 1; k < nWidth; ++k) {
    Region a = inner, c = inner;
    a.Offset(1, 0);
    c.Offset(-1, 0);
    inner = Region::Combine(Region::Combine(inner, a, RGN_AND), c, RGN_AND);
  }
  for (int k = 1; k < nHeight; ++k) {
    Region a = inner, c = inner;
    a.Offset(0, 1);
    c.Offset(0, -1);
    inner = Region::Combine(Region::Combine(inner, a, RGN_AND), c, RGN_AND);
  }
  Region edge = Boundary(inner);
  // For a region 10 wide and nWidth 3, two passes leave 6 columns and removing the edge leaves 4,
  // so the frame is 3 wide on each side.
  Region frame = Region::Combine(r->rgn, Region::Combine(inner, edge, RGN_DIFF), RGN_DIFF);
  Pattern pat = RealizeBrush(*b, *dc);
  // The erosion worked in logical units, so the frame is mapped to device pixels only now.
  PaintRegion(*dc, LogicalToDevice(*dc, frame), pat, 0xF0);
  return TRUE;
}
