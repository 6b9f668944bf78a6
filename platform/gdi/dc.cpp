// DC lifetime, object selection, saved states and the attribute calls.
#include "dc.h"

#include <algorithm>
#include <cmath>

#include "metafile.h"

namespace platform::gdi {

DC* GetDC(HDC hdc) { return HandleGetAs<DC>(hdc, Kind::DC); }

void Retain(WORD h) {
  if (Object* o = GetAnyObject(h)) ++o->selections;
}

void Release(WORD h) {
  if (Object* o = GetAnyObject(h))
    if (o->selections > 0) --o->selections;
}

namespace {

void RetainState(const DCState& s) {
  Retain(s.pen);
  Retain(s.brush);
  Retain(s.font);
  Retain(s.bitmap);
}

bool StateHoldsBitmap(const DC& dc, WORD bm) {
  if (dc.st.bitmap == bm) return true;
  for (const DCState& s : dc.saved)
    if (s.bitmap == bm) return true;
  return false;
}

void ReleaseBitmap(DC& dc, WORD bm) {
  Release(bm);
  if (BitmapObject* b = GetBitmap(bm))
    if (b->selectedIn == &dc && !StateHoldsBitmap(dc, bm)) b->selectedIn = nullptr;
}

void ReleaseState(DC& dc, const DCState& s) {
  Release(s.pen);
  Release(s.brush);
  Release(s.font);
  ReleaseBitmap(dc, s.bitmap);
}

void BindBitmap(DC& dc) {
  if (BitmapObject* b = GetBitmap(dc.st.bitmap)) {
    dc.surface = b->surface;
    EnsureSlack(*dc.surface);
    dc.origin = POINT{0, 0};
    dc.visible.reset();
  }
}

// Rounds num / den to the nearest integer, halves away from zero.
long RoundDiv(long long num, long long den) {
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

HDC AddDC(std::unique_ptr<DC> dc) {
  dc->st.pen = HPEN(WORD(GetStockObject(BLACK_PEN)));
  dc->st.brush = HBRUSH(WORD(GetStockObject(WHITE_BRUSH)));
  dc->st.font = HFONT(WORD(GetStockObject(SYSTEM_FONT)));
  if (dc->kind == DCKind::Memory) {
    dc->st.bitmap = DefaultBitmap();
  }
  WORD h = HandleAlloc(Kind::DC, dc.get());
  if (!h) return HDC();
  DC* raw = dc.release();
  raw->handle = h;
  RetainState(raw->st);
  BindBitmap(*raw);
  return HDC(h);
}

POINT LPtoDPPoint(const DCState& st, POINT p) {
  if (st.mapMode == MM_TEXT)
    return POINT{p.x - st.windowOrg.x + st.viewportOrg.x, p.y - st.windowOrg.y + st.viewportOrg.y};
  return POINT{
      int(RoundDiv((long long)(p.x - st.windowOrg.x) * st.viewportExt.x, st.windowExt.x) +
          st.viewportOrg.x),
      int(RoundDiv((long long)(p.y - st.windowOrg.y) * st.viewportExt.y, st.windowExt.y) +
          st.viewportOrg.y)};
}

POINT DPtoLPPoint(const DCState& st, POINT p) {
  if (st.mapMode == MM_TEXT)
    return POINT{p.x - st.viewportOrg.x + st.windowOrg.x, p.y - st.viewportOrg.y + st.windowOrg.y};
  return POINT{
      int(RoundDiv((long long)(p.x - st.viewportOrg.x) * st.windowExt.x, st.viewportExt.x) +
          st.windowOrg.x),
      int(RoundDiv((long long)(p.y - st.viewportOrg.y) * st.windowExt.y, st.viewportExt.y) +
          st.windowOrg.y)};
}

RECT LPtoDPRect(const DCState& st, int x1, int y1, int x2, int y2) {
  POINT a = LPtoDPPoint(st, POINT{x1, y1}), b = LPtoDPPoint(st, POINT{x2, y2});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int LPtoDPWidth(const DCState& st, int w) {
  if (st.mapMode == MM_TEXT) return w;
  return int(std::abs(RoundDiv((long long)w * st.viewportExt.x, st.windowExt.x)));
}

Region DeviceClip(const DC& dc) {
  if (!dc.surface) return Region();
  Region r = Region::FromRect(-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x,
                              dc.surface->height - dc.origin.y);
  if (dc.visible) r = Region::Combine(r, *dc.visible, RGN_AND);
  if (dc.st.clip) r = Region::Combine(r, *dc.st.clip, RGN_AND);
  return r;
}

bool DeviceClipRect(const DC& dc, RECT* out) {
  if (!dc.surface) return false;
  RECT r{-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x, dc.surface->height - dc.origin.y};
  for (const std::optional<Region>* g : {&dc.visible, &dc.st.clip}) {
    if (!*g) continue;
    const Region& rg = **g;
    if (rg.Empty()) {
      r = RECT{0, 0, 0, 0};
      continue;
    }
    if (rg.Type() != SIMPLEREGION) return false;
    RECT b = rg.Box();
    r = RECT{std::max(r.left, b.left), std::max(r.top, b.top), std::min(r.right, b.right),
             std::min(r.bottom, b.bottom)};
  }
  *out = r;
  return true;
}

void MarkDirty(DC& dc, const RECT& d) {
  if (!dc.surface || d.left >= d.right || d.top >= d.bottom) return;
  RECT s{std::max(d.left + dc.origin.x, 0), std::max(d.top + dc.origin.y, 0),
         std::min(d.right + dc.origin.x, dc.surface->width),
         std::min(d.bottom + dc.origin.y, dc.surface->height)};
  if (s.left < s.right && s.top < s.bottom) dc.surface->MarkDirty(s);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  auto dc = std::make_unique<DC>();
  dc->kind = DCKind::Memory;
  if (hdc) {
    DC* ref = gdi::GetDC(hdc);
    if (!ref || ref->kind == DCKind::Meta) return HDC();
    dc->colorDevice = ref->colorDevice;
    // A memory DC compatible with a printer answers with the printer's
    // capabilities; it keeps the device only while the printer DC lives,
    // so it takes a copy of the answers.
    if (ref->device) {
      dc->compatCaps.resize(128);
      for (int i = 0; i < 128; i += 2) dc->compatCaps[size_t(i)] = ref->device->Caps(i);
    } else {
      dc->compatCaps = ref->compatCaps;
    }
  }
  return AddDC(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) DiscardMetaRecording(*dc);
  std::vector<DCState> saved = std::move(dc->saved);
  dc->saved.clear();
  for (const DCState& s : saved) ReleaseState(*dc, s);
  ReleaseState(*dc, dc->st);
  HandleFree(hdc);
  CloseDeviceOf(*dc);
  delete dc;
  return TRUE;
}

int SaveDC(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return 0;
  if (dc->meta) return MetaRecord(*dc, META_SAVEDC, {}) ? 1 : 0;
  dc->saved.push_back(dc->st);
  RetainState(dc->st);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) return MetaRecord(*dc, META_RESTOREDC, {WORD(nSavedDC)});
  int level = nSavedDC < 0 ? int(dc->saved.size()) + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > int(dc->saved.size())) return FALSE;
  DCState old = dc->st;
  dc->st = dc->saved[size_t(level - 1)];
  std::vector<DCState> dropped(dc->saved.begin() + level, dc->saved.end());
  dc->saved.resize(size_t(level - 1));
  // The restored state's objects stay held (now as the current state);
  // the state left and the states above the level are let go.
  ReleaseState(*dc, old);
  for (const DCState& s : dropped) ReleaseState(*dc, s);
  if (dc->kind == DCKind::Memory) {
    if (BitmapObject* b = GetBitmap(dc->st.bitmap)) b->selectedIn = dc;
    BindBitmap(*dc);
  }
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject) {
  DC* dc = gdi::GetDC(hdc);
  Object* o = GetAnyObject(hObject);
  if (!dc || !o) return HGDIOBJ();
  if (dc->meta) return MetaSelectObject(*dc, *o);
  WORD old = 0;
  switch (o->kind) {
    case Kind::Pen:
      old = dc->st.pen;
      dc->st.pen = HPEN(WORD(hObject));
      break;
    case Kind::Brush:
      old = dc->st.brush;
      dc->st.brush = HBRUSH(WORD(hObject));
      break;
    case Kind::Font:
      old = dc->st.font;
      dc->st.font = HFONT(WORD(hObject));
      break;
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      if (dc->kind != DCKind::Memory) return HGDIOBJ();
      if (b->selectedIn && b->selectedIn != dc && !b->stock) return HGDIOBJ();
      old = dc->st.bitmap;
      if (old == WORD(hObject)) return HGDIOBJ(old);
      dc->st.bitmap = HBITMAP(WORD(hObject));
      Retain(hObject);
      if (!b->stock) b->selectedIn = dc;
      ReleaseBitmap(*dc, old);
      BindBitmap(*dc);
      return HGDIOBJ(old);
    }
    case Kind::Region:
      return HGDIOBJ(WORD(SelectClipRgn(hdc, HRGN(WORD(hObject)))));
    default:
      return HGDIOBJ();
  }
  Retain(hObject);
  Release(old);
  return HGDIOBJ(old);
}

HPEN SelectObject(HDC hdc, HPEN hPen) { return HPEN(WORD(SelectObject(hdc, HGDIOBJ(hPen)))); }
HBRUSH SelectObject(HDC hdc, HBRUSH hBrush) {
  return HBRUSH(WORD(SelectObject(hdc, HGDIOBJ(hBrush))));
}
HFONT SelectObject(HDC hdc, HFONT hFont) {
  return HFONT(WORD(SelectObject(hdc, HGDIOBJ(hFont))));
}
HBITMAP SelectObject(HDC hdc, HBITMAP hBitmap) {
  return HBITMAP(WORD(SelectObject(hdc, HGDIOBJ(hBitmap))));
}
int SelectObject(HDC hdc, HRGN hRgn) { return SelectClipRgn(hdc, hRgn); }

// --- Attributes ---------------------------------------------------------------

#define DC_ATTR(getter, setter, field, type, metafn, valid)                      \
  type setter(HDC hdc, type v) {                                                   \
    DC* dc = gdi::GetDC(hdc);                                                      \
    if (!dc || !(valid)) return 0;                                                 \
    if (dc->meta) return type(MetaRecord(*dc, metafn, {WORD(v)}) ? 1 : 0);         \
    type old = dc->st.field;                                                       \
    dc->st.field = v;                                                              \
    return old;                                                                    \
  }                                                                                \
  type getter(HDC hdc) {                                                           \
    DC* dc = gdi::GetDC(hdc);                                                      \
    return dc ? dc->st.field : 0;                                                  \
  }

DC_ATTR(GetROP2, SetROP2, rop2, int, META_SETROP2, v >= R2_BLACK && v <= R2_WHITE)
DC_ATTR(GetBkMode, SetBkMode, bkMode, int, META_SETBKMODE, v == TRANSPARENT || v == OPAQUE)
DC_ATTR(GetStretchBltMode, SetStretchBltMode, stretchMode, int, META_SETSTRETCHBLTMODE,
        v >= BLACKONWHITE && v <= COLORONCOLOR)
DC_ATTR(GetPolyFillMode, SetPolyFillMode, polyFillMode, int, META_SETPOLYFILLMODE,
        v == ALTERNATE || v == WINDING)
DC_ATTR(GetTextAlign, SetTextAlign, textAlign, WORD, META_SETTEXTALIGN, true)
DC_ATTR(GetTextCharacterExtra, SetTextCharacterExtra, charExtra, int, META_SETTEXTCHAREXTRA, true)
#undef DC_ATTR

namespace {

// A colour as the DC's device keeps it: black or white on a monochrome
// surface. The DC remembers what it was given; this is what it reports.
COLORREF AsKept(const DC& dc, COLORREF c) {
  bool mono = dc.surface ? dc.Mono() : !dc.colorDevice;
  if (mono) return NearestIsWhite(c) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return c;
}

COLORREF SetColor(HDC hdc, COLORREF c, bool text) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return CLR_INVALID;
  c &= 0x00FFFFFF;
  if (dc->meta) {
    MetaRecord(*dc, text ? META_SETTEXTCOLOR : META_SETBKCOLOR, {LOWORD(c), HIWORD(c)});
    return 0;
  }
  COLORREF& field = text ? dc->st.textColor : dc->st.bkColor;
  COLORREF old = field;
  field = c;
  return AsKept(*dc, old);
}

}  // namespace

