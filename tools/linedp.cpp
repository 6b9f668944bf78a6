// LINEDP: the line. A rubber band follows the mouse while the button is
// held; the release paints the line in the foreground pattern through a
// mask, with a pen 2 * theSize wide.
#include "limnar.h"

// The drag (valid while drawing is set).
static HDC hdcLine;
static POINT startPt, endPt;

// With Shift the end goes horizontal, vertical or diagonal: each coordinate
// takes the 45-degree candidate's value once the mouse is past the halfway
// point towards it, and the start's otherwise.
static int SnapCoord(int s, int c, int p) {
  if (c < s) {
    int m = s - ((s - c) >> 1);
    return m >= p ? c : s;
  }
  int m = c - ((c - s) >> 1);
  return m >= p ? s : c;
}

void SnapLine(POINT s, POINT p, POINT* e) {
  int dx = abs(p.x - s.x), dy = abs(p.y - s.y);
  POINT c;
  if (dx > dy) {
    c.x = p.x;
    c.y = p.y < s.y ? s.y - dx : s.y + dx;
  } else {
    c.x = p.x < s.x ? s.x - dy : s.x + dy;
    c.y = p.y;
  }
  e->x = SnapCoord(s.x, c.x, p.x);
  e->y = SnapCoord(s.y, c.y, p.y);
}

BOOL MaskPattern(HDC hdc, int x, int y, int w, int h, HDC hdcMask, int sx, int sy, COLORREF rgb,
                 BOOL align) {
  DWORD oldOrg = 0;
  if (align) oldOrg = SetBrushOrg(hdc, imageView.left & 7, imageView.top & 7);
  GdiObject<HBRUSH> hbr(CREATECOMPATIBLEBWBRUSH(rgb));
  if (hbr) {
    if (align) UnrealizeObject(HBRUSH(hbr));
    Selection<HBRUSH> brush(hdc, hbr);
    BitBlt(hdc, x, y, w, h, hdcMask, sx, sy, ROP_DPSAO);
  }
  if (align) SetBrushOrg(hdc, LOWORD(oldOrg), HIWORD(oldOrg));
  return hbr ? TRUE : FALSE;
}

BOOL BeginOutline(OUTLINEMASK* m, HDC hdc, int w, int h) {
  m->w = w;
  m->h = h;
  m->dc = CreateCompatibleDC(hdc);
  m->bm = CreateBitmap(w, h, 1, 1, NULL);
  m->pen = CreatePen(PS_SOLID, PenWidth(), RGB(255, 255, 255));
  m->oldBm = m->dc && m->bm && m->pen ? SelectObject(m->dc, m->bm) : HBITMAP();
  if (!m->oldBm) return FALSE;
  PatBlt(m->dc, 0, 0, w, h, BLACKNESS);
  m->oldPen = SelectObject(m->dc, m->pen);
  m->oldBrush = SelectObject(m->dc, GetStockObject(NULL_BRUSH));
  return TRUE;
}

BOOL EndOutline(OUTLINEMASK* m, HDC hdc, int x, int y, COLORREF rgb, BOOL align) {
  BOOL ok = TRUE;
  if (m->oldBm) {
    SelectObject(m->dc, m->oldBrush);
    SelectObject(m->dc, m->oldPen);
    BitBlt(hdc, x, y, m->w, m->h, m->dc, 0, 0, ROP_DSNA);
    ok = MaskPattern(hdc, x, y, m->w, m->h, m->dc, 0, 0, rgb, align);
    SelectObject(m->dc, m->oldBm);
  }
  if (m->dc) DeleteDC(m->dc);
  if (m->bm) DeleteObject(m->bm);
  if (m->pen) DeleteObject(m->pen);
  return ok;
}

static void Rubber(HDC hdc) {
  MoveTo(hdc, startPt.x, startPt.y);
  LineTo(hdc, endPt.x, endPt.y);
}

// The line from startPt to endPt, through a mask with a margin of the pen's
// half width.
static void PaintLine(HWND hwnd) {
  int s = theSize;
  int left = min(startPt.x, endPt.x) - s, top = min(startPt.y, endPt.y) - s;
  int w = max(abs(endPt.x - startPt.x) + 1, 1) + 2 * s;
  int h = max(abs(endPt.y - startPt.y) + 1, 1) + 2 * s;
  OUTLINEMASK mask;
  if (BeginOutline(&mask, hdcLine, w, h)) {
    MoveTo(mask.dc, startPt.x - left, startPt.y - top);
    LineTo(mask.dc, endPt.x - left, endPt.y - top);
    // LineTo leaves the end pixel out; the one-pixel line keeps it.
    if (s == 0) SetPixel(mask.dc, endPt.x - left, endPt.y - top, RGB(255, 255, 255));
  }
  BOOL ok = EndOutline(&mask, hdcLine, left, top, rgbColor[theForeg], TRUE);
  ReleaseDC(hwnd, hdcLine);
  hdcLine = HDC();
  if (!ok) SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);  // the line stays black
}

static void StartLine(HWND hwnd, POINT p) {
  if (drawing) return;
  hdcLine = GetDC(hwnd);
  if (!hdcLine) return;
  drawing = 1;
  startPt = endPt = p;
  SelectObject(hdcLine, GetStockObject(WHITE_PEN));
  SetROP2(hdcLine, R2_XORPEN);
}

static void MoveLine(POINT p, WPARAM wParam) {
  Rubber(hdcLine);
  if (wParam & MK_SHIFT)
    SnapLine(startPt, p, &endPt);
  else
    endPt = p;
  Rubber(hdcLine);
}

// The right button, and a terminate during the drag: nothing is painted.
static void CancelLine(HWND hwnd) {
  drawing = 0;
  Rubber(hdcLine);
  ReleaseDC(hwnd, hdcLine);
  hdcLine = HDC();
}

LRESULT LineDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: StartLine(hwnd, MAKEPOINT(lParam)); break;
    case WM_MOUSEMOVE:
      if (drawing) MoveLine(MAKEPOINT(lParam), wParam);
      break;
    case WM_RBUTTONDOWN:
    case PM_TERMINATE:
      if (drawing) CancelLine(hwnd);
      break;
    case WM_LBUTTONUP:
      if (drawing) {
        drawing = 0;
        Rubber(hdcLine);
        PaintLine(hwnd);
      }
      break;
  }
  return 0;
}
