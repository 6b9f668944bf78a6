// The text of a single-line edit control: the characters, the selection
// (an anchor and the caret), the length limit, the modified flag and one
// level of undo. Positions are character indexes 0..Length().
#pragma once

#include <string>
#include <string_view>

namespace platform::user::controls {

class EditText {
 public:
  // The limit of a new control, as EM_LIMITTEXT with 0 gives it.
  static constexpr int kDefaultLimit = 30000;

  const std::string& Text() const { return text_; }
  int Length() const { return int(text_.size()); }
  int Caret() const { return caret_; }
  int Anchor() const { return anchor_; }
  int SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool HasSelection() const { return anchor_ != caret_; }
  std::string SelectedText() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

  // Replaces everything (WM_SETTEXT): not cut by the limit, caret at the
  // start, undo and the modified flag cleared.
  void SetText(std::string_view s);

  // EM_SETSEL: positions are clamped to the text; the caret goes to end.
  // A negative start removes the selection and leaves the caret where it is.
  void SetSel(int start, int end);
  // Moves the caret; extend keeps the anchor (Shift held), else the
  // selection collapses at the new place.
  void MoveCaret(int pos, bool extend);

  struct Change {
    bool changed = false;    // the text is different now
    bool truncated = false;  // the limit cut what was to be inserted
  };
  // Replaces the selection by s, cut to what the limit allows.
  Change ReplaceSel(std::string_view s);
  // Backspace and Delete: the selection, or one character.
  Change DeleteBack();
  Change DeleteForward();

  // Word boundaries for Ctrl+Left and Ctrl+Right.
  int WordLeft(int pos) const;
  int WordRight(int pos) const;

  void SetLimit(int n) { limit_ = n <= 0 ? kDefaultLimit : n; }
  int Limit() const { return limit_; }

  bool Modified() const { return modified_; }
  void SetModified(bool m) { modified_ = m; }

  // One level: undoing twice brings the change back.
  bool CanUndo() const { return canUndo_; }
  bool Undo();
  void EmptyUndo() { canUndo_ = false; }

 private:
  void SaveUndo();
  int Clamp(int pos) const;

  std::string text_;
  int anchor_ = 0;
  int caret_ = 0;
  int limit_ = kDefaultLimit;
  bool modified_ = false;
  bool canUndo_ = false;
  std::string undoText_;
  int undoAnchor_ = 0;
  int undoCaret_ = 0;
};

}  // namespace platform::user::controls
