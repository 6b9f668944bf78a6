// The dialog manager's hook: one watcher hears of every modal dialog and
// message box that a program shows and how it ends, and may act when its
// modal loop has nothing to do. The test driver's dialog steps
// (platform/dialogs.h) are that watcher: they record the boxes and answer
// those they were given answers for. Call with the baton held. Nothing
// here is part of the program interface.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "user.h"

namespace platform::dialog_hook {

class Watcher {
 public:
  virtual ~Watcher() = default;
  // A modal dialog or message box is shown, before its loop first waits.
  virtual void Shown(HWND hDlg) = 0;
  // Its loop has nothing to do and is about to wait for input. True when
  // the watcher acted on it: the loop looks at its queue again first.
  virtual bool Idle(HWND hDlg) = 0;
  // It ended: EndDialog's result, or the button of a message box.
  virtual void Ended(HWND hDlg, int result) = 0;
};
// The one watcher (null: none).
void SetWatcher(Watcher* watcher);

// The modal loops that wait now, the innermost last. A watcher that has
// something new for them posts each a WM_NULL, so that it is asked again.
std::vector<HWND> WaitingModalDialogs();

// Whether the window is one of the dialog manager's (a dialog or a
// message box).
bool IsDialog(HWND hwnd);
// What a message box says and the MB_ style it was made with; nothing for
// a window that is no message box.
struct MessageBoxFacts {
  std::string text;
  WORD style = 0;
};
std::optional<MessageBoxFacts> MessageBoxOf(HWND hwnd);

// Enter and Escape as the dialog manager takes them: the default button
// (or the focused push button) is pressed; Cancel is.
void PressDefaultButton(HWND hDlg);
void PressCancelButton(HWND hDlg);

// Sent to a button, it clicks it as the mouse does (pressed, let go,
// BN_CLICKED to its parent); a radio button or check box changes state
// as a click changes it.
inline constexpr UINT kButtonClick = WM_USER + 0x180;

}  // namespace platform::dialog_hook
