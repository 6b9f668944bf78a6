// POLYTO: the hexagon that a w x h box sweeps from one point to the next;
// the freehand tools fill it to join two steps of a stroke.
#include "limnar.h"

BOOL PolyTo(HDC hdc, POINT p1, POINT p2, int w, int h) {
  int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  int xs[6], ys[6];
  if (x2 > x1) {
    int v[6] = {x1, x1, x2, x2 + w, x2 + w, x1 + w};
    for (int i = 0; i < 6; i++) xs[i] = v[i];
  } else {
    int v[6] = {x1 + w, x1 + w, x2 + w, x2, x2, x1};
    for (int i = 0; i < 6; i++) xs[i] = v[i];
  }
  if (y2 > y1) {
    int v[6] = {y1, y1 + h, y2 + h, y2 + h, y2, y1};
    for (int i = 0; i < 6; i++) ys[i] = v[i];
  } else {
    int v[6] = {y1 + h, y1, y2, y2, y2 + h, y1 + h};
    for (int i = 0; i < 6; i++) ys[i] = v[i];
  }
  for (int i = 0; i < 6; i++) {
    polyPts[i].x = xs[i];
    polyPts[i].y = ys[i];
  }
  return Polygon(hdc, polyPts, 6);
}
