// XORCSR: the outline figures that tools draw in place of a cursor, whether
// an outline fits into a system cursor, and drawing it into one.
#include "limnar.h"

static int AtLeast(int v, int min) { return v < min ? min : v; }

static void XorBrushShape(HDC hdc, int x, int y, int shape, int w, int h) {
  switch (shape) {
    case 0:
      SelectObject(hdc, GetStockObject(NULL_PEN));
      SelectObject(hdc, GetStockObject(WHITE_BRUSH));
      // With the null pen GDI leaves out the right and bottom edge, so the extra 1 makes the
      // filled area w x h.
      Rectangle(hdc, x, y, x + w + 1, y + h + 1);
      break;
    case 1:
      SelectObject(hdc, GetStockObject(NULL_PEN));
      SelectObject(hdc, GetStockObject(WHITE_BRUSH));
      Ellipse(hdc, x, y, x + w + 1, y + h + 1);
      break;
    case 2:
      MoveTo(hdc, x, y);
      LineTo(hdc, x + w, y);
      break;
    case 3:
      MoveTo(hdc, x, y);
      LineTo(hdc, x, y + h);
      break;
    case 4:
      MoveTo(hdc, x + 1, y + h - 1);
      LineTo(hdc, x + h + 1, y - 1);
      break;
    case 5:
      MoveTo(hdc, x, y);
      LineTo(hdc, x + h, y + h);
      break;
  }
}

static void XorCross(HDC hdc, int x, int y, int c, int d) {
  MoveTo(hdc, x - c, y);
  LineTo(hdc, x + c, y);
  MoveTo(hdc, x, y - d);
  LineTo(hdc, x, y + d);
}

static void XorBox(HDC hdc, int x, int y, int e, int f) {
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, x - e, y - f, x + e, y + f);
}

void XorCsr(HDC hdc, int x, int y, int shape) {
  if ((CursorStat & CSR_REAL) || x < 0 || y < 0) return;
  int w, h, e, f;
  GetAspct(2 * theSize, &w, &h);
  w = AtLeast(w, 2);
  h = AtLeast(h, 2);
  int c = GetSystemMetrics(SM_CXCURSOR) >> 2, d = GetSystemMetrics(SM_CYCURSOR) >> 2;
  GetAspct(4 * theSize + 4, &e, &f);
  e >>= 1;
  f >>= 1;

  int saved = SaveDC(hdc);
  SetROP2(hdc, R2_XORPEN);  // the same figure drawn twice is gone
  SelectObject(hdc, GetStockObject(WHITE_PEN));
  switch (shape) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: XorBrushShape(hdc, x, y, shape, w, h); break;
    case XS_CROSS: XorCross(hdc, x, y, c, d); break;
    case XS_ERASER: XorBox(hdc, x, y, e, f); break;
    case XS_COLERASE:
      XorCross(hdc, x, y, c, d);
      XorBox(hdc, x, y, e, f);
      break;
    case XS_ZOOMFRAME:
      SelectObject(hdc, GetStockObject(NULL_BRUSH));
      Rectangle(hdc, x, y, x + zoomWid, y + zoomHgt);
      break;
    case XS_LCUNDO:
      MoveTo(hdc, x - (c >> 1), y - (d >> 1));
      LineTo(hdc, x + (c >> 1), y + (d >> 1));
      MoveTo(hdc, x + (c >> 1), y - (d >> 1));
      LineTo(hdc, x - (c >> 1), y + (d >> 1));
      XorBox(hdc, x, y, e, f);
      break;
  }
  RestoreDC(hdc, saved);
}

int SizeCsr(int index, int brush) {
  int cx = GetSystemMetrics(SM_CXCURSOR), cy = GetSystemMetrics(SM_CYCURSOR);
  int w, h;
  switch (index) {
    case 4:
    case 5:
    case 18:  // the erasers
      GetAspct(4 * theSize + 4, &w, &h);
      return h < cy && w < cx;
    case 7:  // the brush
      GetAspct(2 * theSize, &w, &h);
      w = AtLeast(w, 2);
      h = AtLeast(h, 2);
      switch (brush) {
        case 0:
        case 1:
        case 4:
        case 5: return h < cy && w < cx;
        case 2: return w < cx;
        case 3: return h < cy;
      }
      return 1;
    case 19:  // the brush while zoomed in
      return zoomHgt < cy && zoomWid < cx;
  }
  return index >= 0 && index < 20;
}

int DrawlnCsr(HDC hdc, int x, int y, int index, int brush) {
  int shape;
  switch (index) {
    case 4: shape = XS_COLERASE; break;
    case 5: shape = XS_ERASER; break;
    case 7: shape = brush; break;
    case 18: shape = XS_LCUNDO; break;
    case 19: shape = XS_ZOOMFRAME; break;
    default: return 0;
  }
  int real = CursorStat & CSR_REAL;
  // XorCsr draws nothing while CSR_REAL is set, so the bit is cleared for this one call and then
  // put back as it was.
  CursorStat &= ~CSR_REAL;
  XorCsr(hdc, x, y, shape);
  CursorStat |= real;
  return 1;
}
