// CLEARIMG: filling the whole picture with the background pattern.
#include "limnar.h"

// Strips of 16 rows keep the 8-row pattern aligned from one strip to the next.
#define CLEAR_ROWS 16

int ClearImg() {
  HDC hdc = CreateCompatibleDC(imageDC);
  HBITMAP hbm = CreateBitmap(imageWid, CLEAR_ROWS, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  HBRUSH hbr = CreateSolidBrush(rgbColor[theBackg]);
  HBITMAP oldBitmap = 0;
  HBRUSH oldBrush = 0;
  int result = 0;
  if (hdc && hbm && hbr) {
    oldBitmap = SelectObject(hdc, hbm);
    oldBrush = SelectObject(hdc, hbr);
    if (oldBitmap && oldBrush && PatBlt(hdc, 0, 0, imageWid, CLEAR_ROWS, PATCOPY)) {
      result = 1;
      for (int y = 0; y < imageHgt && result; y += CLEAR_ROWS) {
        int rows = imageHgt - y < CLEAR_ROWS ? imageHgt - y : CLEAR_ROWS;
        result = PageOut(0, y, imageWid, rows, hdc, 0, 0);
      }
    }
  }
  if (hdc) {
    if (oldBrush) SelectObject(hdc, oldBrush);
    if (oldBitmap) SelectObject(hdc, oldBitmap);
    DeleteDC(hdc);
  }
  if (hbm) DeleteObject(hbm);
  if (hbr) DeleteObject(hbr);
  return result;
}
