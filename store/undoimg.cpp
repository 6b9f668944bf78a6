// UNDOIMG: repainting the view from the picture store, which drops whatever
// was painted since the last write-back.
#include "limnar.h"

int UndoImg() {
  if (!updateFlag) return 1;
  HWND hPaint = limnarWnd[PAINTWND];
  HDC hdc = GetDC(hPaint);
  if (!hdc) return 1;  // nothing moved: the changes stay where they are
  int paged =
      PageIn(hdc, 0, 0, paintWid, ViewRowsInBands(), imageView.left, imageView.top, SRCCOPY);
  ReleaseDC(hPaint, hdc);
  if (!paged) {
    // The view may now hold the painting and the picture in part: it is
    // still not what the store holds.
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  UpdFlag(0);
  return 1;
}