COLORREF SetBkColor(HDC hdc, COLORREF crColor) { return SetColor(hdc, crColor, false); }
COLORREF SetTextColor(HDC hdc, COLORREF crColor) { return SetColor(hdc, crColor, true); }
COLORREF GetBkColor(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  return dc ? AsKept(*dc, dc->st.bkColor) : CLR_INVALID;
}
COLORREF GetTextColor(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  return dc ? AsKept(*dc, dc->st.textColor) : CLR_INVALID;
}

int SetTextJustification(HDC hdc, int nBreakExtra, int nBreakCount) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return 0;
  if (dc->meta) return MetaRecord(*dc, META_SETTEXTJUSTIFICATION, {WORD(nBreakCount), WORD(nBreakExtra)});
  dc->st.breakExtra = nBreakExtra;
  dc->st.breakCount = std::max(nBreakCount, 0);
  return 1;
}

COLORREF GetNearestColor(HDC hdc, COLORREF crColor) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return CLR_INVALID;
  crColor &= 0x00FFFFFF;
  bool mono = dc->surface ? dc->Mono() : !dc->colorDevice;
  if (mono) return NearestIsWhite(crColor) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return crColor;
}

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return 0;
  DWORD old = DWORD(MAKELONG(dc->st.brushOrg.x, dc->st.brushOrg.y));
  dc->st.brushOrg = POINT{x, y};
  return old;
}

