#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "gdi.h"

namespace platform::gdi {

namespace {

// Absorbs rounding noise: a crossing computed as 2.5 + 1e-12 still counts as 2.5 and keeps pixel
// 2. Stroke also uses it as the length below which a segment has no direction.
constexpr double kEps = 1e-9;

// Pixels whose centres lie in [xl, xr), within the limit.
inline void AddSpan(SpanSet& s, int y, double xl, double xr, const Limit& lim) {
  // Pixel x has its centre at x + 0.5, so the same formula gives the first pixel and the exclusive
  // end. With xl = 1.2 and xr = 3.5 the results are 1 and 3: pixels 1 and 2. The clamping is done
  // in double because a distant crossing may not fit an int.
  double a = std::ceil(xl - 0.5 - kEps), b = std::ceil(xr - 0.5 - kEps);
  a = std::max(a, double(lim.left));
  b = std::min(b, double(lim.right));
  if (a < b) s.Add(y, int(a), int(b));
}

}  // namespace

Region RoundRectFill(const RECT& box, int ew, int eh, const Limit& lim) {
  const int W = box.right - box.left, H = box.bottom - box.top;
  if (W <= 0 || H <= 0) return Region();
  ew = std::min(std::max(ew, 0), W);
  eh = std::min(std::max(eh, 0), H);
  Region out;
  const int l = std::max(box.left, lim.left), r = std::min(box.right, lim.right);
  if (l >= r) return out;
  // A corner ellipse under two pixels in either direction leaves nothing to round.
  if (ew < 2 || eh < 2)
    return Region::FromRect(l, std::max(box.top, lim.top), r, std::min(box.bottom, lim.bottom));
  const double cx = ew / 2.0, a = ew / 2.0, cy = eh / 2.0, b = eh / 2.0;
  std::vector<int> inset(static_cast<size_t>(eh / 2));
  for (int k = 0; k < eh / 2; ++k) {
    // The widest part of the ellipse within the row: its edge nearer the
    // centre.
    double dy = (k + 1 - cy) / b;
    // Half the ellipse's width at this row. For an 8 x 8 corner the rows k = 0..3 get half widths
    // 2.65, 3.46, 3.87 and 4, hence insets 1, 1, 0 and 0.
    double hw = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    // Keeps the tip of a narrow ellipse visible: at 2 x 200 the first row would otherwise be inset
    // by 1 from both sides of a box 2 wide and vanish.
    hw = std::max(hw, 0.5);
    inset[size_t(k)] = std::max(0, int(std::ceil(cx - hw - 0.5 - kEps)));
  }
  // The bottom corners read the inset table backwards; rows between the corners, including the
  // middle row of an odd full-height ellipse, keep inset 0.
  for (int j = std::max(0, lim.top - box.top); j < std::min(H, lim.bottom - box.top); ++j) {
    int in = 0;
    if (j < eh / 2)
      in = inset[size_t(j)];
    else if (j >= H - eh / 2)
      in = inset[size_t(H - 1 - j)];
    int a = std::max(box.left + in, l), b = std::min(box.right - in, r);
    if (a < b) out.AppendBand(box.top + j, box.top + j + 1, {a, b});
  }
  return out;
}

Region PolygonFill(const std::vector<std::vector<FPoint>>& polys, bool winding, const Limit& lim) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  double top = 1e300, bottom = -1e300;
  for (const auto& poly : polys) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      FPoint p = poly[i], q = poly[(i + 1) % n];
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
      if (p.y == q.y) continue;
      if (p.y < q.y)
        edges.push_back({p.x, p.y, q.x, q.y, 1});
      else
        edges.push_back({q.x, q.y, p.x, p.y, -1});
    }
  }
  if (edges.empty()) return Region();
  int y0 = std::max(int(std::max(std::floor(top), -1e9)), lim.top);
  int y1 = std::min(int(std::min(std::ceil(bottom), 1e9)), lim.bottom);
  if (y0 >= y1) return Region();
  SpanSet spans(y0, y1);
  std::vector<std::pair<double, int>> xs;
  for (int y = y0; y < y1; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (const Edge& e : edges) {
      if (yc < e.y0 || yc >= e.y1) continue;
      double x = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      xs.push_back({x, e.dir});
    }
    std::sort(xs.begin(), xs.end());
    if (winding) {
      int w = 0;
      double start = 0;
      for (auto [x, d] : xs) {
        int nw = w + d;
        if (w == 0 && nw != 0) start = x;
        if (w != 0 && nw == 0) AddSpan(spans, y, start, x, lim);
        w = nw;
      }
    } else {
      for (size_t i = 0; i + 1 < xs.size(); i += 2)
        AddSpan(spans, y, xs[i].first, xs[i + 1].first, lim);
    }
  }
  return spans.Build();
}

Region PolygonFill(const POINT* pts, const int* counts, int n, bool winding, const Limit& lim) {
  std::vector<std::vector<FPoint>> polys;
  for (int i = 0; i < n; ++i) {
    std::vector<FPoint> poly;
    for (int k = 0; k < counts[i]; ++k) poly.push_back(FPoint{double(pts[k].x), double(pts[k].y)});
    // Advances past the polygon even if it is then dropped for having fewer than two points.
    pts += counts[i];
    if (poly.size() >= 2) polys.push_back(std::move(poly));
  }
  return PolygonFill(polys, winding, lim);
}

