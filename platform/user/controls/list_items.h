// The items of a list box: texts with a 32-bit value each and a selected
// flag, the sort order of sorted list boxes and the prefix search of
// LB_FINDSTRING and LB_SELECTSTRING. Indexes are 0-based; -1 is "none".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wintypes.h"

namespace platform::user::controls {

// The order of sorted list boxes: Windows-1252 text compared without
// regard to case.
int CompareItemText(std::string_view a, std::string_view b);
// Whether text begins with prefix, without regard to case.
bool ItemHasPrefix(std::string_view text, std::string_view prefix);
// Windows-1252 upper case of one character.
char UpperAnsi(char c);
char LowerAnsi(char c);

class ListItems {
 public:
  struct Item {
    std::string text;
    DWORD data = 0;
    bool selected = false;
  };

  int Count() const { return int(items_.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  const Item& At(int i) const { return items_[i]; }
  Item& At(int i) { return items_[i]; }

  // Sorted: after the items that compare equal or less. Returns the index.
  int AddSorted(std::string_view text);
  // At index (-1: at the end). Returns the index, -1 when out of range.
  int Insert(int index, std::string_view text);
  bool Erase(int index);
  void Clear() { items_.clear(); }

  // The first item after start (start -1: from the first) whose text begins
  // with prefix, wrapping round to the items before; -1 when none.
  int FindPrefix(int start, std::string_view prefix) const;
  // The next item after start whose text begins with the character c
  // (a directory or drive entry, "[name]" or "[-c-]", with its name),
  // wrapping; -1 when none (the list box's typed-character search).
  int FindInitial(int start, char c) const;

 private:
  std::vector<Item> items_;
};

}  // namespace platform::user::controls
