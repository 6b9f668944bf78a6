// Mapping modes: window and viewport, logical and device coordinates.
#include <algorithm>
#include <cmath>

#include "dc.h"
#include "metafile.h"

namespace platform::gdi {

namespace {

// Rounds num / den to the nearest integer, halves away from zero.
long RoundDiv(long long num, long long den) {
  // The sign moves to the numerator so that adding half of den rounds away from zero: 7 / -2
  // becomes -7 / 2, then -((7 + 1) / 2) = -4. den must not be zero.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  if (num >= 0) return long((num + den / 2) / den);
  return -long((-num + den / 2) / den);
}

int DevicePixelsPerInch(const DC& dc, bool vertical) {
  if (dc.device) return dc.device->Caps(vertical ? LOGPIXELSY : LOGPIXELSX);
  return 96;
}

}  // namespace

POINT LPtoDPPoint(const DCState& st, POINT p) {
  if (st.mapMode == MM_TEXT)
    return POINT{p.x - st.windowOrg.x + st.viewportOrg.x, p.y - st.windowOrg.y + st.viewportOrg.y};
  return POINT{int(RoundDiv((long long)(p.x - st.windowOrg.x) * st.viewportExt.x, st.windowExt.x) +
                   st.viewportOrg.x),
               int(RoundDiv((long long)(p.y - st.windowOrg.y) * st.viewportExt.y, st.windowExt.y) +
                   st.viewportOrg.y)};
}

// The inverse of LPtoDPPoint up to rounding: at 254 units to 96 pixels, logical 1 goes to device 0
// and comes back as 0. The viewport extents divide here, so they must not be zero.
POINT DPtoLPPoint(const DCState& st, POINT p) {
  if (st.mapMode == MM_TEXT)
    return POINT{p.x - st.viewportOrg.x + st.windowOrg.x, p.y - st.viewportOrg.y + st.windowOrg.y};
  return POINT{
      int(RoundDiv((long long)(p.x - st.viewportOrg.x) * st.windowExt.x, st.viewportExt.x) +
          st.windowOrg.x),
      int(RoundDiv((long long)(p.y - st.viewportOrg.y) * st.windowExt.y, st.viewportExt.y) +
          st.windowOrg.y)};
}

// The corners are sorted after the mapping, since an extent of negative sign swaps them.
RECT LPtoDPRect(const DCState& st, int x1, int y1, int x2, int y2) {
  POINT a = LPtoDPPoint(st, POINT{x1, y1}), b = LPtoDPPoint(st, POINT{x2, y2});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A width takes no origin and loses its sign outside MM_TEXT. A thin one can round to 0, as 1 unit
// does at 254 units to 96 pixels.
int LPtoDPWidth(const DCState& st, int w) {
  if (st.mapMode == MM_TEXT) return w;
  return int(std::abs(RoundDiv((long long)w * st.viewportExt.x, st.windowExt.x)));
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace {

// Only the viewport extents are adjusted, with their signs kept: a window of 100 by 100 in a
// viewport of 200 by 50 has scales 2 and 0.5, and the viewport becomes 50 by 50. The window
// extents divide and must not be zero.
void FixIsotropic(DC& dc) {
  DCState& st = dc.st;
  if (st.mapMode != MM_ISOTROPIC) return;
  // Keep one unit as long along x as along y, shrinking the larger scale.
  double sx = double(std::abs(st.viewportExt.x)) / std::abs(st.windowExt.x);
  double sy = double(std::abs(st.viewportExt.y)) / std::abs(st.windowExt.y);
  if (sx > sy) {
    int v = int(std::lround(sy * std::abs(st.windowExt.x)));
    st.viewportExt.x = st.viewportExt.x < 0 ? -v : v;
  } else if (sy > sx) {
    int v = int(std::lround(sx * std::abs(st.windowExt.y)));
    st.viewportExt.y = st.viewportExt.y < 0 ? -v : v;
  }
  // Rounding can bring a small extent down to 0, which DPtoLPPoint would divide by.
  if (st.viewportExt.x == 0) st.viewportExt.x = 1;
  if (st.viewportExt.y == 0) st.viewportExt.y = 1;
}

DWORD Pack(POINT p) { return DWORD(MAKELONG(p.x, p.y)); }

// The order is that of the columns of fn in SetMapValue.
enum class Which { WindowOrg, WindowExt, ViewportOrg, ViewportExt };

// Returns the former value packed, or 0 on failure; a former value of 0, 0 looks the same.
DWORD SetMapValue(HDC hdc, Which w, int x, int y, bool offset) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return 0;
  if (dc->meta) {
    static const WORD fn[2][4] = {
        {META_SETWINDOWORG, META_SETWINDOWEXT, META_SETVIEWPORTORG, META_SETVIEWPORTEXT},
        {META_OFFSETWINDOWORG, 0, META_OFFSETVIEWPORTORG, 0}};
    // Parameters are stored last first, so y precedes x, which is how the player reads them. The
    // recording DC's own mapping state is not touched here.
    MetaRecord(*dc, fn[offset][int(w)], {WORD(y), WORD(x)});
    return 0;
  }
  DCState& st = dc->st;
  POINT* f = w == Which::WindowOrg     ? &st.windowOrg
             : w == Which::WindowExt   ? &st.windowExt
             : w == Which::ViewportOrg ? &st.viewportOrg
                                       : &st.viewportExt;
  DWORD old = Pack(*f);
  if (w == Which::WindowExt || w == Which::ViewportExt) {
    if (st.mapMode != MM_ISOTROPIC && st.mapMode != MM_ANISOTROPIC) return old;
    if (x == 0 || y == 0) return 0;
  }
  if (offset) {
    f->x += x;
    f->y += y;
  } else {
    *f = POINT{x, y};
  }
  // Since this shrinks the viewport only, setting the window extent after the viewport's in
  // MM_ISOTROPIC can change the viewport again.
  FixIsotropic(*dc);
  return old;
}

}  // namespace

int SetMapMode(HDC hdc, int nMapMode) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || nMapMode < MM_TEXT || nMapMode > MM_ANISOTROPIC) return 0;
  if (dc->meta) return MetaRecord(*dc, META_SETMAPMODE, {WORD(nMapMode)}) ? 1 : 0;
  DCState& st = dc->st;
  int old = st.mapMode;
  st.mapMode = nMapMode;
  int dpx = DevicePixelsPerInch(*dc, false), dpy = DevicePixelsPerInch(*dc, true);
  auto fixed = [&](int perInch) {
    st.windowExt = POINT{perInch, perInch};
    st.viewportExt = POINT{dpx, -dpy};
  };
  switch (nMapMode) {
    case MM_TEXT: st.windowExt = st.viewportExt = POINT{1, 1}; break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC: FixIsotropic(*dc); break;
    default: break;
  }
  return old;
}

