// OFFSPOLY: moves a point list, so that an outline follows its cut-out.
#include "limnar.h"

void OffsPoly(POINT* pts, int count, int dx, int dy) {
  for (int i = 0; i < count; i++) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
}
