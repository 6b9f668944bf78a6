// The attribute calls of DCs: colours, modes, text settings, brush origin.
#include <algorithm>
#include <cmath>

#include "dc.h"
#include "metafile.h"

using namespace platform;
using namespace platform::gdi;

// --- Attributes ---------------------------------------------------------------

#define DC_ATTR(getter, setter, field, type, metafn, valid)                \
  type setter(HDC hdc, type v) {                                           \
    DC* dc = gdi::GetDC(hdc);                                              \
    if (!dc || !(valid)) return 0;                                         \
    if (dc->meta) return type(MetaRecord(*dc, metafn, {WORD(v)}) ? 1 : 0); \
    type old = dc->st.field;                                               \
    dc->st.field = v;                                                      \
    return old;                                                            \
  }                                                                        \
  type getter(HDC hdc) {                                                   \
    DC* dc = gdi::GetDC(hdc);                                              \
    return dc ? dc->st.field : 0;                                          \
  }

// Each pair shares one rule: the setter checks the value first and returns 0 with the state
// unchanged if the DC is missing or the value is out of range, so SetROP2 with 17 fails because
// R2_WHITE is 16. On a metafile DC the call is recorded instead, and the result is 1 or 0 rather
// than the previous value.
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
  // A surface decides by its own pixel format. A DC that has none, such as an information context,
  // falls back on the flag set when it was made.
  bool mono = dc.surface ? dc.Mono() : !dc.colorDevice;
  if (mono) return NearestIsWhite(c) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return c;
}

COLORREF SetColor(HDC hdc, COLORREF c, bool text) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return CLR_INVALID;
  // Dropping the top byte leaves plain RGB, so 0xFFFFFFFF is stored as white, 0x00FFFFFF, and a
  // stored colour can never equal CLR_INVALID.
  c &= 0x00FFFFFF;
  if (dc->meta) {
    MetaRecord(*dc, text ? META_SETTEXTCOLOR : META_SETBKCOLOR, {LOWORD(c), HIWORD(c)});
    return 0;
  }
  COLORREF& field = text ? dc->st.textColor : dc->st.bkColor;
  COLORREF old = field;
  field = c;
  // Only the returned value is reduced to black or white. The field keeps the full colour, which
  // shows again once a colour bitmap is selected into the same memory DC.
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
  if (dc->meta)
    return MetaRecord(*dc, META_SETTEXTJUSTIFICATION, {WORD(nBreakCount), WORD(nBreakExtra)});
  dc->st.breakExtra = nBreakExtra;
  dc->st.breakCount = std::max(nBreakCount, 0);
  return 1;
}

COLORREF GetNearestColor(HDC hdc, COLORREF crColor) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return CLR_INVALID;
  crColor &= 0x00FFFFFF;
  // The same test as in AsKept, applied to the caller's colour without touching the DC's state.
  bool mono = dc->surface ? dc->Mono() : !dc->colorDevice;
  if (mono) return NearestIsWhite(crColor) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return crColor;
}

DWORD SetBrushOrg(HDC hdc, int x, int y) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return 0;
  // The old origin is packed with x in the low word and y in the high word, 16 bits each: (-1, 2)
  // comes back as 0x0002FFFF. The state itself keeps the full values.
  DWORD old = DWORD(MAKELONG(dc->st.brushOrg.x, dc->st.brushOrg.y));
  dc->st.brushOrg = POINT{x, y};
  return old;
}

DWORD GetBrushOrg(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  return dc ? DWORD(MAKELONG(dc->st.brushOrg.x, dc->st.brushOrg.y)) : 0;
}
