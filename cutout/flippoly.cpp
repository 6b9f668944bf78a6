// FLIPPOLY: mirrors an outline inside its bounding rectangle, as the flips
// mirror the cut-out's pixels.
#include "limnar.h"

void FlipPoly(POINT* pts, int count, int vertical, const RECT* r) {
  for (int i = 0; i < count; i++) {
    if (vertical)
      pts[i].y = r->top + r->bottom - pts[i].y - 1;
    else
      pts[i].x = r->left + r->right - pts[i].x - 1;
  }
}
