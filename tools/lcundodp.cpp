// LCUNDODP: the local undo eraser. Backspace makes it current for one
// stroke; under its box it puts back the picture as last written into the
// store, then the selected tool is current again.
#include "limnar.h"

// The stroke (valid while drawing is set).
static HDC hdcStroke;
static POINT prevPt;
static int boxW, boxH;
static int axisLock;

// The stored picture back inside the shape swept from o to n over the box
// r. Only the part of the box that lies on the picture is read and
// written: rows and columns outside it have no stored pixels to give.
static void RestoreStep(POINT o, POINT n, const RECT* r) {
  int w = r->right - r->left, h = r->bottom - r->top;
  RECT view, part;
  SetRect(&view, -imageView.left, -imageView.top, imageWid - imageView.left,
          imageHgt - imageView.top);
  if (!IntersectRect(&part, r, &view)) return;
  MEMBITMAP pic = {}, shape = {};
  if (!MakeMemBitmap(&pic, hdcStroke, w, h, imagePlanes, imagePixels) ||
      !MakeMemBitmap(&shape, hdcStroke, w, h, 1, 1)) {
    FreeMemBitmap(&pic);
    FreeMemBitmap(&shape);
    return;  // silently nothing
  }
  HDC picDC = pic.dc, shapeDC = shape.dc;
  PatBlt(shapeDC, 0, 0, w, h, BLACKNESS);
  HGDIOBJ oldPen = SelectObject(shapeDC, GetStockObject(NULL_PEN));
  SetWindowOrg(shapeDC, r->left + (boxW >> 1), r->top + (boxH >> 1));
  PolyTo(shapeDC, o, n, boxW, boxH);  // with the DC's own white brush
  SetWindowOrg(shapeDC, 0, 0);
  SelectObject(shapeDC, oldPen);

  int px = part.left - r->left, py = part.top - r->top;
  int pw = part.right - part.left, ph = part.bottom - part.top;
  PageIn(picDC, px, py, pw, ph, part.left + imageView.left, part.top + imageView.top, SRCCOPY);
  BitBlt(picDC, px, py, pw, ph, shapeDC, px, py, SRCAND);              // stored pixels in the shape
  BitBlt(hdcStroke, part.left, part.top, pw, ph, shapeDC, px, py, ROP_DSNA);  // shape cleared
  BitBlt(hdcStroke, part.left, part.top, pw, ph, picDC, px, py, SRCPAINT);    // and filled
  FreeMemBitmap(&shape);
  FreeMemBitmap(&pic);
}

static void StrokeStep(POINT p, WPARAM wParam) {
  XorCsr(hdcStroke, csrPt.x, csrPt.y, XS_LCUNDO);
  LockAxis(&axisLock, wParam, prevPt, &p);
  RECT r;
  EraserBox(prevPt, p, boxW, boxH, &r);
  RestoreStep(prevPt, p, &r);
  csrPt = p;  // the outline goes with the locked point
  XorCsr(hdcStroke, csrPt.x, csrPt.y, XS_LCUNDO);
  prevPt = p;
}

static void StartStroke(HWND hwnd, POINT p, WPARAM wParam) {
  if (drawing) return;
  hdcStroke = GetDC(hwnd);
  if (!hdcStroke) return;
  drawing = 1;
  axisLock = AXIS_NONE;
  prevPt = p;
  EraserSize(&boxW, &boxH);
  SendMessage(hwnd, WM_MOUSEMOVE, wParam, MAKELPARAM(p.x, p.y));  // the first step, here
}

static BOOL EndStroke(HWND hwnd) {
  if (!drawing) return FALSE;
  drawing = 0;
  ReleaseDC(hwnd, hdcStroke);
  hdcStroke = HDC();
  return TRUE;
}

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
    case WM_LBUTTONDOWN:
      StartStroke(hwnd, MAKEPOINT(lParam), wParam);
      break;
    case WM_MOUSEMOVE:
      if (drawing)
        StrokeStep(MAKEPOINT(lParam), wParam);
      else
        MoveOutline(hwnd, MAKEPOINT(lParam), XS_LCUNDO);
      break;
    case WM_LBUTTONUP:
      // A release without a stroke (the press came before Backspace) is not
      // the end of one.
      if (EndStroke(hwnd)) LeaveLcUndo(hwnd, wParam, lParam);
      break;
    case WM_RBUTTONDOWN:
      EndStroke(hwnd);
      LeaveLcUndo(hwnd, wParam, lParam);
      break;
    case WM_PAINT:
      XorCsr(((const PAINTSTRUCT FAR*)lParam)->hdc, csrPt.x, csrPt.y, XS_LCUNDO);
      break;
    case PM_HIDECURSOR:
      HideOutline(hdcStroke, hwnd, XS_LCUNDO);
      break;
    case PM_TERMINATE:
      HideOutline(hdcStroke, hwnd, XS_LCUNDO);
      EndStroke(hwnd);  // whatever comes next finds the stroke ended
      break;
    case PM_ENTER:
      csrPt.x = csrPt.y = -1;
      SetCursorOff();
      break;
  }
  return 0;
}
