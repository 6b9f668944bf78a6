// UPDATIMG: writing the view back into the picture store.
#include "limnar.h"

int ViewRowsInBands() {
  int rows = imageBands * bandHgt - imageView.top;
  if (rows > paintHgt) rows = paintHgt;
  return rows > 0 ? rows : 0;
}

int UpdatImg() {
  if (!updateFlag) return 1;
  HWND hPaint = limnarWnd[PAINTWND];
  // Zoomed in, the client area shows the cells: the changes are the inset's.
  if (inMagnify) {
    SendMessage(hPaint, PM_ZOOMCOMMIT, 0, 0);
    return !updateFlag;
  }
  HDC hdc = GetDC(hPaint);
  if (!hdc) return 1;  // nothing moved: the changes stay where they are
  int stored = PageOut(imageView.left, imageView.top, paintWid, ViewRowsInBands(), hdc, 0, 0);
  ReleaseDC(hPaint, hdc);
  if (!stored) {
    // The bands are out of reach (no memory, swap files full or failing).
    // The painting is only on the screen: it stays marked changed, so that
    // a later write-back (Accept) can still store it.
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  UpdFlag(0);
  return 1;
}
