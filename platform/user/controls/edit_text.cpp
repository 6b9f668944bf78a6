/*
 * Keeps the text and selection of an edit control and applies changes to them. DeleteBack and
 * DeleteForward widen an empty selection by one character and pass it to ReplaceSel, which applies
 * the limit and does the edit. ReplaceSel calls SaveUndo before it touches the text, and Undo
 * swaps that saved state with the current one.
 */
#include "user/controls/edit_text.h"

#include <utility>

namespace platform::user::controls {
namespace {

bool IsWordChar(char c) { return c != ' ' && c != '\t'; }

}  // namespace

int EditText::Clamp(int pos) const {
  if (pos < 0) return 0;
  if (pos > Length()) return Length();
  return pos;
}

void EditText::SetText(std::string_view s) {
  text_.assign(s);
  anchor_ = caret_ = 0;
  modified_ = false;
  canUndo_ = false;
}

void EditText::SetSel(int start, int end) {
  if (start < 0) {
    anchor_ = caret_;
    return;
  }
  anchor_ = Clamp(start);
  caret_ = end < 0 ? Length() : Clamp(end);
}

void EditText::MoveCaret(int pos, bool extend) {
  caret_ = Clamp(pos);
  if (!extend) anchor_ = caret_;
}

void EditText::SaveUndo() {
  undoText_ = text_;
  undoAnchor_ = anchor_;
  undoCaret_ = caret_;
  canUndo_ = true;
}

EditText::Change EditText::ReplaceSel(std::string_view s) {
  Change c;
  int start = SelStart(), end = SelEnd();
  // Room once the selection is gone: limit 10, length 9 and 3 selected give 10 - (9 - 3) = 4. Text
  // from SetText may exceed the limit, so the result can be negative.
  int room = limit_ - (Length() - (end - start));
  if (room < 0) room = 0;
  if (int(s.size()) > room) {
    s = s.substr(0, room);
    c.truncated = true;
  }
  // Returns before SaveUndo, so an insertion cut to nothing keeps the earlier undo state.
  if (s.empty() && start == end) return c;
  SaveUndo();
  text_.replace(start, end - start, s);
  anchor_ = caret_ = start + int(s.size());
  modified_ = true;
  c.changed = true;
  return c;
}

EditText::Change EditText::DeleteBack() {
  if (!HasSelection()) {
    if (caret_ == 0) return {};
    anchor_ = caret_ - 1;
  }
  return ReplaceSel({});
}

EditText::Change EditText::DeleteForward() {
  if (!HasSelection()) {
    if (caret_ == Length()) return {};
    anchor_ = caret_ + 1;
  }
  return ReplaceSel({});
}

int EditText::WordLeft(int pos) const {
  pos = Clamp(pos);
  while (pos > 0 && !IsWordChar(text_[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(text_[pos - 1])) --pos;
  return pos;
}

// Skips the rest of the word, then the blanks: in "ab  cd", position 0 goes to 2, then 4.
int EditText::WordRight(int pos) const {
  pos = Clamp(pos);
  int n = Length();
  while (pos < n && IsWordChar(text_[pos])) ++pos;
  while (pos < n && !IsWordChar(text_[pos])) ++pos;
  return pos;
}

bool EditText::Undo() {
  if (!canUndo_) return false;
  std::swap(text_, undoText_);
  std::swap(anchor_, undoAnchor_);
  std::swap(caret_, undoCaret_);
  anchor_ = Clamp(anchor_);
  caret_ = Clamp(caret_);
  modified_ = true;
  return true;
}

}  // namespace platform::user::controls
