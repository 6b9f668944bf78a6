// COLERADP: the colour eraser. Under its box, only the pixels that show the
// foreground pattern at their window position take the background pattern;
// everything else stays. A double click on its button does this for the
// whole view.
#include "limnar.h"

#define ROP_PDXN 0x00A50065UL  // NOT (pattern XOR destination)

static STROKE stroke;
static int boxW, boxH;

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

// The mask of the step from o to n over the box r of hdc: 1 exactly where a
// pixel under the swept shape matches the foreground pattern.
static void MatchMask(HDC hdc, HDC match, HDC shape, HBRUSH fore, const RECT* r, POINT o, POINT n) {
  int w = r->right - r->left, h = r->bottom - r->top;
  BitBlt(match, 0, 0, w, h, hdc, r->left, r->top, SRCCOPY);
  // The pattern as it lies on the window at the copy's place.
  SetBrushOrg(match, r->left & 7, r->top & 7);
  {
    Selection<HBRUSH> brush(match, fore);
    PatBlt(match, 0, 0, w, h, ROP_PDXN);
  }
  SweepMask(shape, r, o, n, boxW, boxH);
  BitBlt(shape, 0, 0, w, h, match, 0, 0, SRCAND);
}

// One step from o to n on the stroke's DC; FALSE when a pattern brush
// cannot be made (nothing is painted).
static BOOL EraseStep(HDC hdc, POINT o, POINT n) {
  RECT r;
  EraserBox(o, n, boxW, boxH, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  MemBitmap match(hdc, w, h, imagePlanes, imagePixels);
  MemBitmap shape(hdc, w, h, 1, 1);
  if (!match || !shape) return TRUE;  // silently nothing
  GdiObject<HBRUSH> fore(CREATECOMPATIBLEBWBRUSH(rgbColor[theForeg]));
  if (!fore) return FALSE;
  GdiObject<HBRUSH> back(CREATECOMPATIBLEBWBRUSH(rgbColor[theBackg]));
  if (!back) return FALSE;
  MatchMask(hdc, match, shape, fore, &r, o, n);
  BitBlt(hdc, r.left, r.top, w, h, shape, 0, 0, ROP_DSNA);
  Selection<HBRUSH> brush(hdc, back);
  BitBlt(hdc, r.left, r.top, w, h, shape, 0, 0, ROP_DPSAO);
  return TRUE;
}

static void StartStroke(HWND hwnd, POINT p, WPARAM wParam) {
  if (!OpenStroke(&stroke, hwnd, p)) return;
  EraserSize(&boxW, &boxH);
  SendMessage(hwnd, WM_MOUSEMOVE, wParam, MAKELPARAM(p.x, p.y));  // the first step, here
}

// The outline goes with the locked point.
static const STROKETOOL colEraTool = {StartStroke, EraseStep, FALSE};

// One step with a box one pixel larger than the client area, from its
// centre: the whole view. The paint window hears a press (the picture has
// changed) and a release (the gesture ends).
static void EraseAll(HWND hwnd, WPARAM wParam) {
  POINT o;
  o.x = paintWid >> 1;
  o.y = paintHgt >> 1;
  if (!OpenStroke(&stroke, hwnd, o)) return;
  boxW = paintWid + 1;
  boxH = paintHgt + 1;
  SendMessage(hwnd, WM_MOUSEMOVE, wParam, MAKELPARAM(o.x, o.y));
  SendMessage(hwnd, WM_LBUTTONDOWN, wParam, 0);
  SendMessage(hwnd, WM_LBUTTONUP, wParam, 0);
  SendMessage(hwnd, PM_HIDECURSOR, 0, 0);
}

LRESULT ColEraDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PM_ERASEALL)
    EraseAll(hwnd, wParam);
  else
    OutlineStroke(&stroke, &colEraTool, XS_COLERASE, hwnd, message, wParam, lParam);
  return 0;
}
