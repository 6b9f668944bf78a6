/*
 * Keeps pixel areas in one normal form and does set arithmetic on them. Bands run from top to
 * bottom without overlapping, each holds at least one span, and touching bands with equal spans
 * are fused. Combine, Intersect and SpanSet::Build send their results through AppendBand, which
 * keeps that form as long as bands arrive in descending screen order. Equality, classification and
 * the point search all depend on it.
 */
#include "region.h"

#include <algorithm>
#include <climits>

#include "gdi.h"

namespace platform::gdi {

Region Region::FromRect(int l, int t, int r, int b) {
  Region rg;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Equal edges leave the region without bands; a band with no area is not stored.
  if (l < r && t < b) rg.bands_.push_back(Band{t, b, {l, r}});
  return rg;
}

RECT Region::Box() const {
  if (bands_.empty()) return RECT{0, 0, 0, 0};
  // Band order gives the top and bottom directly, while the left and right edges can come from
  // different bands and need the scan.
  RECT r{INT_MAX, bands_.front().y1, INT_MIN, bands_.back().y2};
  for (const Band& b : bands_) {
    r.left = std::min(r.left, b.xs.front());
    r.right = std::max(r.right, b.xs.back());
  }
  return r;
}

int Region::Type() const {
  if (bands_.empty()) return NULLREGION;
  // This works because AppendBand fuses equal neighbours: a rectangle built row by row still ends
  // as one band with one pair.
  if (bands_.size() == 1 && bands_[0].xs.size() == 2) return SIMPLEREGION;
  return COMPLEXREGION;
}

bool Region::Contains(int x, int y) const {
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](int v, const Band& b) { return v < b.y2; });
  // The search finds the first band ending below y, which may also start below it when y falls in
  // a gap.
  if (it == bands_.end() || y < it->y1) return false;
  const std::vector<int>& xs = it->xs;
  // With boundaries 2, 5, 8, 10, x = 5 has two at or left of it and is outside, while x = 8 has
  // three and is inside.
  auto xi = std::upper_bound(xs.begin(), xs.end(), x);
  // Inside when an odd number of boundaries lie at or left of x.
  return ((xi - xs.begin()) & 1) != 0;
}

bool Region::Intersects(const RECT& r) const {
  if (r.left >= r.right || r.top >= r.bottom) return false;
  for (const Band& b : bands_) {
    if (b.y2 <= r.top) continue;
    if (b.y1 >= r.bottom) break;
    for (size_t i = 0; i < b.xs.size(); i += 2)
      if (b.xs[i] < r.right && b.xs[i + 1] > r.left) return true;
  }
  return false;
}

void Region::Offset(int dx, int dy) {
  for (Band& b : bands_) {
    b.y1 += dy;
    b.y2 += dy;
    for (int& x : b.xs) x += dx;
  }
}

bool Region::operator==(const Region& o) const {
  // Comparing the lists is enough, since equal areas have equal bands once touching ones are
  // fused.
  if (bands_.size() != o.bands_.size()) return false;
  for (size_t i = 0; i < bands_.size(); ++i)
    if (bands_[i].y1 != o.bands_[i].y1 || bands_[i].y2 != o.bands_[i].y2 ||
        bands_[i].xs != o.bands_[i].xs)
      return false;
  return true;
}

void Region::AppendBand(int y1, int y2, std::vector<int> xs) {
  // Dropping empty lists here lets Box call front() and back() on a band's spans without a check.
  if (xs.empty() || y2 <= y1) return;
  if (!bands_.empty()) {
    Band& last = bands_.back();
    if (last.y2 == y1 && last.xs == xs) {
      last.y2 = y2;
      return;
    }
  }
  bands_.push_back(Band{y1, y2, std::move(xs)});
}

