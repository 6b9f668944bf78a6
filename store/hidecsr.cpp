// HIDECSR: taking a tool's outline off the screen.
#include "limnar.h"

void HideCsr(HDC hdc, HWND hwnd, int shape) {
  if (CursorStat & CSR_REAL) return;
  // Outside a gesture the caller holds no DC worth drawing on.
  HDC own = 0;
  if (!drawing) hdc = own = GetDC(hwnd);
  XorCsr(hdc, csrPt.x, csrPt.y, shape);
  csrPt.x = -1;
  csrPt.y = -1;
  if (own) ReleaseDC(hwnd, own);
}
