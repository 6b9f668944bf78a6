// ROLLERDP: the paint roller. The area of like pixels around the click, as
// far as the view shows it, takes the foreground pattern. The fill happens
// in a one-bit mask of the client area with a black border, so that it
// stops at the window's edges.
#include "limnar.h"

static const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);

// The mask of the area around p in maskDC, (cw + 2) x (ch + 2) with the
// client area at (1, 1): 1 exactly on the area.
static void FillMask(HDC hdc, HDC maskDC, int cw, int ch, POINT p, COLORREF colour) {
  // Pixels of the clicked colour become 1, all others 0.
  SetBkColor(hdc, colour);
  BitBlt(maskDC, 1, 1, cw, ch, hdc, 0, 0, SRCCOPY);
  PatBlt(maskDC, 0, 0, cw + 2, 1, BLACKNESS);
  PatBlt(maskDC, 0, ch + 1, cw + 2, 1, BLACKNESS);
  PatBlt(maskDC, 0, 0, 1, ch + 2, BLACKNESS);
  PatBlt(maskDC, cw + 1, 0, 1, ch + 2, BLACKNESS);
  // The area around p goes to 0; XOR with the copy leaves just the area.
  {
    Selection<HGDIOBJ> brush(maskDC, GetStockObject(BLACK_BRUSH));
    FloodFill(maskDC, p.x + 1, p.y + 1, black);
  }
  BitBlt(maskDC, 1, 1, cw, ch, hdc, 0, 0, SRCINVERT);
}

// The area around p in the foreground pattern. 0, or the message that says
// what could not be made.
static int RollOn(HWND hwnd, POINT p) {
  WindowDC hdc(hwnd);
  if (!hdc) return IDS_NODC;
  MemoryDC maskDC(hdc);
  if (!maskDC) return IDS_NODC;
  GdiObject<HBRUSH> hbr(CREATECOMPATIBLEBWBRUSH(rgbColor[theForeg]));
  if (!hbr) return IDS_NOBRUSH;
  RECT rc;
  GetClientRect(hwnd, &rc);
  int cw = rc.right - rc.left, ch = rc.bottom - rc.top;
  GdiObject<HBITMAP> hbm(CreateBitmap(cw + 2, ch + 2, 1, 1, NULL));
  Selection<HBITMAP> mask(maskDC, hbm);
  if (!mask) return IDS_NOTOOLMEMORY;

  COLORREF colour = GetPixel(hdc, p.x, p.y);
  if (colour == CLR_INVALID) return 0;  // a point outside the view has no area
  COLORREF oldBk = GetBkColor(hdc);
  FillMask(hdc, maskDC, cw, ch, p, colour);
  SetBkColor(hdc, white);  // the mask's 1s are white on the window
  BitBlt(hdc, 0, 0, cw, ch, maskDC, 1, 1, ROP_DSNA);
  {
    Selection<HBRUSH> brush(hdc, hbr);
    BitBlt(hdc, 0, 0, cw, ch, maskDC, 1, 1, ROP_DPSAO);
  }
  SetBkColor(hdc, oldBk);
  return 0;
}

static void Roll(HWND hwnd, POINT p) {
  int failure;
  {
    WaitCursor wait;
    failure = RollOn(hwnd, p);
  }
  if (failure) SimpleMessage(failure, NULL, MB_ICONEXCLAMATION);
}

LRESULT RollerDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  if (message == WM_LBUTTONDOWN) Roll(hwnd, MAKEPOINT(lParam));
  return 0;
}
