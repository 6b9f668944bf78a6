#include "region.h"

#include <algorithm>
#include <climits>

#include "gdi.h"

namespace platform::gdi {

Region::Region(const RECT& r) {
  if (!RectEmpty(r)) AppendBand(r.top, r.bottom, {r.left, r.right});
}

Region Region::FromRect(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return Region(RECT{l, t, r, b});
}

RECT Region::Box() const {
  if (bands_.empty()) return RECT{0, 0, 0, 0};
  RECT r{INT_MAX, bands_.front().y1, INT_MIN, bands_.back().y2};
  for (const Band& b : bands_) {
    r.left = std::min(r.left, xs_[b.first]);
    r.right = std::max(r.right, xs_[b.first + b.count - 1]);
  }
  return r;
}

int Region::Type() const {
  if (bands_.empty()) return NULLREGION;
  if (bands_.size() == 1 && bands_[0].count == 2) return SIMPLEREGION;
  return COMPLEXREGION;
}

bool Region::Contains(int x, int y) const {
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](int v, const Band& b) { return v < b.y2; });
  if (it == bands_.end() || y < it->y1) return false;
  const int* xs = xs_.data() + it->first;
  // Inside when an odd number of boundaries lie at or left of x.
  return ((std::upper_bound(xs, xs + it->count, x) - xs) & 1) != 0;
}

bool Region::Intersects(const RECT& r) const {
  if (r.left >= r.right || r.top >= r.bottom) return false;
  for (const Band& b : bands_) {
    if (b.y2 <= r.top) continue;
    if (b.y1 >= r.bottom) break;
    for (size_t i = b.first; i < b.first + b.count; i += 2)
      if (xs_[i] < r.right && xs_[i + 1] > r.left) return true;
  }
  return false;
}

void Region::Offset(int dx, int dy) {
  for (Band& b : bands_) {
    b.y1 += dy;
    b.y2 += dy;
  }
  for (int& x : xs_) x += dx;
}

bool Region::operator==(const Region& o) const {
  // Bands are canonical (touching equal bands merged) and their spans lie in
  // order in xs_, so equal regions have equal records.
  if (bands_.size() != o.bands_.size() || xs_ != o.xs_) return false;
  for (size_t i = 0; i < bands_.size(); ++i)
    if (bands_[i].y1 != o.bands_[i].y1 || bands_[i].y2 != o.bands_[i].y2 ||
        bands_[i].count != o.bands_[i].count)
      return false;
  return true;
}

void Region::CloseBand(int y1, int y2) {
  size_t first = bands_.empty() ? 0 : bands_.back().first + bands_.back().count;
  size_t count = xs_.size() - first;
  if (count == 0 || y2 <= y1) {
    xs_.resize(first);
    return;
  }
  if (!bands_.empty()) {
    Band& last = bands_.back();
    if (last.y2 == y1 && last.count == count &&
        std::equal(xs_.begin() + long(first), xs_.end(), xs_.begin() + long(last.first))) {
      last.y2 = y2;
      xs_.resize(first);
      return;
    }
  }
  bands_.push_back(Band{y1, y2, first, count});
}

