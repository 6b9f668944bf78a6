// RNDRCTDP: the empty and the filled rounded box. The corner ellipses grow
// with the box, a third of each side, up to 30 pixels.
#include "limnar.h"

static void CornerSize(POINT a, POINT b, int* cw, int* ch) {
  *cw = min(abs(b.x - a.x) / 3, 30);
  *ch = min(abs(b.y - a.y) / 3, 30);
}

static void RoundFigure(HDC hdc, POINT a, POINT b) {
  int cw, ch;
  CornerSize(a, b, &cw, &ch);
  RoundRect(hdc, a.x, a.y, b.x, b.y, cw, ch);
}

static void RoundMaskSize(POINT a, POINT b, int s, int* w, int* h) {
  *w = abs(b.x - a.x) + 2 * s;
  *h = abs(b.y - a.y) + 2 * s;
}

static void RoundOutline(HDC hdc, POINT a, POINT b, int s, int w, int h) {
  int cw, ch;
  CornerSize(a, b, &cw, &ch);
  RoundRect(hdc, s, s, w - s, h - s, cw, ch);
}

static const SHAPEFIGURE roundFigure = {RoundFigure, RoundMaskSize, RoundOutline};
static SHAPEDRAG roundDrag;

LRESULT RndRctDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ShapeDrag(&roundDrag, &roundFigure, hwnd, message, wParam, lParam);
  return 0;
}
