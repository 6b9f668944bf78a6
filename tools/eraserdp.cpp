// ERASERDP: the eraser, a box centred on the mouse that paints the
// background pattern. Each step fills the hexagon that the box sweeps from
// the previous point to the new one.
#include "limnar.h"

// The stroke (valid while drawing is set).
static HDC hdcStroke;
static HBRUSH hbrStroke;
static HGDIOBJ oldBrush, oldPen;
static POINT prevPt;
static int boxW, boxH;
static int axisLock;

void EraserBox(POINT o, POINT n, int w, int h, RECT* r) {
  r->left = min(o.x, n.x) - (w >> 1);
  r->top = min(o.y, n.y) - (h >> 1);
  r->right = max(o.x, n.x) + (w >> 1);
  r->bottom = max(o.y, n.y) + (h >> 1);
}

static void StartStroke(HWND hwnd, POINT p, WPARAM wParam) {
  if (drawing) return;
  hdcStroke = GetDC(hwnd);
  if (!hdcStroke) return;
  drawing = 1;
  axisLock = AXIS_NONE;
  prevPt = p;
  EraserSize(&boxW, &boxH);
  hbrStroke = CREATECOMPATIBLEBWBRUSH(rgbColor[theBackg]);
  if (!hbrStroke) {
    drawing = 0;
    ReleaseDC(hwnd, hdcStroke);
    hdcStroke = HDC();
    SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
    return;
  }
  oldBrush = SelectObject(hdcStroke, hbrStroke);
  oldPen = SelectObject(hdcStroke, GetStockObject(NULL_PEN));
  SendMessage(hwnd, WM_MOUSEMOVE, wParam, MAKELPARAM(p.x, p.y));  // the first step, here
}

static void StrokeStep(POINT p, WPARAM wParam) {
  XorCsr(hdcStroke, csrPt.x, csrPt.y, XS_ERASER);
  csrPt = p;  // the outline follows the mouse, off the locked axis
  LockAxis(&axisLock, wParam, prevPt, &p);
  // Boxes drawn with their top left at a point come out centred on it.
  SetWindowOrg(hdcStroke, boxW >> 1, boxH >> 1);
  PolyTo(hdcStroke, prevPt, p, boxW, boxH);
  SetWindowOrg(hdcStroke, 0, 0);
  prevPt = p;
  XorCsr(hdcStroke, csrPt.x, csrPt.y, XS_ERASER);
}

static void EndStroke(HWND hwnd) {
  if (!drawing) return;
  drawing = 0;
  SelectObject(hdcStroke, oldPen);
  SelectObject(hdcStroke, oldBrush);
  ReleaseDC(hwnd, hdcStroke);
  DeleteObject(hbrStroke);
  hdcStroke = HDC();
  hbrStroke = HBRUSH();
}

LRESULT EraserDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      StartStroke(hwnd, MAKEPOINT(lParam), wParam);
      break;
    case WM_MOUSEMOVE:
      if (drawing)
        StrokeStep(MAKEPOINT(lParam), wParam);
      else
        MoveOutline(hwnd, MAKEPOINT(lParam), XS_ERASER);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
      EndStroke(hwnd);
      break;
    case WM_PAINT:
      XorCsr(((const PAINTSTRUCT FAR*)lParam)->hdc, csrPt.x, csrPt.y, XS_ERASER);
      break;
    case PM_HIDECURSOR:
      HideOutline(hdcStroke, hwnd, XS_ERASER);
      break;
    case PM_TERMINATE:
      HideOutline(hdcStroke, hwnd, XS_ERASER);
      EndStroke(hwnd);  // whatever comes next finds the stroke ended
      break;
    case PM_ENTER:
      csrPt.x = csrPt.y = -1;
      SetCursorOff();
      break;
  }
  return 0;
}
