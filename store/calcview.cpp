// CALCVIEW: the view geometry after a size change.
#include "limnar.h"

void CalcView() {
  if (zoomAmount < 1) zoomAmount = 1;
  zoomWid = paintWid / zoomAmount + 1;
  zoomHgt = paintHgt / zoomAmount + 1;
  // The zoomed area in whole cells, and the offset that centres it.
  viewExt.x = (zoomWid + zoomAmount - 1) / zoomAmount * zoomAmount;
  viewExt.y = (zoomHgt + zoomAmount - 1) / zoomAmount * zoomAmount;
  viewOrg.x = (viewExt.x - zoomWid) >> 1;
  viewOrg.y = (viewExt.y - zoomHgt) >> 1;

  imageView.right = imageView.left + paintWid;
  if (imageView.right > imageWid) {
    imageView.left = imageWid > paintWid ? imageWid - paintWid : 0;
    imageView.right = imageWid;
  }
  imageView.bottom = imageView.top + paintHgt;
  if (imageView.bottom > imageHgt) {
    imageView.top = imageHgt > paintHgt ? imageHgt - paintHgt : 0;
    imageView.bottom = imageHgt;
  }
}
