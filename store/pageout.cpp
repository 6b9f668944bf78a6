// PAGEOUT: copying rows of a DC into the picture's bands, band by band
// (BandCopy); each block written is marked dirty.
#include "limnar.h"

int PageOut(int x, int y, int w, int h, HDC hdcSrc, int sx, int sy) {
  return BandCopy(hdcSrc, sx, sy, w, h, x, y, SRCCOPY, TRUE);
}
