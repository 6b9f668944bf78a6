// The test driver's dialog steps (the testing library): what the open
// dialogs and message boxes show, acting on their controls as the user would, answers given before
// a box appears, and the record of every box shown and how it ended.
//
//   d.WithBaton([] { platform::dialogs::QueueAnswer({"Save current image %s ?", {}, "No"}); });
//   d.ChooseMenu(main, "File/New...");                  // the box is answered
//   d.WithBaton([&] { shown = platform::dialogs::Transcript(); });
//
// Call with the baton held (TestDriver::WithBaton); the steps send messages
// to the dialog's task as input would. The script runner offers the same as
// the steps answer, push, fill, choose, check, expect-message, expect-dialog
// and dialog (docs/testing.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "user.h"

namespace platform::dialogs {

struct ControlFacts {
  int id = 0;             // -1 for the unnumbered labels of templates
  std::string className;  // "button", "edit", "static", "listbox", "scrollbar" or the program's
  std::string text;
  DWORD style = 0;
  bool enabled = true;
  bool visible = true;
  int checked = 0;                 // buttons: BM_GETCHECK
  std::vector<std::string> items;  // list boxes: their items
  int selected = -1;               // list boxes: the selected item
  RECT rect{};                     // in the dialog's client coordinates
};

struct DialogFacts {
  HWND hwnd;
  std::string caption;
  bool messageBox = false;
  std::string text;  // message boxes: the message
  std::string icon;  // message boxes: "hand", "question", "exclamation", "asterisk" or ""
  WORD style = 0;    // message boxes: the MB_ style they were made with
  RECT client{};     // the client rectangle
  std::vector<ControlFacts> controls;
};

// The dialogs and message boxes that are shown now, the topmost first.
std::vector<HWND> OpenDialogs();
std::optional<DialogFacts> Describe(HWND hDlg);
// The topmost of OpenDialogs(), described.
std::optional<DialogFacts> TopDialog();

// A control by id ("12") or by its text, compared without "&" and without
// regard to case ("Yes" finds "&Yes"). Null when there is none.
HWND FindControl(HWND hDlg, const std::string& idOrText);

// The steps. Each returns false when the control is missing or disabled.
// Press: a push button, check box or radio button is clicked.
bool Press(HWND hDlg, const std::string& idOrText);
// PressLater: the same click, posted: whatever it opens (a message box,
// another dialog) waits for the caller's next steps instead of holding
// this one until it is answered.
bool PressLater(HWND hDlg, const std::string& idOrText);
// Fill: the control's text is replaced (an edit field as if typed over).
bool Fill(HWND hDlg, const std::string& idOrText, const std::string& text);
// Choose: the list box item with this text (or, for "#n", index n) is
// selected as by a click; doubleClick then double-clicks it.
bool Choose(HWND hDlg, const std::string& idOrText, const std::string& item, bool doubleClick);
// Check: a check box or radio button is clicked until it shows the state.
bool Check(HWND hDlg, const std::string& idOrText, bool checked);
// CheckLater: the same, with the click posted where one click gives the
// state (radio buttons, two-state check boxes), so that whatever it opens
// waits for the caller's next steps; a three-state box is clicked at once.
bool CheckLater(HWND hDlg, const std::string& idOrText, bool checked);

// An answer given in advance for the next dialog or message box that waits
// for input. expect (when not empty) must match the message of a box (or
// the caption of a dialog); "%s" and "*" in it match any text. A box that
// does not match is left open and recorded as unexpected.
struct Answer {
  std::string expect;
  std::vector<std::pair<std::string, std::string>> fields;  // control, text
  // A control's id or text; empty or "<Enter>": the Enter key (the default
  // button); "<Esc>": the Escape key.
  std::string button;
};
void QueueAnswer(Answer answer);
size_t PendingAnswers();
void ClearAnswers();

// What was shown and how it ended.
struct Shown {
  DialogFacts facts;
  bool ended = false;
  int result = 0;           // EndDialog's result, the button of a message box
  bool answered = false;    // a queued answer was used
  bool unexpected = false;  // a queued answer did not match it
};
std::vector<Shown> Transcript();
void ClearTranscript();

// The steps watch the dialog manager (platform/dialog_hook.h) from the
// start of any process that links them; Watch(false) stops that (a
// program shown in a real window), Watch(true) starts it again.
void Watch(bool on);

// Whether text matches a pattern of QueueAnswer's expect.
bool TextMatches(const std::string& pattern, const std::string& text);
// The name of a button result: "OK", "Cancel", "Abort", "Retry", "Ignore",
// "Yes", "No", else the number.
std::string ResultName(int result);

}  // namespace platform::dialogs
