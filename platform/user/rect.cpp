// Rectangle arithmetic.
#include "user/window.h"

using platform::user::RectEmpty;

void SetRect(LPRECT r, int X1, int Y1, int X2, int Y2) {
  if (r) *r = RECT{X1, Y1, X2, Y2};
}

void SetRectEmpty(LPRECT r) {
  if (r) *r = RECT{0, 0, 0, 0};
}

int CopyRect(LPRECT d, LPCRECT s) {
  if (!d || !s) return 0;
  *d = *s;
  return 1;
}

// Negative amounts shrink the rectangle. Nothing stops the edges from crossing, and a crossed
// rectangle counts as empty.
void InflateRect(LPRECT r, int X, int Y) {
  if (!r) return;
  r->left -= X;
  r->right += X;
  r->top -= Y;
  r->bottom += Y;
}

// The result is built in r before d is written, so d may be the same rectangle as a or b.
// Rectangles that only touch do not intersect: 0..10 and 10..20 give left 10 and right 10, which
// is empty.
int IntersectRect(LPRECT d, LPCRECT a, LPCRECT b) {
  if (!d || !a || !b) return 0;
  RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
         a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
  if (RectEmpty(r)) {
    *d = RECT{0, 0, 0, 0};
    return 0;
  }
  *d = r;
  return 1;
}

int UnionRect(LPRECT d, LPCRECT a, LPCRECT b) {
  if (!d || !a || !b) return 0;
  bool ea = RectEmpty(*a), eb = RectEmpty(*b);
  if (ea && eb) {
    *d = RECT{0, 0, 0, 0};
    return 0;
  }
  if (ea) {
    *d = *b;
    return 1;
  }
  if (eb) {
    *d = *a;
    return 1;
  }
  *d = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
            a->right > b->right ? a->right : b->right,
            a->bottom > b->bottom ? a->bottom : b->bottom};
  return 1;
}

void OffsetRect(LPRECT r, int X, int Y) {
  if (!r) return;
  r->left += X;
  r->right += X;
  r->top += Y;
  r->bottom += Y;
}

// A null pointer counts as empty.
BOOL IsRectEmpty(LPCRECT r) { return !r || RectEmpty(*r); }

BOOL EqualRect(LPCRECT a, LPCRECT b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}

BOOL PtInRect(LPCRECT r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
