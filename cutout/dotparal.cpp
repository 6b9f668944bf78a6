// DOTPARAL: the dotted XOR parallelogram that a Tilt drag shows.
#include "limnar.h"

void DotParal(HDC hdc, const POINT* p) {
  // Round the corners in order: top left, top right, bottom right, bottom left.
  POINT ring[4] = {p[0], p[1], p[3], p[2]};
  DotPoly(hdc, ring, 4);
}
