// RECTDP: the empty and the filled box, and the drag that the box, the
// rounded box and the oval share: an XOR rubber band while the left button
// is held, the figure on release. An empty figure is an outline in the
// foreground pattern; a filled one an interior in the foreground pattern,
// framed in the background pattern when the line size is above 0.
#include <math.h>

#include "limnar.h"

void SquareCorner(POINT a, POINT* b) {
  int dx = b->x - a.x, dy = b->y - a.y;
  double along = dy < 0 ? -abs(dx) : abs(dx);   // |dx| with the sign of dy
  double across = dx < 0 ? -abs(dy) : abs(dy);  // |dy| with the sign of dx
  if (abs(dx) > abs(dy))
    b->x = a.x + (int)floor(across / vertDotsMM * horzDotsMM + 0.5);
  else
    b->y = a.y + (int)floor(along / horzDotsMM * vertDotsMM + 0.5);
}

static void StartDrag(SHAPEDRAG* drag, const SHAPEFIGURE* fig, HWND hwnd, POINT p) {
  if (drawing) return;
  drag->hdc = GetDC(hwnd);
  if (!drag->hdc) return;
  drawing = 1;
  drag->a = drag->b = p;
  SelectObject(drag->hdc, GetStockObject(WHITE_PEN));
  SelectObject(drag->hdc, GetStockObject(NULL_BRUSH));
  SetROP2(drag->hdc, R2_XORPEN);
  // The rubber band of no size (the box's one pixel), so that the first
  // move takes away what is there and a cancel leaves nothing behind.
  fig->figure(drag->hdc, drag->a, drag->b);
}

static void MoveDrag(SHAPEDRAG* drag, const SHAPEFIGURE* fig, POINT p, WPARAM wParam) {
  fig->figure(drag->hdc, drag->a, drag->b);
  drag->b = p;
  if (wParam & MK_SHIFT) SquareCorner(drag->a, &drag->b);
  fig->figure(drag->hdc, drag->a, drag->b);
}

static void EndDrag(SHAPEDRAG* drag, HWND hwnd) {
  ReleaseDC(hwnd, drag->hdc);
  drag->hdc = HDC();
}

// The interior in the foreground pattern. FALSE when the brush cannot be
// made.
static BOOL FillFigure(SHAPEDRAG* drag, const SHAPEFIGURE* fig) {
  GdiObject<HBRUSH> hbr(CREATECOMPATIBLEBWBRUSH(rgbColor[theForeg]));
  if (!hbr) return FALSE;
  Selection<HBRUSH> brush(drag->hdc, hbr);
  Selection<HGDIOBJ> pen(drag->hdc, GetStockObject(NULL_PEN));
  int oldRop = SetROP2(drag->hdc, R2_COPYPEN);
  fig->figure(drag->hdc, drag->a, drag->b);
  SetROP2(drag->hdc, oldRop);
  return TRUE;
}

// The outline through a mask, in the foreground pattern (empty figures) or
// the background pattern (the frame of filled ones). FALSE when the pattern
// brush cannot be made (the outline stays black); a mask that cannot be
// made leaves the outline out.
static BOOL OutlineFigure(SHAPEDRAG* drag, const SHAPEFIGURE* fig, BOOL filled) {
  int s = theSize, w, h;
  int left = min(drag->a.x, drag->b.x) - s, top = min(drag->a.y, drag->b.y) - s;
  fig->maskSize(drag->a, drag->b, s, &w, &h);
  OUTLINEMASK mask;
  if (BeginOutline(&mask, drag->hdc, w, h)) fig->outline(mask.dc, drag->a, drag->b, s, w, h);
  return EndOutline(&mask, drag->hdc, left, top, rgbColor[filled ? theBackg : theForeg], FALSE);
}

static void PaintFigure(SHAPEDRAG* drag, const SHAPEFIGURE* fig, HWND hwnd) {
  BOOL filled = theTool & 1;  // 11, 13 and 15
  BOOL ok = TRUE;
  if (filled) ok = FillFigure(drag, fig);
  if (ok && (!filled || theSize > 0)) ok = OutlineFigure(drag, fig, filled);
  EndDrag(drag, hwnd);
  if (!ok) SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
}

void ShapeDrag(SHAPEDRAG* drag, const SHAPEFIGURE* fig, HWND hwnd, UINT message, WPARAM wParam,
               LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: StartDrag(drag, fig, hwnd, MAKEPOINT(lParam)); break;
    case WM_MOUSEMOVE:
      if (drawing) MoveDrag(drag, fig, MAKEPOINT(lParam), wParam);
      break;
    case WM_RBUTTONDOWN:
    case PM_TERMINATE:  // nothing is painted
      if (drawing) {
        drawing = 0;
        fig->figure(drag->hdc, drag->a, drag->b);
        EndDrag(drag, hwnd);
      }
      break;
    case WM_LBUTTONUP:
      if (drawing) {
        drawing = 0;
        fig->figure(drag->hdc, drag->a, drag->b);
        PaintFigure(drag, fig, hwnd);
      }
      break;
  }
}

// --- The box -----------------------------------------------------------------

static void BoxFigure(HDC hdc, POINT a, POINT b) { TrueRect(hdc, a, b); }

// The box includes both corners: one pixel more than the distance.
static void BoxMaskSize(POINT a, POINT b, int s, int* w, int* h) {
  *w = abs(b.x - a.x) + 2 * s + 1;
  *h = abs(b.y - a.y) + 2 * s + 1;
}

static void BoxOutline(HDC hdc, POINT, POINT, int s, int w, int h) {
  Rectangle(hdc, s, s, w - s, h - s);
}

static const SHAPEFIGURE boxFigure = {BoxFigure, BoxMaskSize, BoxOutline};
static SHAPEDRAG boxDrag;

LRESULT RectDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ShapeDrag(&boxDrag, &boxFigure, hwnd, message, wParam, lParam);
  return 0;
}
