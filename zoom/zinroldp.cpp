// ZINROLDP: the paint roller while zoomed in. The area of like pixels of
// the inset that the clicked cell belongs to takes the foreground pattern,
// through a one-bit mask of the part with a black border (so that the fill
// stops at the part's edges), and the cells are drawn again from the inset.
#include "limnar.h"

static const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);

// The mask of the area around the cell (cx, cy) of the part in maskDC, at
// (1, 1) within a black border: 1 exactly on the area.
static void FillMask(HDC hdc, HDC maskDC, int w, int h, int cx, int cy) {
  // The inset's pixels of the clicked colour become 1, all others 0.
  SetBkColor(hdc, GetPixel(hdc, viewOrg.x + cx, viewOrg.y + cy));
  BitBlt(maskDC, 1, 1, w, h, hdc, viewOrg.x, viewOrg.y, SRCCOPY);
  PatBlt(maskDC, 0, 0, w + 2, 1, BLACKNESS);
  PatBlt(maskDC, 0, h + 1, w + 2, 1, BLACKNESS);
  PatBlt(maskDC, 0, 0, 1, h + 2, BLACKNESS);
  PatBlt(maskDC, w + 1, 0, 1, h + 2, BLACKNESS);
  // The area goes to 0; XOR with the copy leaves just the area.
  HGDIOBJ oldBrush = SelectObject(maskDC, GetStockObject(BLACK_BRUSH));
  FloodFill(maskDC, 1 + cx, 1 + cy, black);
  SelectObject(maskDC, oldBrush);
  BitBlt(maskDC, 1, 1, w, h, hdc, viewOrg.x, viewOrg.y, SRCINVERT);
}

// The pattern lies on the picture as the normal view's roller lays it.
static void PaintMask(HDC hdc, HDC maskDC, HBRUSH hbr, int w, int h) {
  SetBkColor(hdc, white);  // the mask's 1s are white on the window
  BitBlt(hdc, viewOrg.x, viewOrg.y, w, h, maskDC, 1, 1, ROP_DSNA);
  DWORD oldOrg = SetBrushOrg(hdc, ((viewOrg.x - zoomView.left) % 8 + 8) % 8,
                             ((viewOrg.y - zoomView.top) % 8 + 8) % 8);
  UnrealizeObject(hbr);
  HBRUSH oldBrush = SelectObject(hdc, hbr);
  BitBlt(hdc, viewOrg.x, viewOrg.y, w, h, maskDC, 1, 1, ROP_DPSAO);
  SelectObject(hdc, oldBrush);
  SetBrushOrg(hdc, LOWORD(oldOrg), HIWORD(oldOrg));
}

// The fill of the cell (cx, cy): 0, or the message of what could not be
// had (nothing is changed then).
static int Roll(HWND hwnd, int cx, int cy) {
  int w = ZoomPartWid(), h = ZoomPartHgt();
  WaitCursor wait;
  WindowDC hdc(hwnd);
  if (!hdc) return IDS_NODC;
  MemoryDC maskDC(hdc), partDC(hdc);
  if (!maskDC || !partDC) return IDS_NODC;
  GdiObject<HBRUSH> hbr(CREATECOMPATIBLEBWBRUSH(rgbColor[theForeg]));
  if (!hbr) return IDS_NOBRUSH;
  GdiObject<HBITMAP> maskBM(CreateBitmap(w + 2, h + 2, 1, 1, NULL));
  GdiObject<HBITMAP> partBM(maskBM ? CreateBitmap(zoomWid, zoomHgt, 1, 1, NULL) : HBITMAP());
  Selection<HBITMAP> mask(maskDC, maskBM), part(partDC, partBM);
  if (!mask || !part) return IDS_NOTOOLMEMORY;

  COLORREF oldBk = GetBkColor(hdc);
  FillMask(hdc, maskDC, w, h, cx, cy);
  PaintMask(hdc, maskDC, hbr, w, h);
  SetBkColor(hdc, oldBk);
  // The filled inset, magnified.
  BitBlt(partDC, 0, 0, w, h, hdc, viewOrg.x, viewOrg.y, SRCCOPY);
  ZoomDraw(hdc, partDC, partBM);
  updateFlag = 1;
  return 0;
}

void ZoomInRollerDP(HWND hwnd, POINT pt) {
  int z = zoomAmount;
  int cx = pt.x / z, cy = pt.y / z;
  if (pt.x < 0 || pt.y < 0 || cx >= ZoomPartWid() || cy >= ZoomPartHgt()) return;  // no pixel
  // The inset hides the cells under it: a click there points at none.
  if (pt.x < viewExt.x && pt.y < viewExt.y) return;
  if (int failure = Roll(hwnd, cx, cy)) {
    SimpleMessage(failure, NULL, MB_ICONEXCLAMATION);
    return;
  }
  DrawCursor = szLnCursor(6);
  LnSetCursor(DrawCursor);
}
