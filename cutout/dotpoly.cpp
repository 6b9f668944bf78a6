// DOTPOLY: the dotted XOR outline of a free-form cut-out.
#include "limnar.h"

void DotPoly(HDC hdc, const POINT* pts, int count) {
  HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
  if (!pen) return;
  int saved = SaveDC(hdc);
  SelectObject(hdc, pen);
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  SetROP2(hdc, R2_XORPEN);
  SetBkMode(hdc, TRANSPARENT);
  Polygon(hdc, pts, count);
  RestoreDC(hdc, saved);
  DeleteObject(pen);
}
