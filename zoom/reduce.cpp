// REDUCE: the zoom-out view's picture. The whole picture fitted into the
// view, centred, with a black frame, painted from the store a strip at a
// time: each WM_PAINT paints one strip and leaves the rest to the next, so
// that the message loop runs in between and a large picture never holds
// the program up. The marked rectangle M is drawn over it in XOR.
#include "limnar.h"

// M is on the screen. A repaint paints the picture and then M over it
// again, so that drawing M twice always takes it away.
static int markShown;
// zoomOutRect is this view's.
static int laidOut;
// The last strip could not be painted (the user is told once).
static int stripFailed;

// A strip reads at most this many bytes of picture rows, and at least one
// window row's; input that waits ends it sooner.
#define STRIP_BYTES (256L * 1024)

void ZoomOutStart() { markShown = laidOut = stripFailed = 0; }

// --- Layout and conversions -------------------------------------------------------

static int ShownWid() { return zoomOutRect.right - zoomOutRect.left; }
static int ShownHgt() { return zoomOutRect.bottom - zoomOutRect.top; }

int ZoomOutLayout(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int W = rc.right, H = rc.bottom, w, h, left, top;
  if (imageWid < 1 || imageHgt < 1 || W < 1 || H < 1) {
    SetRectEmpty(&zoomOutRect);
    return 0;
  }
  int was = laidOut;
  if ((double)W / imageWid > (double)H / imageHgt) {
    h = H;
    w = (int)(H * (double)imageWid / imageHgt + 0.5);
    top = 0;
    left = (W - w) >> 1;
  } else {
    w = W;
    h = (int)(W * (double)imageHgt / imageWid + 0.5);
    left = 0;
    top = (H - h) >> 1;
  }
  // A picture far wider than high (or the reverse) still gets a pixel.
  w = max(w, 1);
  h = max(h, 1);
  SetRect(&zoomOutRect, left, top, left + w, top + h);
  zoomOutScaleX = (double)imageWid / w;
  zoomOutScaleY = (double)imageHgt / h;
  laidOut = 1;
  return was;
}

int PictureX(int x) {
  return ShownWid() > 0 ? (int)((long long)(x - zoomOutRect.left) * imageWid / ShownWid()) : 0;
}

int PictureY(int y) {
  return ShownHgt() > 0 ? (int)((long long)(y - zoomOutRect.top) * imageHgt / ShownHgt()) : 0;
}

POINT ZoomOutToPicture(POINT pt) {
  POINT p;
  p.x = max(0, min(PictureX(pt.x), imageWid));
  p.y = max(0, min(PictureY(pt.y), imageHgt));
  return p;
}

void ZoomOutRectToPicture(const RECT* window, RECT* picture) {
  POINT a = {window->left, window->top}, b = {window->right, window->bottom};
  a = ZoomOutToPicture(a);
  b = ZoomOutToPicture(b);
  SetRect(picture, a.x, a.y, b.x, b.y);
}

// --- The marked rectangle ------------------------------------------------------------

void MarkRect(RECT* r) {
  r->left = min(markStart.x, markEnd.x);
  r->right = max(markStart.x, markEnd.x);
  r->top = min(markStart.y, markEnd.y);
  r->bottom = max(markStart.y, markEnd.y);
}

// M in XOR: the stock white pen, no brush.
static void XorMark(HDC hdc) {
  RECT m;
  MarkRect(&m);
  int saved = SaveDC(hdc);
  SetROP2(hdc, R2_XORPEN);
  SelectObject(hdc, GetStockObject(WHITE_PEN));
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, m.left, m.top, m.right, m.bottom);
  RestoreDC(hdc, saved);
}

void ShowMark(HWND hwnd, BOOL show) {
  if (markShown == (show ? 1 : 0)) return;
  WindowDC hdc(hwnd);
  if (hdc) XorMark(hdc);
  markShown = show ? 1 : 0;
}

// --- Strips ----------------------------------------------------------------------------

// acc AND row, n bytes: a pixel stays white only where both are white.
static void AndRow(BYTE* acc, const BYTE* row, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    memcpy(&a, acc + i, 8);
    memcpy(&b, row + i, 8);
    a &= b;
    memcpy(acc + i, &a, 8);
  }
  for (; i < n; i++) acc[i] &= row[i];
}

// The picture rows [y0, y1) combined into acc, straight from the bands.
// 0 when a band cannot be had.
static int CombineRows(const VHANDLE FAR* table, int y0, int y1, BYTE* acc) {
  DWORD rowBytes = (DWORD)imageByteWid;
  for (int y = y0; y < y1;) {
    int band = y / bandHgt;
    LPSTR bits = band < imageBands ? VirtualLock(table[band]) : NULL;
    if (!bits) return 0;
    for (int end = min(y1, (band + 1) * bandHgt); y < end; y++) {
      const BYTE* row = (const BYTE*)bits + rowBytes * (DWORD)(y % bandHgt);
      if (y == y0)
        memcpy(acc, row, rowBytes);
      else
        AndRow(acc, row, (int)rowBytes);
    }
    VirtualUnlock(table[band]);
  }
  return 1;
}

// Whether bits a..b-1 of a row are all set (white).
static BOOL AllWhite(const BYTE* row, int a, int b) {
  BYTE head = (BYTE)(0xFF >> (a & 7)), tail = (BYTE)(0xFF << (7 - ((b - 1) & 7)));
  if (a >> 3 == (b - 1) >> 3) return (row[a >> 3] & (head & tail)) == (head & tail);
  if ((row[a >> 3] & head) != head || (row[(b - 1) >> 3] & tail) != tail) return FALSE;
  for (int i = (a >> 3) + 1; i < (b - 1) >> 3; i++)
    if (row[i] != 0xFF) return FALSE;
  return TRUE;
}

