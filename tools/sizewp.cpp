// SIZEWP: the line-size window, a wedge with eleven ticks and a marker at
// the current size.
#include <math.h>

#include "limnar.h"

#define SIZE_TOP 3  // the first tick's y

// The distance between two ticks, kept from the last painting for the hit
// test.
static double sizeStep;

static double SizeStep() {
  const RECT& r = limnarRct[SIZEWND];
  int h = r.bottom - r.top;
  return (h - 7 > 1 ? h - 7 : 1) / 10.0;
}

static int SizeWidth() { return limnarRct[SIZEWND].right - limnarRct[SIZEWND].left; }

// The marker of the current size: a triangle pointing right at its tick.
static void DrawMarker(HDC hdc, int stockBrush) {
  double s = sizeStep;
  int w = SizeWidth();
  int y = (int)floor(theSize * s) + SIZE_TOP;
  int c = 2 * (int)floor(s + 0.5) / 3;
  if (c < 3) c = 3;
  POINT pts[3] = {{w >> 2, y}, {1, y - c}, {1, y + c}};
  Selection<HPEN> pen(hdc, (HPEN)GetStockObject(NULL_PEN));
  Selection<HBRUSH> brush(hdc, (HBRUSH)GetStockObject(stockBrush));
  Polygon(hdc, pts, 3);
}

static void SizePaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  sizeStep = SizeStep();
  double s = sizeStep;
  int w = SizeWidth();
  int bottom = SIZE_TOP + (int)floor(10 * s);

  {
    Selection<HPEN> pen(hdc, (HPEN)GetStockObject(BLACK_PEN));
    Selection<HBRUSH> brush(hdc, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // Thin at the top, widest at the bottom.
    POINT wedge[3] = {{w >> 1, SIZE_TOP}, {w >> 1, bottom}, {w - 3 > 1 ? w - 3 : 1, bottom}};
    Polygon(hdc, wedge, 3);
    for (int i = 0; i <= 10; i++) {
      int y = SIZE_TOP + (int)floor(i * s);
      MoveTo(hdc, w >> 1, y);
      LineTo(hdc, i % 2 == 0 ? w >> 2 : w / 3, y);
    }
  }
  DrawMarker(hdc, BLACK_BRUSH);
  EndPaint(hwnd, &ps);
}

int SizeHit(int y) {
  double s = sizeStep > 0 ? sizeStep : SizeStep();
  int size = (int)floor((y - SIZE_TOP) / s + 0.5);  // halfway between two ticks takes the larger
  if (size < 0) size = 0;
  if (size > 10) size = 10;
  return size;
}

static void ChooseSize(HWND hwnd, int y) {
  if (sizeStep <= 0) sizeStep = SizeStep();
  int size = SizeHit(y);
  if (size == theSize) return;
  {
    WindowDC hdc(hwnd);
    if (hdc) DrawMarker(hdc, WHITE_BRUSH);
    theSize = size;
    if (hdc) DrawMarker(hdc, BLACK_BRUSH);
  }
  // The outline is rebuilt at the new size when the mouse next enters the
  // paint window, unless a gesture there holds the mouse.
  if (!(CursorStat & CSR_CAPTURE)) CursorStat &= ~CSR_SETUP;
}

LRESULT SizeWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: SizePaint(hwnd); return 0;
    case WM_MOUSEMOVE:
      if (SetCursorOn()) SendMessage(limnarWnd[PAINTWND], PM_HIDECURSOR, 0, 0);
      return 0;
    case WM_LBUTTONDOWN: ChooseSize(hwnd, MAKEPOINT(lParam).y); return 0;
    case WM_RBUTTONDOWN: ToolHelp(51); return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
