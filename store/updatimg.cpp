// UPDATIMG: writing the view back into the picture store.
#include "limnar.h"

void UpdatImg() {
  if (!updateFlag) return;
  HWND hPaint = limnarWnd[PAINTWND];
  HDC hdc = GetDC(hPaint);
  if (!hdc) return;  // nothing moved: the changes stay where they are
  PageOut(imageView.left, imageView.top, paintWid, paintHgt, hdc, 0, 0);
  ReleaseDC(hPaint, hdc);
  UpdFlag(0);
}
