// The treap behind the first-fit search. In-order is chain order; random
// priorities keep the expected depth logarithmic whatever the order in which
// places come and go.
#include "gapindex.h"

#include <algorithm>

namespace klvlib {
namespace {

constexpr int kNil = -1;

}  // namespace

uint32_t GapIndex::NextPriority() {
  // xorshift32: any spread of priorities will do, it need not be secret.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

void GapIndex::Reset(int files) {
  nodes_.fill(Node{});
  roots_.fill(kNil);
  for (int k = 0; k < std::min(files, kFiles); ++k) {
    Node& head = N(k);
    head.file = int8_t(k);
    head.priority = NextPriority();
    roots_[size_t(k)] = int16_t(k);
  }
}

void GapIndex::Pull(int x) {
  Node& n = N(x);
  uint32_t m = n.gap;
  if (n.left != kNil) m = std::max(m, N(n.left).maxGap);
  if (n.right != kNil) m = std::max(m, N(n.right).maxGap);
  n.maxGap = m;
}

void GapIndex::PullUp(int x) {
  for (; x != kNil; x = N(x).parent) Pull(x);
}

// x takes its parent's place; the parent becomes x's child on the other side.
void GapIndex::RotateUp(int x) {
  Node& nx = N(x);
  const int y = nx.parent;
  Node& ny = N(y);
  const int g = ny.parent;
  if (ny.left == x) {
    ny.left = nx.right;
    if (nx.right != kNil) N(nx.right).parent = int16_t(y);
    nx.right = int16_t(y);
  } else {
    ny.right = nx.left;
    if (nx.left != kNil) N(nx.left).parent = int16_t(y);
    nx.left = int16_t(y);
  }
  ny.parent = int16_t(x);
  nx.parent = int16_t(g);
  if (g == kNil)
    roots_[size_t(nx.file)] = int16_t(x);
  else if (N(g).left == y)
    N(g).left = int16_t(x);
  else
    N(g).right = int16_t(x);
  Pull(y);
  Pull(x);
}

void GapIndex::InsertAfter(int p, int x, uint32_t gapOfX) {
  if (!Contains(p) || x < 0 || x >= kNodes || Contains(x)) return;
  Node& n = N(x);
  n = Node{};
  n.file = N(p).file;
  n.priority = NextPriority();
  n.gap = n.maxGap = gapOfX;
  // p's successor: its right child's leftmost descendant, or x as the right
  // child when p has none.
  int at = p;
  if (N(p).right == kNil) {
    N(p).right = int16_t(x);
  } else {
    at = N(p).right;
    while (N(at).left != kNil) at = N(at).left;
    N(at).left = int16_t(x);
  }
  n.parent = int16_t(at);
  while (n.parent != kNil && N(n.parent).priority < n.priority) RotateUp(x);
  PullUp(x);
}

void GapIndex::Remove(int x) {
  if (!Contains(x)) return;
  Node& n = N(x);
  // Rotated down until it is a leaf, always under the child that must stay
  // above the other.
  while (n.left != kNil || n.right != kNil) {
    int c;
    if (n.left == kNil)
      c = n.right;
    else if (n.right == kNil)
      c = n.left;
    else
      c = N(n.left).priority > N(n.right).priority ? n.left : n.right;
    RotateUp(c);
  }
  const int y = n.parent;
  if (y == kNil)
    roots_[size_t(n.file)] = kNil;
  else if (N(y).left == x)
    N(y).left = kNil;
  else
    N(y).right = kNil;
  n = Node{};
  PullUp(y);
}

void GapIndex::SetGap(int x, uint32_t gap) {
  if (!Contains(x)) return;
  N(x).gap = gap;
  PullUp(x);
}

int GapIndex::FirstFit(int file, uint32_t size) const {
  if (file < 0 || file >= kFiles) return kNil;
  int x = roots_[size_t(file)];
  if (x == kNil || N(x).maxGap < size) return kNil;
  // Leftmost first: a fit in the left subtree comes before x, x before
  // anything on its right.
  for (;;) {
    const Node& n = N(x);
    if (n.left != kNil && N(n.left).maxGap >= size)
      x = n.left;
    else if (n.gap >= size)
      return x;
    else if (n.right != kNil)
      x = n.right;
    else
      return kNil;
  }
}

int GapIndex::Last(int file) const {
  if (file < 0 || file >= kFiles) return kNil;
  int x = roots_[size_t(file)];
  if (x == kNil) return kNil;
  while (N(x).right != kNil) x = N(x).right;
  return x;
}

}  // namespace klvlib
