// The line of blocks that may be discarded, least recently used first: an
// intrusive doubly linked list, so that joining, leaving and moving to the
// back cost the same whatever the number of blocks, and a discard walk
// touches only the blocks it offers.
//
// A walk keeps its place with a marker link of its own (a link without an
// item). Items may leave or join the line while the walk runs (a
// notification may free, lock or unlock blocks); the marker stays valid
// through all of that, where a pointer to "the next item" would not.
#pragma once

#include <cstdint>

namespace platform::kernel {

template <typename T>
struct LineLink {
  LineLink* prev = nullptr;
  LineLink* next = nullptr;
  T* item = nullptr;  // null for the line's ends and for a walk's marker
};

// T has a member `LineLink<T> link` and a member `uint64_t lastUse`, which
// grows with each use; the line is kept in order of lastUse.
template <typename T>
class DiscardLine {
 public:
  DiscardLine() { end_.prev = end_.next = &end_; }
  DiscardLine(const DiscardLine&) = delete;
  DiscardLine& operator=(const DiscardLine&) = delete;

  static bool Listed(const T& t) { return t.link.next != nullptr; }

  // Puts t where its lastUse places it. A block comes back (unlocked,
  // brought back) usually as one of the most recent, so the search starts
  // at the back.
  void Insert(T& t) {
    LineLink<T>* after = end_.prev;
    while (after != &end_ && (!after->item || after->item->lastUse > t.lastUse))
      after = after->prev;
    // Next to a marker the item's place is on the marker's far side, so
    // that the walk still comes to it.
    while (after->next != &end_ && !after->next->item) after = after->next;
    Link(&t.link, after);
    t.link.item = &t;
  }

  void Remove(T& t) { Unlink(&t.link); }

  // t has just been used (its lastUse is the largest): to the back.
  void MoveToBack(T& t) {
    Unlink(&t.link);
    Link(&t.link, end_.prev);
  }

  // Marker handling for a walk.
  void PlaceAtFront(LineLink<T>& marker) { Link(&marker, &end_); }
  // The first item after the marker, the marker moved past it; null at the
  // end of the line.
  T* Advance(LineLink<T>& marker) {
    LineLink<T>* next = marker.next;
    while (next != &end_ && !next->item) next = next->next;
    if (next == &end_) return nullptr;
    Unlink(&marker);
    Link(&marker, next);
    return next->item;
  }
  void Take(LineLink<T>& marker) { Unlink(&marker); }

 private:
  static void Link(LineLink<T>* l, LineLink<T>* after) {
    l->prev = after;
    l->next = after->next;
    after->next->prev = l;
    after->next = l;
  }
  static void Unlink(LineLink<T>* l) {
    l->prev->next = l->next;
    l->next->prev = l->prev;
    l->prev = l->next = nullptr;
  }

  LineLink<T> end_;
};

}  // namespace platform::kernel
