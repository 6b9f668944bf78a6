// BANDCOPY: the band walk that PageIn and PageOut share.
//
// Each band's rows pass through a monochrome bitmap selected into imageDC:
// only the rows the rectangle touches are loaded (they go to the top of the
// bitmap), so a call costs what it copies, wherever the rows lie in a band.
// Towards the bands the DC's rectangle is copied over the loaded rows, which
// then go back into the block, marked dirty.
#include "limnar.h"

// The n rows of one band from its row offset through the band bitmap hbm,
// selected into imageDC.
static int CopyBand(VHANDLE hBand, HBITMAP hbm, int offset, int n, HDC hdc, int dx, int dy, int w,
                    int px, DWORD rop, BOOL toBands) {
  DWORD rowBytes = (DWORD)imageByteWid * imagePlanes;
  VirtualLocked bits(hBand);
  if (!bits) return 0;
  LPSTR first = bits.bytes() + rowBytes * offset;
  SetBitmapBits(hbm, rowBytes * n, first);
  if (toBands) {
    BitBlt(imageDC, px, 0, w, n, hdc, dx, dy, rop);
    GetBitmapBits(hbm, (LONG)(rowBytes * n), first);
    VirtualDirty(hBand, 1);
  } else {
    BitBlt(hdc, dx, dy, w, n, imageDC, px, 0, rop);
  }
  return 1;
}

int BandCopy(HDC hdc, int dx, int dy, int w, int h, int px, int py, DWORD rop, BOOL toBands) {
  if (h <= 0) return 1;
  if (!imageDC || bandHgt < 1) return 0;
  int rows = h < bandHgt ? h : bandHgt;
  GdiObject<HBITMAP> hbm(CreateBitmap(imageWid, rows, (BYTE)imagePlanes, (BYTE)imagePixels, NULL));
  if (!hbm) return 0;
  Selection<HBITMAP> selected(imageDC, hbm);
  if (!selected) return 0;
  VirtualLocked table(hImageBitmap);
  imageBitmap = table.as<VHANDLE>();
  int result = imageBitmap != NULL;
  while (result && h > 0) {
    // Rows outside the bands (above the picture, or at and below the entry 0
    // that ends the table) cannot be reached.
    int band = py >= 0 ? py / bandHgt : -1;
    if (band < 0 || band >= imageBands) {
      result = 0;
      break;
    }
    int offset = py % bandHgt;
    int n = bandHgt - offset < h ? bandHgt - offset : h;
    if (n > rows) n = rows;
    result = CopyBand(imageBitmap[band], hbm, offset, n, hdc, dx, dy, w, px, rop, toBands);
    py += n;
    dy += n;
    h -= n;
  }
  imageBitmap = NULL;
  return result;
}
