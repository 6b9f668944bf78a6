// An index of the swap chain's places for the first-fit search: per swap
// file, a search tree (a treap) of the file's places in chain order, in which
// every node also knows the largest gap after any place of its subtree. The
// earliest place whose gap fits a size is found by one descent instead of a
// walk from the start of the chain.
//
// The index is changed inside the discard notification, which must not
// allocate, so its nodes live in fixed storage, one per possible entry and
// named by the entry's own index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace klvlib {

class GapIndex {
 public:
  static constexpr int kNodes = 4096;
  static constexpr int kFiles = 4;

  // Empty but for the heads: entry k starts file k, for each of the files.
  void Reset(int files);
  // Adds x right after p, in p's file, with the gap after x. (The gap after
  // p changes too; the caller sets it.)
  void InsertAfter(int p, int x, uint32_t gapOfX);
  void Remove(int x);
  void SetGap(int x, uint32_t gap);
  bool Contains(int x) const { return x >= 0 && x < kNodes && nodes_[std::size_t(x)].file >= 0; }
  // The file's first place in chain order whose gap is at least size, or -1.
  int FirstFit(int file, uint32_t size) const;
  // The file's last place, or -1.
  int Last(int file) const;

 private:
  struct Node {
    int16_t left = -1, right = -1, parent = -1;
    int8_t file = -1;       // -1: not in the index
    uint32_t priority = 0;  // a parent's is never below its children's
    uint32_t gap = 0;
    uint32_t maxGap = 0;  // the largest gap in the subtree
  };

  Node& N(int x) { return nodes_[std::size_t(x)]; }
  const Node& N(int x) const { return nodes_[std::size_t(x)]; }
  uint32_t NextPriority();
  void Pull(int x);
  void PullUp(int x);
  void RotateUp(int x);

  std::array<Node, kNodes> nodes_{};
  std::array<int16_t, kFiles> roots_{-1, -1, -1, -1};
  uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace klvlib
