// TILTBLT: one point of the tilt's line walk. Row y of the cut-out goes to
// (x, y) of the drag's window DC: the rectangle's row as it is, the
// free-form one through its mask.
#include "limnar.h"

void TILTBLT(int x, int y, LPSTR data) {
  HDC hdc = *(HDC*)data;
  if (theTool != 0) {
    BitBlt(hdc, x, y, pickWid, 1, pickDC, 0, y, SRCCOPY);
  } else {
    BitBlt(hdc, x, y, pickWid, 1, monoDC, 0, y, SRCAND);
    BitBlt(hdc, x, y, pickWid, 1, tempDC, 0, y, SRCPAINT);
  }
}
