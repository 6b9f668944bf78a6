// PRINTDP: the draw procedure that marks the area of a partial print in
// the zoom-out view, as a rubber band drawn with XOR.
#include "limnar.h"

static HDC markDC;
static POINT corner1, corner2;

static void Frame() { Rectangle(markDC, corner1.x, corner1.y, corner2.x, corner2.y); }

static void EndMarking(HWND hwnd) {
  drawing = 0;
  Frame();  // erased
  ReleaseDC(hwnd, markDC);
  markDC = HDC();
}

LRESULT PrintDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
      if (drawing) break;
      markDC = GetDC(hwnd);
      if (!markDC) break;
      drawing = 1;
      corner1 = corner2 = pt;
      SelectObject(markDC, GetStockObject(WHITE_PEN));
      SelectObject(markDC, GetStockObject(NULL_BRUSH));
      SetROP2(markDC, R2_XORPEN);
      break;
    case WM_MOUSEMOVE:
      if (!drawing) break;
      Frame();
      corner2 = pt;
      Frame();
      break;
    case WM_RBUTTONDOWN:
      if (drawing) EndMarking(hwnd);
      break;
    case WM_LBUTTONUP:
      if (drawing) {
        EndMarking(hwnd);
        SetRect(&imageRect, min(corner1.x, corner2.x), min(corner1.y, corner2.y),
                max(corner1.x, corner2.x), max(corner1.y, corner2.y));
      } else {
        SetRectEmpty(&imageRect);
      }
      break;
  }
  return 0;
}
