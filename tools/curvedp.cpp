// CURVEDP: the curve in three drags. The first lays a straight line, the
// second bends it with a first control point, the third adds a second one;
// the third release paints it. Between the drags the preview stays on the
// screen and the window DC stays open. The control points live in polyPts:
// start, (first control point, (second control point,)) end.
#include "limnar.h"

static BOOL building;  // a curve is under construction
static HDC hdcCurve;

static void Preview() {
  if (numPts < 3)
    Polyline(hdcCurve, polyPts, 2);
  else
    CURVE(hdcCurve, polyPts, numPts);
}

static void CurvePress(HWND hwnd, POINT p) {
  if (!building) {
    hdcCurve = GetDC(hwnd);
    if (!hdcCurve) return;
    building = TRUE;
    drawing = 1;
    polyPts[0] = polyPts[1] = p;
    numPts = 2;
    SelectObject(hdcCurve, GetStockObject(WHITE_PEN));
    SetROP2(hdcCurve, R2_XORPEN);
    return;
  }
  drawing = 1;
  if (numPts >= 4) return;
  Preview();
  // The new control point goes in before the end point.
  polyPts[numPts] = polyPts[numPts - 1];
  polyPts[numPts - 1] = p;
  numPts++;
  Preview();
}

static void CurveMove(POINT p) {
  Preview();
  polyPts[numPts < 3 ? 1 : numPts - 2] = p;
  Preview();
}

// The four control points in the foreground pattern, through a mask with a
// margin of the pen's half width.
static void PaintCurve(HWND hwnd) {
  int s = theSize;
  RECT r;
  PolyBox(polyPts, 4, &r);
  int left = r.left - s, top = r.top - s;
  int w = r.right - r.left + 2 * s, h = r.bottom - r.top + 2 * s;
  OUTLINEMASK mask;
  if (BeginOutline(&mask, hdcCurve, w, h)) {
    SetWindowOrg(mask.dc, left, top);  // the points as they are
    CURVE(mask.dc, polyPts, 4);
    SetWindowOrg(mask.dc, 0, 0);
  }
  BOOL ok = EndOutline(&mask, hdcCurve, left, top, rgbColor[theForeg], FALSE);
  ReleaseDC(hwnd, hdcCurve);
  hdcCurve = HDC();
  if (!ok) SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);  // the curve stays black
}

static void CurveRelease(HWND hwnd) {
  drawing = 0;
  if (!building || numPts != 4) return;  // the next press goes on with it
  Preview();
  building = FALSE;
  PaintCurve(hwnd);
}

static void CancelCurve(HWND hwnd) {
  if (!building) return;
  drawing = 0;
  building = FALSE;
  Preview();
  ReleaseDC(hwnd, hdcCurve);
  hdcCurve = HDC();
}

LRESULT CurveDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  switch (message) {
    case WM_LBUTTONDOWN: CurvePress(hwnd, MAKEPOINT(lParam)); break;
    case WM_MOUSEMOVE:
      if (building && drawing) CurveMove(MAKEPOINT(lParam));
      break;
    case WM_LBUTTONUP: CurveRelease(hwnd); break;
    case WM_RBUTTONDOWN:
    case PM_TERMINATE: CancelCurve(hwnd); break;
  }
  return 0;
}
