// A set of pixels as non-overlapping rectangles: the update regions and
// visible regions of windows. Small and exact; windows rarely have more
// than a handful of rectangles each.
#pragma once

#include <vector>

#include "wintypes.h"

namespace platform::user {

// Crossed edges count as empty too, not just zero width or height.
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT RectIntersect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  // Every empty result becomes all zeros, so no stray coordinates are left in it.
  if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}
inline RECT RectOffset(RECT r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}
// Left and top belong to the rectangle, right and bottom do not, so a pixel on a shared edge lies
// in just one of two neighbours.
inline bool RectContains(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
inline bool RectEqual(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Not clamped: crossed edges give a negative size.
inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r) { Add(r); }

  // Enough as a test because empty rectangles are never stored.
  bool Empty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Bounds() const;
  void Clear() { rects_.clear(); }

  void Add(const RECT& r);       // union
  void Add(const Region& other);
  void Subtract(const RECT& r);
  void Subtract(const Region& other);
  void Intersect(const RECT& r);
  void Intersect(const Region& other);
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;

 private:
  // Disjoint and non-empty, which every change must preserve. The same pixels can be split in
  // different ways, so comparing two lists does not tell whether two regions are equal.
  std::vector<RECT> rects_;
};

}  // namespace platform::user
