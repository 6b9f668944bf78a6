// DOTRECT: the dotted XOR frame of a rectangular cut-out and of the
// rectangles dragged out by the pick and by Shrink & Grow.
#include "limnar.h"

void DotRect(HDC hdc, int left, int top, int right, int bottom) {
  HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
  if (!pen) return;
  int saved = SaveDC(hdc);
  SelectObject(hdc, pen);
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  SetROP2(hdc, R2_XORPEN);
  SetBkMode(hdc, TRANSPARENT);
  Rectangle(hdc, left, top, right, bottom);
  RestoreDC(hdc, saved);
  DeleteObject(pen);
}
