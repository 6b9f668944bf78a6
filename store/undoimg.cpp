// UNDOIMG: repainting the view from the picture store, which drops whatever
// was painted since the last write-back.
#include "limnar.h"

void UndoImg() {
  if (!updateFlag) return;
  HWND hPaint = limnarWnd[PAINTWND];
  HDC hdc = GetDC(hPaint);
  if (!hdc) return;  // nothing moved: the changes stay where they are
  PageIn(hdc, 0, 0, paintWid, paintHgt, imageView.left, imageView.top, SRCCOPY);
  ReleaseDC(hPaint, hdc);
  UpdFlag(0);
}