// A pixel stays in inner when all four shifted copies contain it, that is, when its four
// neighbours are in the fill. A 3 x 3 square keeps its centre there, and the difference is the
// ring of 8.
Region Boundary(const Region& fill) {
  Region inner = fill;
  const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (auto& o : d) {
    Region s = fill;
    s.Offset(o[0], o[1]);
    inner = Region::Combine(inner, s, RGN_AND);
  }
  return Region::Combine(fill, inner, RGN_DIFF);
}

Region Stroke(const std::vector<FPoint>& path, bool closed, double width, const Limit& lim) {
  if (path.empty()) return Region();
  const double r = width / 2.0;
  double top = 1e300, bottom = -1e300;
  for (FPoint p : path) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  int y0 = std::max(int(std::max(std::floor(top - r) - 1, -1e9)), lim.top);
  int y1 = std::min(int(std::min(std::ceil(bottom + r) + 1, 1e9)), lim.bottom);
  if (y0 >= y1) return Region();
  SpanSet spans(y0, y1);
  auto disk = [&](FPoint c) {
    for (int y = std::max(int(std::floor(c.y - r)), y0); y <= std::min(int(std::ceil(c.y + r)), y1);
         ++y) {
      double dy = y + 0.5 - c.y;
      if (std::fabs(dy) > r) continue;
      double h = std::sqrt(r * r - dy * dy);
      AddSpan(spans, y, c.x - h, c.x + h, lim);
    }
  };
  auto segment = [&](FPoint a, FPoint b) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    disk(b);
    if (len < kEps) return;
    double nx = -dy / len * r, ny = dx / len * r;
    FPoint q[4] = {
        {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    double qt = 1e300, qb = -1e300;
    for (FPoint p : q) {
      qt = std::min(qt, p.y);
      qb = std::max(qb, p.y);
    }
    for (int y = std::max(int(std::floor(qt)), y0); y <= std::min(int(std::ceil(qb)), y1); ++y) {
      double yc = y + 0.5, lo = 1e300, hi = -1e300;
      for (int i = 0; i < 4; ++i) {
        FPoint p = q[i], s = q[(i + 1) % 4];
        if ((yc < std::min(p.y, s.y)) || (yc > std::max(p.y, s.y))) continue;
        double x = p.y == s.y ? std::min(p.x, s.x) : p.x + (yc - p.y) * (s.x - p.x) / (s.y - p.y);
        double x2 = p.y == s.y ? std::max(p.x, s.x) : x;
        lo = std::min(lo, x);
        hi = std::max(hi, x2);
      }
      if (lo <= hi) AddSpan(spans, y, lo, hi, lim);
    }
  };
  disk(path[0]);
  for (size_t i = 0; i + 1 < path.size(); ++i) segment(path[i], path[i + 1]);
  if (closed && path.size() > 2) segment(path.back(), path[0]);
  return spans.Build();
}

Region ThinPath(const std::vector<POINT>& pts, bool closed, const Limit& lim) {
  if (pts.size() < 2) return Region();
  int top = INT_MAX, bottom = INT_MIN;
  for (POINT p : pts) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  top = std::max(top, lim.top);
  // From here bottom is the last row itself, hence the + 1 for the SpanSet.
  bottom = std::min(bottom, lim.bottom - 1);
  if (top > bottom) return Region();
  SpanSet spans(top, bottom + 1);
  auto plot = [&](int x, int y) {
    if (x >= lim.left && x < lim.right) spans.Add(y, x, x + 1);
  };
  for (size_t i = 0; i + 1 < pts.size(); ++i) ThinLine(pts[i], pts[i + 1], plot);
  if (closed) ThinLine(pts.back(), pts[0], plot);
  return spans.Build();
}

std::vector<FPoint> RoundRectPath(const RECT& box, int ew, int eh, int penWidth) {
  const double in = PathOffset(penWidth);
  double l = box.left + in, t = box.top + in, r = box.right - in, b = box.bottom - in;
  // A box thinner than the pen's offset collapses to a line instead of turning inside out.
  if (r < l) r = l;
  if (b < t) b = t;
  double rx = std::min(double(ew) / 2.0, (r - l) / 2.0);
  double ry = std::min(double(eh) / 2.0, (b - t) / 2.0);
  std::vector<FPoint> path;
  if (rx <= 0 || ry <= 0) {
    path = {{l, t}, {r, t}, {r, b}, {l, b}};
    return path;
  }
  const double kPi = 3.14159265358979323846;
  // More steps for larger corners: radii of 10 and 10 give 16 steps, so 17 points per corner.
  int steps = std::max(4, int(std::ceil((rx + ry) * 0.8)));
  // Corners clockwise from the top right, each a quarter of an ellipse.
  const double cxs[4] = {r - rx, r - rx, l + rx, l + rx};
  const double cys[4] = {t + ry, b - ry, b - ry, t + ry};
  for (int c = 0; c < 4; ++c) {
    // With y growing downwards, -90 degrees is the top of the ellipse, so the first corner runs
    // from the top edge to the right edge. Straight sides arise between one corner's last point
    // and the next one's first; the top side needs the path to be stroked as closed.
    double a0 = -kPi / 2 + c * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      double a = a0 + (kPi / 2) * i / steps;
      path.push_back(FPoint{cxs[c] + rx * std::cos(a), cys[c] + ry * std::sin(a)});
    }
  }
  return path;
}

}  // namespace platform::gdi
