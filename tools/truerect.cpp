// TRUERECT: a box through two corner points with both of them included,
// whichever way it was dragged.
#include "limnar.h"

BOOL TrueRect(HDC hdc, POINT a, POINT b) {
  if (a.x > b.x)
    a.x++;
  else
    b.x++;
  if (a.y > b.y)
    a.y++;
  else
    b.y++;
  return Rectangle(hdc, a.x, a.y, b.x, b.y);
}
