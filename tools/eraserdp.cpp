// ERASERDP: the eraser, a box centred on the mouse that paints the
// background pattern. Each step fills the hexagon that the box sweeps from
// the previous point to the new one.
#include "limnar.h"

static STROKE stroke;
static int boxW, boxH;

void EraserBox(POINT o, POINT n, int w, int h, RECT* r) {
  r->left = min(o.x, n.x) - (w >> 1);
  r->top = min(o.y, n.y) - (h >> 1);
  r->right = max(o.x, n.x) + (w >> 1);
  r->bottom = max(o.y, n.y) + (h >> 1);
}

void SweepMask(HDC hdcMask, const RECT* r, POINT o, POINT n, int w, int h) {
  PatBlt(hdcMask, 0, 0, r->right - r->left, r->bottom - r->top, BLACKNESS);
  Selection<HGDIOBJ> pen(hdcMask, GetStockObject(NULL_PEN));
  Selection<HGDIOBJ> brush(hdcMask, GetStockObject(WHITE_BRUSH));
  SetWindowOrg(hdcMask, r->left + (w >> 1), r->top + (h >> 1));
  PolyTo(hdcMask, o, n, w, h);
  SetWindowOrg(hdcMask, 0, 0);
}

static void StartStroke(HWND hwnd, POINT p, WPARAM wParam) {
  if (!OpenStroke(&stroke, hwnd, p)) return;
  EraserSize(&boxW, &boxH);
  if (!StrokeBrush(&stroke, rgbColor[theBackg])) {
    CloseStroke(&stroke, hwnd);
    SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
    return;
  }
  SendMessage(hwnd, WM_MOUSEMOVE, wParam, MAKELPARAM(p.x, p.y));  // the first step, here
}

static BOOL EraseStep(HDC hdc, POINT o, POINT n) {
  // Boxes drawn with their top left at a point come out centred on it.
  SetWindowOrg(hdc, boxW >> 1, boxH >> 1);
  PolyTo(hdc, o, n, boxW, boxH);
  SetWindowOrg(hdc, 0, 0);
  return TRUE;
}

// The outline follows the mouse, off the locked axis.
static const STROKETOOL eraserTool = {StartStroke, EraseStep, TRUE};

LRESULT EraserDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  OutlineStroke(&stroke, &eraserTool, XS_ERASER, hwnd, message, wParam, lParam);
  return 0;
}