int GetMapMode(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  return dc ? dc->st.mapMode : 0;
}

DWORD SetWindowOrg(HDC hdc, int x, int y) {
  return SetMapValue(hdc, Which::WindowOrg, x, y, false);
}
DWORD SetWindowExt(HDC hdc, int x, int y) {
  return SetMapValue(hdc, Which::WindowExt, x, y, false);
}
DWORD SetViewportOrg(HDC hdc, int x, int y) {
  return SetMapValue(hdc, Which::ViewportOrg, x, y, false);
}
DWORD SetViewportExt(HDC hdc, int x, int y) {
  return SetMapValue(hdc, Which::ViewportExt, x, y, false);
}
DWORD OffsetWindowOrg(HDC hdc, int x, int y) {
  return SetMapValue(hdc, Which::WindowOrg, x, y, true);
}
DWORD OffsetViewportOrg(HDC hdc, int x, int y) {
  return SetMapValue(hdc, Which::ViewportOrg, x, y, true);
}

#define GET_MAP(name, field)            \
  DWORD name(HDC hdc) {                 \
    DC* dc = gdi::GetDC(hdc);           \
    return dc ? Pack(dc->st.field) : 0; \
  }
GET_MAP(GetWindowOrg, windowOrg)
GET_MAP(GetWindowExt, windowExt)
GET_MAP(GetViewportOrg, viewportOrg)
GET_MAP(GetViewportExt, viewportExt)
#undef GET_MAP

static DWORD ScaleExt(HDC hdc, bool window, int xn, int xd, int yn, int yd) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || xd == 0 || yd == 0) return 0;
  if (dc->meta) {
    MetaRecord(*dc, window ? META_SCALEWINDOWEXT : META_SCALEVIEWPORTEXT,
               {WORD(yd), WORD(yn), WORD(xd), WORD(xn)});
    return 0;
  }
  POINT& e = window ? dc->st.windowExt : dc->st.viewportExt;
  DWORD old = Pack(e);
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return old;
  // Multiplies before dividing, in 64 bits, and drops the fraction: 5 * 1 / 2 gives 2. A result of
  // 0 is refused below with the extents unchanged.
  int nx = int((long long)e.x * xn / xd), ny = int((long long)e.y * yn / yd);
  if (nx == 0 || ny == 0) return 0;
  e = POINT{nx, ny};
  FixIsotropic(*dc);
  return old;
}

DWORD ScaleWindowExt(HDC hdc, int xNum, int xDenom, int yNum, int yDenom) {
  return ScaleExt(hdc, true, xNum, xDenom, yNum, yDenom);
}
DWORD ScaleViewportExt(HDC hdc, int xNum, int xDenom, int yNum, int yDenom) {
  return ScaleExt(hdc, false, xNum, xDenom, yNum, yDenom);
}

BOOL LPtoDP(HDC hdc, LPPOINT lpPoints, int nCount) {
  DC* dc = gdi::GetDC(hdc);
  // Null is accepted only for a count of zero or less, when there is nothing to convert.
  if (!dc || (!lpPoints && nCount > 0)) return FALSE;
  for (int i = 0; i < nCount; ++i) lpPoints[i] = LPtoDPPoint(dc->st, lpPoints[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT lpPoints, int nCount) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || (!lpPoints && nCount > 0)) return FALSE;
  for (int i = 0; i < nCount; ++i) lpPoints[i] = DPtoLPPoint(dc->st, lpPoints[i]);
  return TRUE;
}
