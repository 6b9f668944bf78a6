// AIRBRUDP: the airbrush. Each mouse message of a stroke sprays the
// foreground pattern through one fixed mask: the platform's dark-grey
// halftone clipped to an ellipse, scattered white dots on black.
#include "limnar.h"

static STROKE stroke;
static MEMBITMAP mask;  // the spray mask, while drawing is set
static int sprayW, sprayH;

// The spray mask; FALSE when it cannot be made (nothing kept).
static BOOL MakeMask(HDC hdc) {
  if (!MakeMemBitmap(&mask, hdc, sprayW, sprayH, 1, 1)) {
    FreeMemBitmap(&mask);
    return FALSE;
  }
  HDC hdcMask = mask.dc;
  PatBlt(hdcMask, 0, 0, sprayW, sprayH, BLACKNESS);
  Selection<HGDIOBJ> pen(hdcMask, GetStockObject(NULL_PEN));
  Selection<HGDIOBJ> brush(hdcMask, GetStockObject(DKGRAY_BRUSH));
  Ellipse(hdcMask, 0, 0, sprayW, sprayH);
  return TRUE;
}

static void StartStroke(HWND hwnd, POINT p) {
  if (!OpenStroke(&stroke, hwnd, p)) return;
  SpraySize(&sprayW, &sprayH);
  if (!MakeMask(stroke.hdc) || !StrokeBrush(&stroke, rgbColor[theForeg])) {
    FreeMemBitmap(&mask);
    CloseStroke(&stroke, hwnd);
    SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
    return;
  }
  SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));  // the first dab
}

static void Spray(POINT p, WPARAM wParam) {
  csrPt = p;
  LockAxis(&stroke.axisLock, wParam, stroke.prev, &p);
  int x = p.x - (sprayW >> 1), y = p.y - (sprayH >> 1);
  BitBlt(stroke.hdc, x, y, sprayW, sprayH, mask.dc, 0, 0, ROP_DSNA);
  BitBlt(stroke.hdc, x, y, sprayW, sprayH, mask.dc, 0, 0, ROP_DPSAO);
  stroke.prev = p;
}

static void EndStroke(HWND hwnd) {
  if (!drawing) return;
  FreeMemBitmap(&mask);
  CloseStroke(&stroke, hwnd);
}

LRESULT AirBruDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: StartStroke(hwnd, MAKEPOINT(lParam)); break;
    case WM_MOUSEMOVE:
      if (drawing) Spray(MAKEPOINT(lParam), wParam);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case PM_TERMINATE:  // whatever comes next finds the stroke ended
      EndStroke(hwnd);
      break;
  }
  return 0;
}
