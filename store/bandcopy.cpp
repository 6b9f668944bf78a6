// BANDCOPY: the band walk that PageIn and PageOut share.
//
// Each band's rows pass through the band bitmap, a monochrome bitmap of a
// band's size kept selected into imageDC while the picture lives: only the
// rows the rectangle touches are loaded (they go to the top of the bitmap),
// so a call costs what it copies, wherever the rows lie in a band. Towards
// the bands the DC's rectangle is copied over the loaded rows, which then go
// back into the block, marked dirty. The
// file strip's rows, when they have the picture's layout, go between its
// bitmap and the block directly.
#include <string.h>

#include "limnar.h"

// The band bitmap and the DC it is selected into (the bitmap that was there
// before is put back when it goes).
static HBITMAP bandBitmap, bandOld;
static HDC bandDC;
// The band table's handles, copied at the first copy of a picture so that
// a call costs no lock of the table: the table changes only with the
// picture, and FreeBandCopy forgets them.
static HANDLE hBandHandles;
static VHANDLE FAR* bandHandles;
static int bandHandleCount;

void FreeBandCopy() {
  if (bandBitmap) {
    if (bandDC) SelectObject(bandDC, bandOld);
    DeleteObject(bandBitmap);
    bandBitmap = 0;
    bandOld = 0;
    bandDC = 0;
  }
  if (hBandHandles) {
    GlobalUnlock(hBandHandles);
    GlobalFree(hBandHandles);
    hBandHandles = 0;
    bandHandles = NULL;
    bandHandleCount = 0;
  }
}

// The handles of the picture's bands; NULL when the table cannot be read.
static VHANDLE FAR* BandHandles() {
  if (bandHandles && bandHandleCount == imageBands) return bandHandles;
  if (hBandHandles) {
    GlobalUnlock(hBandHandles);
    GlobalFree(hBandHandles);
    hBandHandles = 0;
    bandHandles = NULL;
  }
  VirtualLocked table(hImageBitmap);
  if (!table) return NULL;
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE, (DWORD)(imageBands + 1) * sizeof(VHANDLE));
  VHANDLE FAR* copy = h ? (VHANDLE FAR*)GlobalLock(h) : NULL;
  if (!copy) {
    if (h) GlobalFree(h);
    return NULL;
  }
  memcpy(copy, table.bytes(), (size_t)imageBands * sizeof(VHANDLE));
  hBandHandles = h;
  bandHandles = copy;
  bandHandleCount = imageBands;
  return copy;
}

// The band bitmap of the picture, made at the first copy; 0 when it cannot
// be had.
static HBITMAP BandBitmap() {
  if (bandBitmap && bandDC == imageDC) return bandBitmap;
  FreeBandCopy();
  HBITMAP hbm = CreateBitmap(imageWid, bandHgt, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  if (!hbm) return 0;
  HBITMAP old = SelectObject(imageDC, hbm);
  if (!old) {
    DeleteObject(hbm);
    return 0;
  }
  bandBitmap = hbm;
  bandOld = old;
  bandDC = imageDC;
  return hbm;
}

// Whether hdc is the file strip with the picture's row layout, and the
// rectangle its first n rows whole, which hold no bits beyond the width:
// those rows can go between the strip's bitmap and a band as they are.
static BOOL StripRows(HDC hdc, int dx, int dy, int w, int n, int px, DWORD rop) {
  if (hdc != fileDC || !fileBitmap || dx != 0 || dy != 0 || px != 0 || rop != SRCCOPY ||
      w != imageWid || imagePlanes != 1 || (long)imageByteWid * 8 != (long)imageWid * imagePixels)
    return FALSE;
  BITMAP bm;
  if (!GetObject(fileBitmap, sizeof(bm), &bm)) return FALSE;
  return bm.bmWidth == imageWid && bm.bmWidthBytes == imageByteWid && bm.bmPlanes == 1 &&
         bm.bmBitsPixel == imagePixels && bm.bmHeight >= n;
}

// The n rows of one band from its row offset, through the band bitmap.
static int CopyBand(VHANDLE hBand, HBITMAP hbm, int offset, int n, HDC hdc, int dx, int dy, int w,
                    int px, DWORD rop, BOOL toBands) {
  DWORD rowBytes = (DWORD)imageByteWid * imagePlanes;
  VirtualLocked bits(hBand);
  if (!bits) return 0;
  LPSTR first = bits.bytes() + rowBytes * offset;
  const DWORD bytes = rowBytes * n;
  if (StripRows(hdc, dx, dy, w, n, px, rop)) {
    if (toBands) {
      GetBitmapBits(fileBitmap, (LONG)bytes, first);
      VirtualDirty(hBand, 1);
    } else {
      SetBitmapBits(fileBitmap, bytes, first);
    }
    return 1;
  }
  if (toBands) {
    // Loaded even for whole rows: the DC may not have all of them.
    SetBitmapBits(hbm, bytes, first);
    BitBlt(imageDC, px, 0, w, n, hdc, dx, dy, rop);
    GetBitmapBits(hbm, (LONG)bytes, first);
    VirtualDirty(hBand, 1);
  } else {
    SetBitmapBits(hbm, bytes, first);
    BitBlt(hdc, dx, dy, w, n, imageDC, px, 0, rop);
  }
  return 1;
}

int BandCopy(HDC hdc, int dx, int dy, int w, int h, int px, int py, DWORD rop, BOOL toBands) {
  if (h <= 0) return 1;
  if (!imageDC || bandHgt < 1) return 0;
  HBITMAP hbm = BandBitmap();
  if (!hbm) return 0;
  const VHANDLE FAR* bands = BandHandles();
  int result = bands != NULL;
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
    result = CopyBand(bands[band], hbm, offset, n, hdc, dx, dy, w, px, rop, toBands);
    py += n;
    dy += n;
    h -= n;
  }
  return result;
}
