// TILTDP: Tilt, a mode of the Pick menu. A drag slides the bottom edge of a
// parallelogram sideways from the press point; the release stamps a copy of
// the cut-out sheared to it, each row moved by the edge's slope.
#include "limnar.h"

static HDC hdcTilt;     // the window DC of the drag
static POINT paral[4];  // top left, top right, bottom left, bottom right

static void EndDragDC(HWND hwnd) {
  if (hdcTilt) ReleaseDC(hwnd, hdcTilt);
  hdcTilt = HDC();
}

static void Cancel(HWND hwnd) {
  if (!drawing || !hdcTilt) return;
  drawing = 0;
  DotParal(hdcTilt, paral);
  EndDragDC(hwnd);
}

static void Start(HWND hwnd, POINT p) {
  if (drawing) return;
  hdcTilt = GetDC(hwnd);
  if (!hdcTilt) return;
  drawing = 1;
  paral[0] = p;
  paral[1] = POINT{p.x + pickWid - 1, p.y};
  paral[2] = POINT{p.x, p.y + pickHgt - 1};
  paral[3] = POINT{p.x + pickWid - 1, p.y + pickHgt - 1};
  DotParal(hdcTilt, paral);
}

static void Move(POINT p) {
  DotParal(hdcTilt, paral);
  paral[2].x = p.x;
  paral[3].x = p.x + pickWid - 1;
  DotParal(hdcTilt, paral);
}

static void Stamp(HWND hwnd) {
  drawing = 0;
  DotParal(hdcTilt, paral);
  int dx = paral[2].x - paral[0].x;
  BOOL freeForm = theTool == 0;
  if (freeForm) {
    DotPoly(hdcTilt, polyPts, numPts);
  } else {
    DotRect(hdcTilt, pickRect.left, pickRect.top, pickRect.right, pickRect.bottom);
  }
  if (clearFlag)
    BitBlt(hdcTilt, pickRect.left, pickRect.top, pickWid, pickHgt, saveDC, 0, 0, SRCCOPY);
  if (freeForm) {
    // tempDC: the inside of the outline, black outside.
    FormRgn(2);
    BitBlt(tempDC, 0, 0, pickWid, pickHgt, pickDC, 0, 0, SRCCOPY);
    BitBlt(tempDC, 0, 0, pickWid, pickHgt, monoDC, 0, 0, ROP_DSNA);
  }
  // Logical (0, 0) is the press point; the walk goes down the cut-out's
  // rows to the bottom edge, its last point included.
  SetWindowOrg(hdcTilt, -paral[0].x, -paral[0].y);
  LINEDDAPROC walk = lpTiltBlt ? lpTiltBlt : TILTBLT;
  LineDDA(0, 0, dx, pickHgt - 1, walk, (LPSTR)&hdcTilt);
  walk(dx, pickHgt - 1, (LPSTR)&hdcTilt);
  SetWindowOrg(hdcTilt, 0, 0);
  if (freeForm)
    DotPoly(hdcTilt, polyPts, numPts);
  else
    DotRect(hdcTilt, pickRect.left, pickRect.top, pickRect.right, pickRect.bottom);
  EndDragDC(hwnd);
}

LRESULT TiltDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: Start(hwnd, MAKEPOINT(lParam)); break;
    case WM_MOUSEMOVE:
      if (drawing && hdcTilt) Move(MAKEPOINT(lParam));
      break;
    case WM_LBUTTONUP:
      if (drawing && hdcTilt) Stamp(hwnd);
      break;
    case WM_RBUTTONDOWN: Cancel(hwnd); break;
    case PM_HIDECURSOR: HideCsr(hdcTilt, hwnd, XS_CROSS); break;
    case PM_TERMINATE:
      Cancel(hwnd);
      LeaveTransform(IDM_TILT);
      DrawProc(hwnd, message, wParam, lParam);  // the cut-out is dropped
      break;
    case PM_TILT:
      Cancel(hwnd);
      LeaveTransform(IDM_TILT);
      break;
    case PM_SHRINKGROW:
      Cancel(hwnd);
      LeaveTransform(IDM_TILT);
      EnterTransform(ShrGroDP, IDM_SHRINKGROW);
      break;
  }
  return 0;
}
