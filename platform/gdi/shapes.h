// Rasterisation: the pixel sets of lines, polygons, ellipses, rounded
// rectangles and wide pens, in device coordinates.
//
// Rules: a polygon covers the pixels whose centres lie inside it, with a
// vertex (x, y) at the top-left corner of pixel (x, y), so a rectangular
// polygon covers x1..x2-1. A thin line covers one pixel per step along its
// longer axis and leaves out its end point. A wide pen of width w covers
// the pixels whose centres lie within w/2 of its path (round ends and
// joins); an even width runs the path along pixel edges, an odd one
// through pixel centres, so that a straight line is exactly w pixels thick.
#pragma once

#include <utility>
#include <vector>

#include "region.h"
#include "wintypes.h"

namespace platform::gdi {

struct FPoint {
  double x, y;
};

// The part of the device a rasterisation needs to cover: the clip, with a
// little margin. Figures far larger than the surface cost only what shows.
struct Limit {
  int top = -(1 << 30), bottom = 1 << 30;
  int left = -(1 << 30), right = 1 << 30;
};

// The points of a thin line from a to b, b left out: f(x, y).
template <class F>
void ThinLine(POINT a, POINT b, F&& f) {
  int dx = b.x - a.x, dy = b.y - a.y;
  int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  int n = adx > ady ? adx : ady;
  if (n == 0) return;
  long long den = 2LL * n;
  for (int k = 0; k < n; ++k) {
    if (adx >= ady) {
      int m = int((2LL * k * ady + n) / den);
      f(a.x + sx * k, a.y + sy * m);
    } else {
      int m = int((2LL * k * adx + n) / den);
      f(a.x + sx * m, a.y + sy * k);
    }
  }
}

// Pixels of a rounded rectangle filling box (box.right and box.bottom
// exclusive) with corner ellipses ew x eh; ew and eh at least the box's
// size give an ellipse. Every side of the box is touched.
Region RoundRectFill(const RECT& box, int ew, int eh, const Limit& lim = {});
// Polygons: counts[i] vertices for each of n polygons, one after the other.
Region PolygonFill(const POINT* pts, const int* counts, int n, bool winding, const Limit& lim = {});
Region PolygonFill(const std::vector<std::vector<FPoint>>& polys, bool winding,
                   const Limit& lim = {});
// The pixels of a region that have a 4-neighbour outside it: a one-pixel
// outline.
Region Boundary(const Region& fill);
// A wide pen along a path (closed: back to the first point too).
Region Stroke(const std::vector<FPoint>& path, bool closed, double width, const Limit& lim = {});
// A thin pen along a path of integer points (each segment leaves out its
// end; a closed path leaves out nothing).
Region ThinPath(const std::vector<POINT>& pts, bool closed, const Limit& lim = {});
// The centre line of a figure drawn with a pen of the given width: box
// edges for an even width, pixel centres for an odd one.
std::vector<FPoint> RoundRectPath(const RECT& box, int ew, int eh, int penWidth);
// Offset of integer path points for a pen width (0 or 0.5).
inline double PathOffset(int penWidth) { return (penWidth & 1) ? 0.5 : 0.0; }

}  // namespace platform::gdi