namespace {

bool Apply(int op, bool a, bool b) {
  switch (op) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// Combines two span lists of one band.
void CombineSpans(const std::vector<int>* a, const std::vector<int>* b, int op,
                  std::vector<int>& out) {
  static const std::vector<int> none;
  const std::vector<int>& A = a ? *a : none;
  const std::vector<int>& B = b ? *b : none;
  size_t i = 0, j = 0;
  bool inA = false, inB = false, inside = false;
  // Sweeps the boundaries of both lists from left to right and writes one wherever the combined
  // state flips. Lists {0, 10} and {5, 15} give {0, 5, 10, 15} under RGN_XOR and {0, 5} under
  // RGN_DIFF. Both lists advance on a shared x, so no empty span appears there.
  while (i < A.size() || j < B.size()) {
    int x = INT_MAX;
    if (i < A.size()) x = A[i];
    if (j < B.size()) x = std::min(x, B[j]);
    if (i < A.size() && A[i] == x) {
      inA = !inA;
      ++i;
    }
    if (j < B.size() && B[j] == x) {
      inB = !inB;
      ++j;
    }
    bool now = Apply(op, inA, inB);
    if (now != inside) {
      // A span that ends where the next begins is merged.
      if (now && !out.empty() && out.back() == x)
        out.pop_back();
      else
        out.push_back(x);
      inside = now;
    }
  }
}

}  // namespace

Region Region::Combine(const Region& a, const Region& b, int op) {
  if (op == RGN_COPY) return a;
  const std::vector<Band>& A = a.bands_;
  const std::vector<Band>& B = b.bands_;
  Region out;
  if (A.empty() && B.empty()) return out;
  size_t ia = 0, ib = 0;
  int y = INT_MAX;
  if (!A.empty()) y = A[0].y1;
  if (!B.empty()) y = std::min(y, B[0].y1);
  std::vector<int> xs;
  // Each turn handles one strip in which neither input changes. Bands 0..10 and 4..6 yield the
  // strips 0..4, 4..6 and 6..10.
  for (;;) {
    while (ia < A.size() && A[ia].y2 <= y) ++ia;
    while (ib < B.size() && B[ib].y2 <= y) ++ib;
    if (ia >= A.size() && ib >= B.size()) break;
    const std::vector<int>* sa = (ia < A.size() && A[ia].y1 <= y) ? &A[ia].xs : nullptr;
    const std::vector<int>* sb = (ib < B.size() && B[ib].y1 <= y) ? &B[ib].xs : nullptr;
    int ny = INT_MAX;
    // A band not yet reached changes the picture at its top, a current one at its bottom.
    if (ia < A.size()) ny = std::min(ny, A[ia].y1 > y ? A[ia].y1 : A[ia].y2);
    if (ib < B.size()) ny = std::min(ny, B[ib].y1 > y ? B[ib].y1 : B[ib].y2);
    // Strips outside both inputs are skipped, as none of the four operations yields anything
    // there.
    if (sa || sb) {
      xs.clear();
      CombineSpans(sa, sb, op, xs);
      out.AppendBand(y, ny, xs);
    }
    y = ny;
  }
  return out;
}

Region Region::Intersect(const RECT& r) const {
  Region out;
  if (r.left >= r.right || r.top >= r.bottom) return out;
  for (const Band& b : bands_) {
    if (b.y2 <= r.top) continue;
    if (b.y1 >= r.bottom) break;
    std::vector<int> xs;
    for (size_t i = 0; i < b.xs.size(); i += 2) {
      int x1 = std::max(b.xs[i], r.left), x2 = std::min(b.xs[i + 1], r.right);
      if (x1 < x2) {
        xs.push_back(x1);
        xs.push_back(x2);
      }
    }
    // A band whose spans are all cut away is discarded by AppendBand, and bands made equal by the
    // cut are fused.
    out.AppendBand(std::max(b.y1, r.top), std::min(b.y2, r.bottom), std::move(xs));
  }
  return out;
}

void SpanSet::AddRegion(const Region& r) {
  // Spans on rows outside the set's range are dropped by Add.
  for (const Region::Band& b : r.Bands())
    for (int y = b.y1; y < b.y2; ++y)
      for (size_t i = 0; i < b.xs.size(); i += 2) Add(y, b.xs[i], b.xs[i + 1]);
}

Region SpanSet::Build() {
  Region out;
  std::vector<int> xs;
  for (size_t i = 0; i < rows_.size(); ++i) {
    auto& row = rows_[i];
    if (row.empty()) continue;
    std::sort(row.begin(), row.end());
    xs.clear();
    // Sorting by start means each span needs comparing only with the last end: 1..4, 3..6 and 6..8
    // become 1..8. The max keeps the longer end when a span lies inside the previous one.
    for (auto [x1, x2] : row) {
      if (!xs.empty() && x1 <= xs.back())
        xs.back() = std::max(xs.back(), x2);
      else {
        xs.push_back(x1);
        xs.push_back(x2);
      }
    }
    // Rows go in as bands one pixel high; equal consecutive rows fuse into taller ones.
    out.AppendBand(top_ + int(i), top_ + int(i) + 1, xs);
  }
  return out;
}

}  // namespace platform::gdi
