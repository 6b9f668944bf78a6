// OVALDP: the empty and the filled oval, in the box of the two corners.
#include "limnar.h"

static void OvalFigure(HDC hdc, POINT a, POINT b) { Ellipse(hdc, a.x, a.y, b.x, b.y); }

static void OvalMaskSize(POINT a, POINT b, int s, int* w, int* h) {
  *w = abs(b.x - a.x) + 2 * s;
  *h = abs(b.y - a.y) + 2 * s;
}

static void OvalOutline(HDC hdc, POINT, POINT, int s, int w, int h) {
  Ellipse(hdc, s, s, w - s, h - s);
}

static const SHAPEFIGURE ovalFigure = {OvalFigure, OvalMaskSize, OvalOutline};
static SHAPEDRAG ovalDrag;

LRESULT OvalDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ShapeDrag(&ovalDrag, &ovalFigure, hwnd, message, wParam, lParam);
  return 0;
}
