// POLYRECT: the bounding rectangle of a point list.
#include "limnar.h"

void PolyRect(const POINT* pts, int count, RECT* r) {
  SetRect(r, pts[0].x, pts[0].y, pts[0].x, pts[0].y);
  for (int i = 1; i < count; i++) {
    r->left = min(r->left, pts[i].x);
    r->top = min(r->top, pts[i].y);
    r->right = max(r->right, pts[i].x);
    r->bottom = max(r->bottom, pts[i].y);
  }
  r->right++;
  r->bottom++;
}
