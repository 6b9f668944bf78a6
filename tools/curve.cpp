// CURVE: a quadratic or cubic Bezier curve as a polyline. The points of the
// steps come from repeated interpolation between the control points
// (de Casteljau) in integer arithmetic.
#include "limnar.h"

int CURVE(HDC hdc, const POINT* pts, int count) {
  if (count != 3 && count != 4) return 0;
  // Only the first two legs set the number of steps, also for a cubic
  // curve.
  int steps = (abs(pts[0].x - pts[1].x) + abs(pts[0].y - pts[1].y) + abs(pts[1].x - pts[2].x) +
               abs(pts[1].y - pts[2].y)) /
              20;
  if (steps < 5) steps = 5;
  MoveTo(hdc, pts[0].x, pts[0].y);
  for (int32_t t = 0; t < steps; t++) {
    POINT w[4];
    for (int i = 0; i < count; i++) w[i] = pts[i];
    for (int level = count - 1; level > 0; level--)
      for (int i = 0; i < level; i++) {
        w[i].x += (int)((int32_t)(w[i + 1].x - w[i].x) * t / steps);
        w[i].y += (int)((int32_t)(w[i + 1].y - w[i].y) * t / steps);
      }
    LineTo(hdc, w[0].x, w[0].y);
  }
  LineTo(hdc, pts[count - 1].x, pts[count - 1].y);
  return 1;
}
