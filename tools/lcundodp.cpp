// LCUNDODP: the local undo eraser. Backspace makes it current for one
// stroke; under its box it puts back the picture as last written into the
// store, then the selected tool is current again.
#include "limnar.h"

static STROKE stroke;
static int boxW, boxH;

// The stored picture back on hdc inside the shape swept from o to n over
// the step's box. Only the part of the box that lies on the picture is read
// and written: rows and columns outside it have no stored pixels to give.
static BOOL RestoreStep(HDC hdc, POINT o, POINT n) {
  RECT r;
  EraserBox(o, n, boxW, boxH, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT view, part;
  SetRect(&view, -imageView.left, -imageView.top, imageWid - imageView.left,
          imageHgt - imageView.top);
  if (!IntersectRect(&part, &r, &view)) return TRUE;
  MemBitmap picDC(hdc, w, h, imagePlanes, imagePixels);
  MemBitmap shapeDC(hdc, w, h, 1, 1);
  if (!picDC || !shapeDC) return TRUE;  // silently nothing
  SweepMask(shapeDC, &r, o, n, boxW, boxH);

  int px = part.left - r.left, py = part.top - r.top;
  int pw = part.right - part.left, ph = part.bottom - part.top;
  PageIn(picDC, px, py, pw, ph, part.left + imageView.left, part.top + imageView.top, SRCCOPY);
  BitBlt(picDC, px, py, pw, ph, shapeDC, px, py, SRCAND);  // stored pixels in the shape
  BitBlt(hdc, part.left, part.top, pw, ph, shapeDC, px, py, ROP_DSNA);  // shape cleared
  BitBlt(hdc, part.left, part.top, pw, ph, picDC, px, py, SRCPAINT);    // and filled
  return TRUE;
}

static void StartStroke(HWND hwnd, POINT p, WPARAM wParam) {
  if (!OpenStroke(&stroke, hwnd, p)) return;
  EraserSize(&boxW, &boxH);
  SendMessage(hwnd, WM_MOUSEMOVE, wParam, MAKELPARAM(p.x, p.y));  // the first step, here
}

// The outline goes with the locked point.
static const STROKETOOL lcUndoTool = {StartStroke, RestoreStep, FALSE};

// Back to the tool of the toolbox, which takes over the cursor at once.
static void LeaveLcUndo(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  SendMessage(hwnd, PM_HIDECURSOR, 0, 0);
  DrawProc = dpArray[theTool];
  cursTool = theTool;
  CursorStat &= ~CSR_SETUP;
  DrawCursor = szLnCursor(theTool);
  LnSetCursor(DrawCursor);
  SendMessage(hwnd, PM_ENTER, wParam, lParam);
  SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
}

LRESULT LcUndoDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONUP:
      // A release without a stroke (the press came before Backspace) is not
      // the end of one.
      if (CloseStroke(&stroke, hwnd)) LeaveLcUndo(hwnd, wParam, lParam);
      break;
    case WM_RBUTTONDOWN:
      CloseStroke(&stroke, hwnd);
      LeaveLcUndo(hwnd, wParam, lParam);
      break;
    default: OutlineStroke(&stroke, &lcUndoTool, XS_LCUNDO, hwnd, message, wParam, lParam); break;
  }
  return 0;
}
