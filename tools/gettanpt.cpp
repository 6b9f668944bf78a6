// GETTANPT: where an ellipse in a w x h box first touches the box's top row
// and left column. The circle brush joins two dabs along those flat runs.
#include "limnar.h"

void GetTanPt(int w, int h, POINT* tan) {
  tan->x = w;
  tan->y = h;
  MemBitmap m(HDC(), w, h, 1, 1);
  if (!m) return;
  PatBlt(m, 0, 0, w, h, BLACKNESS);
  {
    Selection<HGDIOBJ> pen(m, GetStockObject(NULL_PEN));
    Ellipse(m, 0, 0, w + 1, h + 1);  // with the DC's own white brush
  }
  for (int x = 0; x < w; x++)
    if (GetPixel(m, x, 0) != RGB(0, 0, 0)) {
      tan->x = x;
      break;
    }
  for (int y = 0; y < h; y++)
    if (GetPixel(m, 0, y) != RGB(0, 0, 0)) {
      tan->y = y;
      break;
    }
}
