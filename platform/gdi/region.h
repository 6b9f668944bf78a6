// Regions as bands of rows, each band a sorted list of disjoint x-spans:
// the representation the clipper, the shape rasteriser, the region API and
// the windowing layer's update and visible regions share. Coordinates are
// pixels; right and bottom are exclusive.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "rect.h"
#include "wintypes.h"

namespace platform::gdi {

class Region {
 public:
  Region() = default;
  // The rectangle's pixels: none when it is empty or inverted.
  explicit Region(const RECT& r);
  // The rectangle between two corners, in either order (CreateRectRgn).
  static Region FromRect(int l, int t, int r, int b);
  static Region FromRect(const RECT& r) { return FromRect(r.left, r.top, r.right, r.bottom); }

  bool Empty() const { return bands_.empty(); }
  void Clear() {
    bands_.clear();
    xs_.clear();
  }
  RECT Box() const;  // {0, 0, 0, 0} when empty
  int Type() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  void Offset(int dx, int dy);
  bool operator==(const Region& o) const;

  // Calls f(RECT) for each rectangle, top to bottom, left to right.
  template <class F>
  void ForEachRect(F&& f) const {
    const int* xs = xs_.data();
    for (const Band& b : bands_)
      for (const int *x = xs + b.first, *end = x + b.count; x < end; x += 2)
        f(RECT{x[0], b.y1, x[1], b.y2});
  }

  // The rectangles as a list, in the order ForEachRect gives them.
  std::vector<RECT> Rects() const;

  // op: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY (gives a).
  static Region Combine(const Region& a, const Region& b, int op);
  // The same in place.
  void Add(const RECT& r);
  void Add(const Region& o);
  void Subtract(const RECT& r);
  void Subtract(const Region& o);
  void Intersect(const RECT& r);
  void Intersect(const Region& o);

  // Appends a band below the last one (y1 >= the last band's y2): n
  // boundaries x1, x2, ... sorted and disjoint. It merges with the last
  // band when they touch and have the same spans.
  void AppendBand(int y1, int y2, const int* xs, size_t n);
  void AppendBand(int y1, int y2, std::initializer_list<int> xs) {
    AppendBand(y1, y2, xs.begin(), xs.size());
  }

 private:
  // A band of rows y1..y2-1; its spans are xs_[first, first + count), as
  // x1, x2 pairs. The bands' spans follow one another in xs_.
  struct Band {
    int y1, y2;
    size_t first, count;
  };
  // Takes the spans appended to xs_ since the last band as a band of its own,
  // or as more rows of the last band when they are the same.
  void CloseBand(int y1, int y2);
  // Combines with a rectangle (RGN_OR, RGN_DIFF) in place.
  void CombineRect(const RECT& r, int op);

  std::vector<Band> bands_;
  std::vector<int> xs_;
};

// Collects spans row by row (in any order and overlapping), then builds
// the region of their union.
class SpanSet {
 public:
  SpanSet(int top, int bottom) : top_(top), rows_(bottom > top ? bottom - top : 0) {}
  int Top() const { return top_; }
  int Bottom() const { return top_ + int(rows_.size()); }
  // Pixels x1..x2-1 of row y.
  void Add(int y, int x1, int x2) {
    if (x2 <= x1 || y < top_ || y >= Bottom()) return;
    rows_[size_t(y - top_)].push_back({x1, x2});
  }
  void AddRegion(const Region& r);
  Region Build();

 private:
  int top_;
  std::vector<std::vector<std::pair<int, int>>> rows_;
};

}  // namespace platform::gdi
