// CLEARIMG: filling the whole picture with the background pattern.
#include "limnar.h"

// Strips of 16 rows keep the 8-row pattern aligned from one strip to the next.
#define CLEAR_ROWS 16

int ClearImg() {
  MemoryDC hdc(imageDC);
  GdiObject<HBITMAP> hbm(
      CreateBitmap(imageWid, CLEAR_ROWS, (BYTE)imagePlanes, (BYTE)imagePixels, NULL));
  GdiObject<HBRUSH> hbr(CreateSolidBrush(rgbColor[theBackg]));
  if (!hdc || !hbm || !hbr) return 0;
  Selection<HBITMAP> bitmap(hdc, hbm);
  Selection<HBRUSH> brush(hdc, hbr);
  if (!bitmap || !brush || !PatBlt(hdc, 0, 0, imageWid, CLEAR_ROWS, PATCOPY)) return 0;
  for (int y = 0; y < imageHgt; y += CLEAR_ROWS) {
    int rows = imageHgt - y < CLEAR_ROWS ? imageHgt - y : CLEAR_ROWS;
    if (!PageOut(0, y, imageWid, rows, hdc, 0, 0)) return 0;
  }
  return 1;
}
