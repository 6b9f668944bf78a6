/*
 * Keeps a set of pixels as a list of disjoint, non-empty rectangles and does set arithmetic on it.
 * Adding and subtracting both go through CutRects: Subtract cuts the stored rectangles, while Add
 * cuts the new one by each stored one and appends what is left. Intersections are built pair by
 * pair into a new list, which is then swapped in. Pieces are not merged again, so the list can
 * grow as operations follow each other.
 */
#include "user/region.h"

namespace platform::user {

// The rectangles of in minus cut, appended to out: each one that cut
// touches leaves up to four pieces (above, below, left and right of it).
static void CutRects(const std::vector<RECT>& in, const RECT& cut, std::vector<RECT>& out) {
  for (const RECT& p : in) {
    RECT i = RectIntersect(p, cut);
    if (RectEmpty(i)) {
      out.push_back(p);
      continue;
    }
    // The pieces above and below take the full width, those at the sides only the height of i, so
    // none overlap. Cutting {3,3,6,6} out of {0,0,10,10} leaves {0,0,10,3}, {0,6,10,10}, {0,3,3,6}
    // and {6,3,10,6}.
    if (p.top < i.top) out.push_back(RECT{p.left, p.top, p.right, i.top});
    if (i.bottom < p.bottom) out.push_back(RECT{p.left, i.bottom, p.right, p.bottom});
    if (p.left < i.left) out.push_back(RECT{p.left, i.top, i.left, i.bottom});
    if (i.right < p.right) out.push_back(RECT{i.right, i.top, p.right, i.bottom});
  }
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  // Starts from a real rectangle; starting from zeros would always pull the origin into the
  // bounds.
  RECT b = rects_[0];
  for (const RECT& r : rects_) {
    if (r.left < b.left) b.left = r.left;
    if (r.top < b.top) b.top = r.top;
    if (r.right > b.right) b.right = r.right;
    if (r.bottom > b.bottom) b.bottom = r.bottom;
  }
  return b;
}

void Region::Add(const RECT& r) {
  if (RectEmpty(r)) return;
  // Keep the rectangles disjoint: add only the parts of r not yet covered.
  std::vector<RECT> pieces{r};
  for (const RECT& have : rects_) {
    std::vector<RECT> next;
    CutRects(pieces, have, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& other) {
  for (const RECT& r : other.rects_) Add(r);
}

void Region::Subtract(const RECT& cut) {
  if (RectEmpty(cut)) return;
  std::vector<RECT> out;
  CutRects(rects_, cut, out);
  rects_.swap(out);
}

void Region::Subtract(const Region& other) {
  for (const RECT& r : other.rects_) Subtract(r);
}

void Region::Intersect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& p : rects_) {
    RECT i = RectIntersect(p, r);
    if (!RectEmpty(i)) out.push_back(i);
  }
  rects_.swap(out);
}

void Region::Intersect(const Region& other) {
  Region result;
  for (const RECT& a : rects_)
    for (const RECT& b : other.rects_) {
      RECT i = RectIntersect(a, b);
      if (!RectEmpty(i)) result.rects_.push_back(i);  // pieces of disjoint sets stay disjoint
    }
  rects_.swap(result.rects_);
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) r = RectOffset(r, dx, dy);
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (RectContains(r, x, y)) return true;
  return false;
}

bool Region::Intersects(const RECT& r) const {
  for (const RECT& p : rects_)
    if (!RectEmpty(RectIntersect(p, r))) return true;
  return false;
}

}  // namespace platform::user
