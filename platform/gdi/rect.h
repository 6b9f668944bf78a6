// Rectangle arithmetic shared by the regions, the blits and the windowing
// layer. Right and bottom are exclusive; a rectangle with no pixels is empty.
#pragma once

#include "wintypes.h"

namespace platform::gdi {

inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// The common part; {0, 0, 0, 0} when there is none.
inline RECT RectIntersect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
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
inline bool RectContains(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
inline bool RectEqual(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }

}  // namespace platform::gdi
