// FORMRGN: the masks of a free-form cut-out, built once per grab. monoDC
// says where the picture shows through (1) and comboDC holds the cut-out's
// pixels to paint in (0 elsewhere): for an opaque drag, or a black
// background, everything inside the outline; for a transparent one, the
// pixels inside that differ from the background.
#include "limnar.h"

// monoDC white, with the outline's inside black.
static void OutlineMask() {
  PatBlt(monoDC, 0, 0, pickWid, pickHgt + 1, WHITENESS);
  HGDIOBJ oldBrush = SelectObject(monoDC, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(monoDC, GetStockObject(NULL_PEN));
  SetWindowOrg(monoDC, pickRect.left, pickRect.top);
  Polygon(monoDC, polyPts, numPts);
  SetWindowOrg(monoDC, 0, 0);
  SelectObject(monoDC, oldPen);
  SelectObject(monoDC, oldBrush);
}

void FormRgn(int mode) {
  if (!monoDC || !tempDC || !comboDC || !pickDC) return;
  WaitCursor wait;
  COLORREF nb = GETNEARESTBWSOLID(rgbColor[theBackg]);
  int w = pickWid, h = pickHgt;
  OutlineMask();
  BitBlt(tempDC, 0, 0, w, h, pickDC, 0, 0, SRCCOPY);
  BitBlt(tempDC, 0, 0, w, h, monoDC, 0, 0, ROP_DSNA);  // the inside, black outside
  COLORREF old = SetBkColor(tempDC, nb);
  BitBlt(tempDC, 0, 0, w, h, monoDC, 0, 0, SRCPAINT);  // white outside
  BitBlt(monoDC, 0, 0, w, h, tempDC, 0, 0, SRCCOPY);
  SetBkColor(tempDC, old);
  if (nb == 0 || mode == 2) OutlineMask();
  BitBlt(comboDC, 0, 0, w, h, tempDC, 0, 0, SRCCOPY);
  BitBlt(comboDC, 0, 0, w, h, monoDC, 0, 0, ROP_DSNA);
}
