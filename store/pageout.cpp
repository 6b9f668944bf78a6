// PAGEOUT: copying rows of a DC into the picture's bands.
//
// As PageIn: each band's touched rows are loaded into the top of a bitmap in
// imageDC, the source rectangle is copied over them, and they go back into
// the block, which is then marked dirty.
#include "limnar.h"

int PageOut(int x, int y, int w, int h, HDC hdcSrc, int sx, int sy) {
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
    int band = y >= 0 ? y / bandHgt : -1;
    if (band < 0 || band >= imageBands) {
      result = 0;
      break;
    }
    int offset = y % bandHgt;
    int n = bandHgt - offset < h ? bandHgt - offset : h;
    if (n > rows) n = rows;
    VHANDLE hBand = imageBitmap[band];
    LPSTR bits = VirtualLock(hBand);
    if (!bits) {
      result = 0;
      break;
    }
    LPSTR first = bits + rowBytes * offset;
    SetBitmapBits(hbm, rowBytes * n, first);
    BitBlt(imageDC, x, 0, w, n, hdcSrc, sx, sy, SRCCOPY);
    GetBitmapBits(hbm, (LONG)(rowBytes * n), first);
    VirtualDirty(hBand, 1);
    VirtualUnlock(hBand);
    y += n;
    sy += n;
    h -= n;
  }
  if (imageBitmap) VirtualUnlock(hImageBitmap);
  imageBitmap = NULL;
  SelectObject(imageDC, old);
  DeleteObject(hbm);
  return result;
}
