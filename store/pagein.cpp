// PAGEIN: copying rows of the picture out of its bands into a DC, band by
// band (BandCopy).
#include "limnar.h"

int PageIn(HDC hdc, int x, int y, int w, int h, int sx, int sy, DWORD rop) {
  return BandCopy(hdc, x, y, w, h, sx, sy, rop, FALSE);
}
