// STRBLTIN: the picture scaled vertically into a column of a DC, one band
// at a time (the zoomed-out view).
#include <math.h>

#include "limnar.h"

int StrBltIn(HDC hdc, int dx, int dy, int dw, int dhmax, int sx, int sy, int sw, int sh, int oy,
             double f) {
  if (bandHgt < 1) return 0;  // no picture
  MemoryDC mdc(hdc);
  GdiObject<HBITMAP> hbm;
  if (mdc) hbm.Reset(CreateBitmap(sw, bandHgt, (BYTE)imagePlanes, (BYTE)imagePixels, NULL));
  Selection<HBITMAP> selected(mdc, hbm);
  if (!selected) {
    LimnarOkError(IDS_NOIMAGEMEMORY, MB_ICONHAND);
    return 0;
  }
  int result = 1;
  int y = sy, rows = sh, t = dy;
  while (rows > 0) {
    int band = y / bandHgt;
    int n = bandHgt - y % bandHgt < rows ? bandHgt - y % bandHgt : rows;
    int g = (int)floor((y + n) * f + 0.5) - (int)floor(y * f + 0.05);
    if (g > dhmax) g = dhmax;
    if (n < 1) n = 1;
    if (g < 1) g = 1;
    PageIn(mdc, 0, 0, sw, n, sx, y, SRCCOPY);
    if (!StretchBlt(hdc, dx, t, dw, g, mdc, 0, 0, sw, n, SRCCOPY)) {
      result = 0;
      break;
    }
    y += n;
    // The next band's top lands where the scale puts it.
    t = oy + (int)floor((double)(band + 1) * bandHgt * f + 0.5);
    rows -= n;
  }
  if (!result) LimnarOkError(IDS_NOTENOUGHMEM, MB_ICONHAND);
  return result;
}
