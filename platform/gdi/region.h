// Regions as bands of rows, each band a sorted list of disjoint x-spans:
// the representation the clipper, the shape rasteriser and the region API
// share. Coordinates are pixels; right and bottom are exclusive.
#pragma once

#include <utility>
#include <vector>

#include "wintypes.h"

namespace platform::gdi {

class Region {
 public:
  struct Band {
    int y1, y2;
    std::vector<int> xs;  // x1, x2 pairs, sorted and disjoint
  };

  Region() = default;
  static Region FromRect(int l, int t, int r, int b);
  static Region FromRect(const RECT& r) { return FromRect(r.left, r.top, r.right, r.bottom); }

  bool Empty() const { return bands_.empty(); }
  RECT Box() const;
  int Type() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  void Offset(int dx, int dy);
  const std::vector<Band>& Bands() const { return bands_; }
  bool operator==(const Region& o) const;

  // Calls f(RECT) for each rectangle, top to bottom, left to right.
  template <class F>
  void ForEachRect(F&& f) const {
    for (const Band& b : bands_)
      for (size_t i = 0; i < b.xs.size(); i += 2) f(RECT{b.xs[i], b.y1, b.xs[i + 1], b.y2});
  }

  // op: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY (gives a).
  static Region Combine(const Region& a, const Region& b, int op);
  Region Intersect(const RECT& r) const;

  // Appends a band below the last one (y1 >= the last band's y2); merges it
  // with the last band when they touch and have the same spans.
  void AppendBand(int y1, int y2, std::vector<int> xs);

 private:
  std::vector<Band> bands_;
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
