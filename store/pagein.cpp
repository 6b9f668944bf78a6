// PAGEIN: copying rows of the picture out of its bands into a DC.
//
// Each band's rows pass through a monochrome bitmap selected into imageDC:
// only the rows the rectangle touches are loaded (they go to the top of the
// bitmap), so a call costs what it copies, wherever the rows lie in a band.
#include "limnar.h"

int PageIn(HDC hdc, int x, int y, int w, int h, int sx, int sy, DWORD rop) {
  if (h <= 0) return 1;
  if (!imageDC || bandHgt < 1) return 0;
  DWORD rowBytes = (DWORD)imageByteWid * imagePlanes;
  int rows = h < bandHgt ? h : bandHgt;
  HBITMAP hbm = CreateBitmap(imageWid, rows, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  if (!hbm) return 0;
  HBITMAP old = SelectObject(imageDC, hbm);
  if (!old) {
    DeleteObject(hbm);
    return 0;
  }
  imageBitmap = (VHANDLE FAR*)VirtualLock(hImageBitmap);
  int result = imageBitmap != NULL;
  while (result && h > 0) {
    // Rows outside the bands (above the picture, or at and below the entry 0
    // that ends the table) cannot be read.
    int band = sy >= 0 ? sy / bandHgt : -1;
    if (band < 0 || band >= imageBands) {
      result = 0;
      break;
    }
    int offset = sy % bandHgt;
    int n = bandHgt - offset < h ? bandHgt - offset : h;
    if (n > rows) n = rows;
    VHANDLE hBand = imageBitmap[band];
    LPSTR bits = VirtualLock(hBand);
    if (!bits) {
      result = 0;
      break;
    }
    SetBitmapBits(hbm, rowBytes * n, bits + rowBytes * offset);
    BitBlt(hdc, x, y, w, n, imageDC, sx, 0, rop);
    VirtualUnlock(hBand);
    sy += n;
    y += n;
    h -= n;
  }
  if (imageBitmap) VirtualUnlock(hImageBitmap);
  imageBitmap = NULL;
  SelectObject(imageDC, old);
  DeleteObject(hbm);
  return result;
}
