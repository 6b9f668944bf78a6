// GETTANPT: where an ellipse in a w x h box first touches the box's top row
// and left column. The circle brush joins two dabs along those flat runs.
#include "limnar.h"

void GetTanPt(int w, int h, POINT* tan) {
  tan->x = w;
  tan->y = h;
  HDC hdc = CreateCompatibleDC(HDC());
  HBITMAP hbm = CreateBitmap(w, h, 1, 1, NULL);
  HBITMAP old = hdc && hbm ? SelectObject(hdc, hbm) : HBITMAP();
  if (old) {
    PatBlt(hdc, 0, 0, w, h, BLACKNESS);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    Ellipse(hdc, 0, 0, w + 1, h + 1);  // with the DC's own white brush
    SelectObject(hdc, oldPen);
    for (int x = 0; x < w; x++)
      if (GetPixel(hdc, x, 0) != RGB(0, 0, 0)) {
        tan->x = x;
        break;
      }
    for (int y = 0; y < h; y++)
      if (GetPixel(hdc, 0, y) != RGB(0, 0, 0)) {
        tan->y = y;
        break;
      }
    SelectObject(hdc, old);
  }
  if (hdc) DeleteDC(hdc);
  if (hbm) DeleteObject(hbm);
}
