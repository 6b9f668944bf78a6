/*
 * Stores list box items and finds them by text. Comparison, prefix test and typed-letter search
 * all fold case through UpperAnsi, so they agree on which letters are equal. AddSorted relies on
 * the items already being in CompareItemText order, an order that Insert does not check.
 */
#include "user/controls/list_items.h"

#include "kernel/cp1252.h"

namespace platform::user::controls {

// The cast keeps characters from 128 up from reaching the conversion as negative numbers.
char UpperAnsi(char c) { return char(kernel::AnsiToUpper(static_cast<unsigned char>(c))); }
char LowerAnsi(char c) { return char(kernel::AnsiToLower(static_cast<unsigned char>(c))); }

int CompareItemText(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(UpperAnsi(a[i]));
    auto y = static_cast<unsigned char>(UpperAnsi(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // Equal up to the shorter length: the shorter text sorts first, "AB" before "abc".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool ItemHasPrefix(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  return CompareItemText(text.substr(0, prefix.size()), prefix) == 0;
}

int ListItems::AddSorted(std::string_view text) {
  // The first item that sorts after text.
  int lo = 0, hi = Count();
  // Items before lo sort at or before text, items from hi on sort after it. Equal items move lo
  // on, so duplicates stay in the order they were added.
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (CompareItemText(items_[mid].text, text) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  items_.insert(items_.begin() + lo, Item{std::string(text), 0, false});
  return lo;
}

int ListItems::Insert(int index, std::string_view text) {
  if (index < 0) index = Count();
  if (index > Count()) return -1;
  items_.insert(items_.begin() + index, Item{std::string(text), 0, false});
  return index;
}

bool ListItems::Erase(int index) {
  if (!Valid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

int ListItems::FindPrefix(int start, std::string_view prefix) const {
  int n = Count();
  if (n == 0) return -1;
  if (start < -1 || start >= n) start = -1;
  // k runs up to n, so start itself is tested last: 4 items and start 2 give 3, 0, 1, 2.
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    if (ItemHasPrefix(items_[i].text, prefix)) return i;
  }
  return -1;
}

// The letter a typed key looks for: the first one of the text; for a
// directory ("[name]") or a drive ("[-c-]") of a directory list, the first
// of its name.
static bool BeginsWith(std::string_view text, char c) {
  if (text.empty()) return false;
  char want = UpperAnsi(c);
  if (UpperAnsi(text[0]) == want) return true;
  if (text[0] != '[' || text.size() < 2) return false;
  if (text[1] == '-') return text.size() > 2 && UpperAnsi(text[2]) == want;
  return UpperAnsi(text[1]) == want;
}

int ListItems::FindInitial(int start, char c) const {
  int n = Count();
  if (n == 0) return -1;
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    if (BeginsWith(items_[i].text, c)) return i;
  }
  return -1;
}

}  // namespace platform::user::controls