// One strip of a picture shown smaller than it is (or at its size): the
// window rows from r's top, each from every picture row it stands for, a
// window pixel black when any of the picture pixels it stands for is, so
// that thin lines show. The window rows painted, or 0 when the bands or the
// bitmaps could not be had.
static int ReduceStrip(HDC hdc, const RECT* r) {
  int n = r->right - r->left, maxRows = r->bottom - r->top;
  int outBytes = (n + 15) / 16 * 2;
  GlobalBlock mem(GMEM_MOVEABLE, (DWORD)(n + 1) * sizeof(int) + (DWORD)imageByteWid + 8 +
                                     (DWORD)outBytes * maxRows);
  if (!mem) return 0;
  int* cols = mem.as<int>();
  BYTE* acc = mem.bytes() + (DWORD)(n + 1) * sizeof(int);
  BYTE* out = acc + imageByteWid + 8;
  for (int i = 0; i <= n; i++) cols[i] = min(PictureX(r->left + i), imageWid);
  memset(out, 0, (size_t)outBytes * maxRows);

  VHANDLE FAR* table = (VHANDLE FAR*)VirtualLock(hImageBitmap);
  if (!table) return 0;
  int k = 0;
  long read = 0;
  while (k < maxRows && (k == 0 || (read < STRIP_BYTES && !GetInputState()))) {
    int y0 = PictureY(r->top + k), y1 = min(max(PictureY(r->top + k + 1), y0 + 1), imageHgt);
    if (y0 < y1) {
      if (!CombineRows(table, y0, y1, acc)) break;
      read += (long)(y1 - y0) * imageByteWid;
    } else {
      memset(acc, 0xFF, (size_t)imageByteWid);
    }
    BYTE* dst = out + (DWORD)outBytes * k;
    for (int i = 0; i < n; i++)
      if (cols[i] >= cols[i + 1] || AllWhite(acc, cols[i], cols[i + 1]))
        dst[i >> 3] |= (BYTE)(0x80 >> (i & 7));
    k++;
  }
  VirtualUnlock(hImageBitmap);
  if (!k) return 0;

  GdiObject<HBITMAP> strip(CreateBitmap(n, k, 1, 1, out));
  MemoryDC mdc(hdc);
  Selection<HBITMAP> selected(mdc, strip);
  if (!strip || !selected) return 0;
  BitBlt(hdc, r->left, r->top, n, k, mdc, 0, 0, SRCCOPY);
  return k;
}

// One strip of a picture shown larger than it is: as many window rows as a
// band's rows give, the rows paged in and stretched.
static int StretchStrip(HDC hdc, const RECT* r) {
  int k = max(
      1, min((int)((long long)max(bandHgt, 1) * ShownHgt() / imageHgt), (int)(r->bottom - r->top)));
  int y0 = PictureY(r->top), y1 = min(max(PictureY(r->top + k), y0 + 1), imageHgt);
  int x0 = PictureX(r->left), x1 = min(max(PictureX(r->right), x0 + 1), imageWid);
  if (y0 >= y1 || x0 >= x1) return k;
  int sw = x1 - x0, sh = y1 - y0;
  MemoryDC mdc(hdc);
  GdiObject<HBITMAP> rows(mdc ? CreateBitmap(sw, sh, (BYTE)imagePlanes, (BYTE)imagePixels, NULL)
                              : HBITMAP());
  Selection<HBITMAP> selected(mdc, rows);
  if (!rows || !selected) return 0;
  // Rows that cannot be paged in show what the bitmap holds: a strip that
  // is not all there is still better than none.
  PageIn(mdc, 0, 0, sw, sh, x0, y0, SRCCOPY);
  return StretchBlt(hdc, r->left, r->top, r->right - r->left, k, mdc, 0, 0, sw, sh, SRCCOPY) ? k
                                                                                             : 0;
}

static int PaintStrip(HDC hdc, const RECT* r) {
  BOOL reduced = ShownWid() <= imageWid && ShownHgt() <= imageHgt;
  return reduced && imagePlanes == 1 && imagePixels == 1 ? ReduceStrip(hdc, r)
                                                         : StretchStrip(hdc, r);
}

void ZoomOutPaint(HWND hwnd) {
  WaitCursor wait;
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  ZoomOutLayout(hwnd);
  RECT r = ps.rcPaint;
  r.right++;
  r.bottom++;
  int painted = 0;
  if (IntersectRect(&r, &r, &zoomOutRect)) {
    painted = PaintStrip(ps.hdc, &r);
    if (!painted && !stripFailed) LimnarOkError(IDS_NOIMAGEMEMORY, MB_ICONHAND);
    stripFailed = !painted;
  }
  HGDIOBJ oldBrush = SelectObject(ps.hdc, GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = SelectObject(ps.hdc, GetStockObject(BLACK_PEN));
  Rectangle(ps.hdc, zoomOutRect.left, zoomOutRect.top, zoomOutRect.right, zoomOutRect.bottom);
  SelectObject(ps.hdc, oldPen);
  SelectObject(ps.hdc, oldBrush);
  if (markShown) XorMark(ps.hdc);
  EndPaint(hwnd, &ps);
  // The rest waits for the next WM_PAINT.
  if (painted && r.top + painted < r.bottom) {
    r.top += painted;
    InvalidateRect(hwnd, &r, FALSE);
  }
}
