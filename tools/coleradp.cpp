// COLERADP: the colour eraser. Under its box, only the pixels that show the
// foreground pattern at their window position take the background pattern;
// everything else stays. A double click on its button does this for the
// whole view.
#include "limnar.h"

#define ROP_PDXN 0x00A50065UL  // NOT (pattern XOR destination)

// The stroke (valid while drawing is set).
static HDC hdcStroke;
static POINT prevPt;
static int boxW, boxH;
static int axisLock;

BOOL MakeMemBitmap(MEMBITMAP* m, HDC hdc, int w, int h, int planes, int bits) {
  m->dc = CreateCompatibleDC(hdc);
  m->bm = CreateBitmap(w, h, (BYTE)planes, (BYTE)bits, NULL);
  m->old = m->dc && m->bm ? SelectObject(m->dc, m->bm) : HBITMAP();
  return m->old ? TRUE : FALSE;
}

void FreeMemBitmap(MEMBITMAP* m) {
  if (m->old) SelectObject(m->dc, m->old);
  if (m->dc) DeleteDC(m->dc);
  if (m->bm) DeleteObject(m->bm);
  m->dc = HDC();
  m->bm = m->old = HBITMAP();
}

// The mask of the step from o to n over the box r: 1 exactly where a pixel
// under the swept shape matches the foreground pattern.
static void MatchMask(MEMBITMAP* match, MEMBITMAP* shape, HBRUSH fore, const RECT* r, POINT o,
                      POINT n) {
  int w = r->right - r->left, h = r->bottom - r->top;
  BitBlt(match->dc, 0, 0, w, h, hdcStroke, r->left, r->top, SRCCOPY);
  // The pattern as it lies on the window at the copy's place.
  SetBrushOrg(match->dc, r->left & 7, r->top & 7);
  HBRUSH oldBrush = SelectObject(match->dc, fore);
  PatBlt(match->dc, 0, 0, w, h, ROP_PDXN);
  SelectObject(match->dc, oldBrush);

  PatBlt(shape->dc, 0, 0, w, h, BLACKNESS);
  SetWindowOrg(shape->dc, r->left + (boxW >> 1), r->top + (boxH >> 1));
  HGDIOBJ oldPen = SelectObject(shape->dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldShapeBrush = SelectObject(shape->dc, GetStockObject(WHITE_BRUSH));
  PolyTo(shape->dc, o, n, boxW, boxH);
  SelectObject(shape->dc, oldShapeBrush);
  SelectObject(shape->dc, oldPen);
  SetWindowOrg(shape->dc, 0, 0);
  BitBlt(shape->dc, 0, 0, w, h, match->dc, 0, 0, SRCAND);
}

// One step from o to n; FALSE when a pattern brush cannot be made (nothing
// is painted).
static BOOL EraseStep(POINT o, POINT n) {
  RECT r;
  EraserBox(o, n, boxW, boxH, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  MEMBITMAP match = {}, shape = {};
  if (!MakeMemBitmap(&match, hdcStroke, w, h, imagePlanes, imagePixels) ||
      !MakeMemBitmap(&shape, hdcStroke, w, h, 1, 1)) {
    FreeMemBitmap(&match);
    FreeMemBitmap(&shape);
    return TRUE;  // silently nothing
  }
  HBRUSH fore = CREATECOMPATIBLEBWBRUSH(rgbColor[theForeg]);
  HBRUSH back = fore ? CREATECOMPATIBLEBWBRUSH(rgbColor[theBackg]) : HBRUSH();
  if (back) {
    MatchMask(&match, &shape, fore, &r, o, n);
    BitBlt(hdcStroke, r.left, r.top, w, h, shape.dc, 0, 0, ROP_DSNA);
    HBRUSH oldBrush = SelectObject(hdcStroke, back);
    BitBlt(hdcStroke, r.left, r.top, w, h, shape.dc, 0, 0, ROP_DPSAO);
    SelectObject(hdcStroke, oldBrush);
  }
  FreeMemBitmap(&match);
  FreeMemBitmap(&shape);
  if (fore) DeleteObject(fore);
  if (back) DeleteObject(back);
  return back ? TRUE : FALSE;
}

static void StrokeStep(POINT p, WPARAM wParam) {
  XorCsr(hdcStroke, csrPt.x, csrPt.y, XS_COLERASE);
  csrPt.x = csrPt.y = -1;
  LockAxis(&axisLock, wParam, prevPt, &p);
  BOOL ok = EraseStep(prevPt, p);
  prevPt = p;
  csrPt = p;  // the outline goes with the locked point
  XorCsr(hdcStroke, csrPt.x, csrPt.y, XS_COLERASE);
  if (!ok) SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);  // the stroke goes on
}

static BOOL BeginStroke(HWND hwnd, POINT p) {
  hdcStroke = GetDC(hwnd);
  if (!hdcStroke) return FALSE;
  drawing = 1;
  axisLock = AXIS_NONE;
  prevPt = p;
  return TRUE;
}

static void StartStroke(HWND hwnd, POINT p, WPARAM wParam) {
  if (drawing || !BeginStroke(hwnd, p)) return;
  EraserSize(&boxW, &boxH);
  SendMessage(hwnd, WM_MOUSEMOVE, wParam, MAKELPARAM(p.x, p.y));  // the first step, here
}

static void EndStroke(HWND hwnd) {
  if (!drawing) return;
  drawing = 0;
  ReleaseDC(hwnd, hdcStroke);
  hdcStroke = HDC();
}

// One step with a box one pixel larger than the client area, from its
// centre: the whole view. The paint window hears a press (the picture has
// changed) and a release (the gesture ends).
static void EraseAll(HWND hwnd, WPARAM wParam) {
  POINT o;
  o.x = paintWid >> 1;
  o.y = paintHgt >> 1;
  if (drawing || !BeginStroke(hwnd, o)) return;
  boxW = paintWid + 1;
  boxH = paintHgt + 1;
  SendMessage(hwnd, WM_MOUSEMOVE, wParam, MAKELPARAM(o.x, o.y));
  SendMessage(hwnd, WM_LBUTTONDOWN, wParam, 0);
  SendMessage(hwnd, WM_LBUTTONUP, wParam, 0);
  SendMessage(hwnd, PM_HIDECURSOR, 0, 0);
}

LRESULT ColEraDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      StartStroke(hwnd, MAKEPOINT(lParam), wParam);
      break;
    case WM_MOUSEMOVE:
      if (drawing)
        StrokeStep(MAKEPOINT(lParam), wParam);
      else
        MoveOutline(hwnd, MAKEPOINT(lParam), XS_COLERASE);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
      EndStroke(hwnd);
      break;
    case WM_PAINT:
      XorCsr(((const PAINTSTRUCT FAR*)lParam)->hdc, csrPt.x, csrPt.y, XS_COLERASE);
      break;
    case PM_HIDECURSOR:
      HideOutline(hdcStroke, hwnd, XS_COLERASE);
      break;
    case PM_TERMINATE:
      HideOutline(hdcStroke, hwnd, XS_COLERASE);
      EndStroke(hwnd);  // whatever comes next finds the stroke ended
      break;
    case PM_ENTER:
      csrPt.x = csrPt.y = -1;
      SetCursorOff();
      break;
    case PM_ERASEALL:
      EraseAll(hwnd, wParam);
      break;
  }
  return 0;
}
