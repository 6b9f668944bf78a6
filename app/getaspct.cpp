// The size of a box that looks n pixels square on the screen.
#include "limnar.h"

#include <math.h>

void GetAspct(int n, int* width, int* height) {
  if (horzDotsMM >= vertDotsMM) {
    *height = n;
    *width = vertDotsMM > 0 ? (int)floor(n * horzDotsMM / vertDotsMM + 0.5) : n;
    if (*width < 1) *width = 1;
  } else {
    *width = n;
    *height = horzDotsMM > 0 ? (int)floor(n * vertDotsMM / horzDotsMM + 0.5) : n;
    if (*height < 1) *height = 1;
  }
}