void Region::AppendBand(int y1, int y2, const int* xs, size_t n) {
  if (n == 0 || y2 <= y1) return;
  xs_.insert(xs_.end(), xs, xs + n);
  CloseBand(y1, y2);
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

// Combines the span lists of one band of each, appending the boundaries of the result to out.
void CombineSpans(const int* A, size_t na, const int* B, size_t nb, int op, std::vector<int>& out) {
  const size_t start = out.size();
  size_t i = 0, j = 0;
  bool inA = false, inB = false, inside = false;
  while (i < na || j < nb) {
    int x = INT_MAX;
    if (i < na) x = A[i];
    if (j < nb) x = std::min(x, B[j]);
    if (i < na && A[i] == x) {
      inA = !inA;
      ++i;
    }
    if (j < nb && B[j] == x) {
      inB = !inB;
      ++j;
    }
    bool now = Apply(op, inA, inB);
    if (now != inside) {
      // A span that ends where the next begins is merged.
      if (now && out.size() > start && out.back() == x)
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
  out.bands_.reserve(A.size() + B.size());
  out.xs_.reserve(a.xs_.size() + b.xs_.size());
  size_t ia = 0, ib = 0;
  int y = INT_MAX;
  if (!A.empty()) y = A[0].y1;
  if (!B.empty()) y = std::min(y, B[0].y1);
  for (;;) {
    while (ia < A.size() && A[ia].y2 <= y) ++ia;
    while (ib < B.size() && B[ib].y2 <= y) ++ib;
    if (ia >= A.size() && ib >= B.size()) break;
    const bool inA = ia < A.size() && A[ia].y1 <= y;
    const bool inB = ib < B.size() && B[ib].y1 <= y;
    int ny = INT_MAX;
    if (ia < A.size()) ny = std::min(ny, A[ia].y1 > y ? A[ia].y1 : A[ia].y2);
    if (ib < B.size()) ny = std::min(ny, B[ib].y1 > y ? B[ib].y1 : B[ib].y2);
    if (inA != inB) {
      // Rows of one region only: its spans stay or go whole.
      const Region& one = inA ? a : b;
      const Band& band = inA ? A[ia] : B[ib];
      if (op != RGN_AND && (inA || op != RGN_DIFF)) {
        out.xs_.insert(out.xs_.end(), one.xs_.begin() + long(band.first),
                       one.xs_.begin() + long(band.first + band.count));
        out.CloseBand(y, ny);
      }
    } else if (inA) {
      CombineSpans(a.xs_.data() + A[ia].first, A[ia].count, b.xs_.data() + B[ib].first, B[ib].count,
                   op, out.xs_);
      out.CloseBand(y, ny);
    }
    y = ny;
  }
  return out;
}

void Region::Intersect(const RECT& r) {
  if (bands_.empty()) return;
  if (RectEmpty(r)) {
    Clear();
    return;
  }
  RECT box = Box();
  if (box.left >= r.left && box.top >= r.top && box.right <= r.right && box.bottom <= r.bottom)
    return;
  Region out;
  for (const Band& b : bands_) {
    if (b.y2 <= r.top) continue;
    if (b.y1 >= r.bottom) break;
    for (size_t i = b.first; i < b.first + b.count; i += 2) {
      int x1 = std::max(xs_[i], r.left), x2 = std::min(xs_[i + 1], r.right);
      if (x1 < x2) {
        out.xs_.push_back(x1);
        out.xs_.push_back(x2);
      }
    }
    out.CloseBand(std::max(b.y1, r.top), std::min(b.y2, r.bottom));
  }
  *this = std::move(out);
}

void Region::Intersect(const Region& o) {
  if (o.Type() == SIMPLEREGION)
    Intersect(o.Box());
  else
    *this = Combine(*this, o, RGN_AND);
}

void Region::CombineRect(const RECT& r, int op) {
  // Only the bands of r's rows change, and the bands on either side of them
  // may merge with the new ones: those are combined apart and put back.
  auto lo = std::upper_bound(bands_.begin(), bands_.end(), r.top,
                             [](int v, const Band& b) { return v < b.y2; });
  auto hi =
      std::lower_bound(lo, bands_.end(), r.bottom, [](const Band& b, int v) { return b.y1 < v; });
  if (lo != bands_.begin()) --lo;
  if (hi != bands_.end()) ++hi;
  Region part;
  part.bands_.assign(lo, hi);
  const size_t x0 = lo != bands_.end() ? lo->first : xs_.size();
  const size_t x1 = hi != lo ? (hi - 1)->first + (hi - 1)->count : x0;
  part.xs_.assign(xs_.begin() + long(x0), xs_.begin() + long(x1));
  for (Band& b : part.bands_) b.first -= x0;
  Region done = Combine(part, Region(r), op);

  const long delta = long(done.xs_.size()) - long(x1 - x0);
  for (auto it = hi; it != bands_.end(); ++it) it->first = size_t(long(it->first) + delta);
  xs_.erase(xs_.begin() + long(x0), xs_.begin() + long(x1));
  xs_.insert(xs_.begin() + long(x0), done.xs_.begin(), done.xs_.end());
  for (Band& b : done.bands_) b.first += x0;
  auto at = bands_.erase(lo, hi);
  bands_.insert(at, done.bands_.begin(), done.bands_.end());
}

void Region::Add(const RECT& r) {
  if (RectEmpty(r)) return;
  if (bands_.empty()) {
    *this = Region(r);
    return;
  }
  CombineRect(r, RGN_OR);
}

void Region::Add(const Region& o) {
  if (o.bands_.empty()) return;
  if (bands_.empty()) {
    *this = o;
    return;
  }
  if (o.Type() == SIMPLEREGION)
    CombineRect(o.Box(), RGN_OR);
  else
    *this = Combine(*this, o, RGN_OR);
}

void Region::Subtract(const RECT& r) {
  if (bands_.empty() || !Intersects(r)) return;
  CombineRect(r, RGN_DIFF);
}

void Region::Subtract(const Region& o) {
  if (bands_.empty() || o.bands_.empty()) return;
  if (o.Type() == SIMPLEREGION)
    Subtract(o.Box());
  else
    *this = Combine(*this, o, RGN_DIFF);
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> out;
  ForEachRect([&](RECT r) { out.push_back(r); });
  return out;
}

void SpanSet::AddRegion(const Region& r) {
  r.ForEachRect([&](RECT q) {
    for (int y = q.top; y < q.bottom; ++y) Add(y, q.left, q.right);
  });
}

Region SpanSet::Build() {
  Region out;
  std::vector<int> xs;
  for (size_t i = 0; i < rows_.size(); ++i) {
    auto& row = rows_[i];
    if (row.empty()) continue;
    std::sort(row.begin(), row.end());
    xs.clear();
    for (auto [x1, x2] : row) {
      if (!xs.empty() && x1 <= xs.back())
        xs.back() = std::max(xs.back(), x2);
      else {
        xs.push_back(x1);
        xs.push_back(x2);
      }
    }
    out.AppendBand(top_ + int(i), top_ + int(i) + 1, xs.data(), xs.size());
  }
  return out;
}

}  // namespace platform::gdi
