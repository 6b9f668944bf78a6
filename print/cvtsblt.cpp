// CVTSBLT: picture rows from the band store onto the printer, one band of
// the picture at a time, so that the whole picture is never in memory;
// pixels are converted colour by colour when the printer's differ from
// the picture's.
#include <math.h>

#include "limnar.h"

// The colours a source DC can hold (as its background colour keeps them),
// found once.
static COLORREF irgbtable[256];
static int irgblength;
static int irgbBuilt;

static void BuildColorTable(HDC src) {
  COLORREF saved = GetBkColor(src);
  irgblength = 0;
  for (int r = 0; r <= 255; r += 15)
    for (int g = 0; g <= 255; g += 15)
      for (int b = 0; b <= 255; b += 15) {
        COLORREF kept = SetBkColor(src, RGB(r, g, b));
        if (irgblength && irgbtable[irgblength - 1] == kept) continue;
        int known = 0;
        for (int i = 0; i < irgblength && !known; i++) known = irgbtable[i] == kept;
        if (!known && irgblength < 256) irgbtable[irgblength++] = kept;
      }
  SetBkColor(src, saved);
  irgbBuilt = 1;
}

// A colour as a two-colour printer should show it: a grey of its
// brightness, lightened at the dark end.
static COLORREF GreyFor(COLORREF c) {
  long l = 30L * GetRValue(c) + 59L * GetGValue(c) + 11L * GetBValue(c);  // 0..25500
  long v = l < 12750 ? 2 * l - l * l / 25500 : (l - 12750) / 2 + 19125;
  int g = (int)min(v / 100, 255L);
  return RGB(g, g, g);
}

int CvtSBlt(HDC hdc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, HDC m1,
            HDC m2) {
  int planes = GetDeviceCaps(hdc, PLANES), bits = GetDeviceCaps(hdc, BITSPIXEL);
  if ((planes == imagePlanes && bits == imagePixels) || planes * bits == 24)
    if (StretchBlt(hdc, x, y, w, h, src, sx, sy, sw, sh, SRCCOPY)) return 0;
  if (!irgbBuilt) BuildColorTable(src);

  HBITMAP maskBM = CreateBitmap(w, h, 1, 1, NULL);
  if (!maskBM) return 1;
  HBITMAP colorBM = CreateCompatibleBitmap(hdc, w, h);
  if (!colorBM) {
    DeleteObject(maskBM);
    return 4;
  }
  HBITMAP oldMask = SelectObject(m2, maskBM);
  HBITMAP oldColor = SelectObject(m1, colorBM);
  SelectObject(m1, GetStockObject(BLACK_BRUSH));
  SelectObject(m1, GetStockObject(NULL_PEN));
  SetROP2(m1, R2_COPYPEN);
  SetBkMode(m1, OPAQUE);
  SetWindowOrg(m1, 0, 0);
  SetViewportOrg(m1, 0, 0);
  BitBlt(m1, 0, 0, w, h, m1, 0, 0, SRCINVERT);  // all 0

  COLORREF saved = GetBkColor(src);
  int twoColours = GetDeviceCaps(hdc, NUMCOLORS) == 2;
  for (int i = 0; i < irgblength; i++) {
    COLORREF c = irgbtable[i];
    SetBkColor(src, c);
    StretchBlt(m2, 0, 0, w, h, src, sx, sy, sw, sh, SRCCOPY);  // 1 where the source is c
    HBRUSH brush = CreateSolidBrush(twoColours ? GreyFor(c) : c);
    if (!brush) continue;
    SelectObject(m1, brush);
    BitBlt(m1, 0, 0, w, h, m2, 0, 0, 0x00EA02E9L);  // D | (P & S)
    SelectObject(m1, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
  BitBlt(hdc, x, y, w, h, m1, 0, 0, SRCCOPY);
  SetBkColor(src, saved);
  SelectObject(m2, oldMask);
  SelectObject(m1, oldColor);
  DeleteObject(maskBM);
  DeleteObject(colorBM);
  return 0;
}

// The page row that picture row t of the part (counted from its top)
// starts on: every piece's rows are placed from where the rows before it
// ended, so no rounding error grows from band to band.
static int PageRowOf(double t, double sy, int rows) {
  int k = (int)floor(t / sy + 0.5);
  return k < 0 ? 0 : k > rows ? rows : k;
}

int PrtStrBltIn(HDC hdc, HDC m1, HDC m2, LPRECT dstPart, LPRECT srcPart, int direct, double sy) {
  SetStretchBltMode(hdc, COLORONCOLOR);
  HBITMAP band = CreateBitmap(imageWid, bandHgt, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  HDC mem = band ? CreateCompatibleDC(hdc) : HDC();
  imageBitmap = mem ? (VHANDLE FAR*)VirtualLock(hImageBitmap) : NULL;
  if (!imageBitmap) {
    if (mem) DeleteDC(mem);
    if (band) DeleteObject(band);
    return 0;
  }
  HBITMAP old = SelectObject(mem, band);
  const DWORD bandBytes = (DWORD)imageByteWid * imagePlanes * bandHgt;
  const int srcW = srcPart->right - srcPart->left, dstW = dstPart->right - dstPart->left;
  const int srcRows = srcPart->bottom - srcPart->top, dstRows = dstPart->bottom - dstPart->top;
  int srcY = srcPart->top, dstY = dstPart->top, r = srcRows, d = dstRows;
  while (r > 0 && d > 0) {
    const int b = srcY / bandHgt, y0 = srcY % bandHgt;
    const int n = max(min(bandHgt - y0, r), 1);
    // The last piece takes all the page rows that are left.
    const int done = srcRows - r;
    const int k = n == r ? d : min(PageRowOf(done + n, sy, dstRows) - (dstRows - d), d);
    if (k > 0 && b < imageBands) {
      VHANDLE hBand = imageBitmap[b];
      LPSTR bits = VirtualLock(hBand);
      if (bits) {  // else the bitmap keeps what it held
        SetBitmapBits(band, min(bandBytes, VirtualSize(hBand)), bits);
        VirtualUnlock(hBand);
      }
      if (direct ||
          CvtSBlt(hdc, dstPart->left, dstY, dstW, k, mem, srcPart->left, y0, srcW, n, m1, m2))
        StretchBlt(hdc, dstPart->left, dstY, dstW, k, mem, srcPart->left, y0, srcW, n, SRCCOPY);
    }
    srcY += n;
    dstY += max(k, 0);
    r -= n;
    d -= max(k, 0);
  }
  VirtualUnlock(hImageBitmap);
  imageBitmap = NULL;
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(band);
  return 1;
}