DWORD GetBrushOrg(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  return dc ? DWORD(MAKELONG(dc->st.brushOrg.x, dc->st.brushOrg.y)) : 0;
}

// --- Mapping ------------------------------------------------------------------

namespace {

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
  if (st.viewportExt.x == 0) st.viewportExt.x = 1;
  if (st.viewportExt.y == 0) st.viewportExt.y = 1;
}

DWORD Pack(POINT p) { return DWORD(MAKELONG(p.x, p.y)); }

enum class Which { WindowOrg, WindowExt, ViewportOrg, ViewportExt };

DWORD SetMapValue(HDC hdc, Which w, int x, int y, bool offset) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return 0;
  if (dc->meta) {
    static const WORD fn[2][4] = {
        {META_SETWINDOWORG, META_SETWINDOWEXT, META_SETVIEWPORTORG, META_SETVIEWPORTEXT},
        {META_OFFSETWINDOWORG, 0, META_OFFSETVIEWPORTORG, 0}};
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
    case MM_TEXT:
      st.windowExt = st.viewportExt = POINT{1, 1};
      break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC:
      FixIsotropic(*dc);
      break;
    default:
      break;
  }
  return old;
}

int GetMapMode(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  return dc ? dc->st.mapMode : 0;
}

DWORD SetWindowOrg(HDC hdc, int x, int y) { return SetMapValue(hdc, Which::WindowOrg, x, y, false); }
DWORD SetWindowExt(HDC hdc, int x, int y) { return SetMapValue(hdc, Which::WindowExt, x, y, false); }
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

#define GET_MAP(name, field)              \
  DWORD name(HDC hdc) {                   \
    DC* dc = gdi::GetDC(hdc);             \
    return dc ? Pack(dc->st.field) : 0;   \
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
