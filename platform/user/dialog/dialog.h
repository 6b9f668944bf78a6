// The dialog manager's record of each dialog window, and what its parts
// (creation, the default procedure, navigation, message boxes, the test
// driver's steps) share.
#pragma once

#include <string>
#include <vector>

#include "gdi.h"
#include "platform/resources.h"
#include "user.h"

namespace platform::user::dialog {

// The system's dialog class, global to every program; the class registry
// enters it once.
inline constexpr const char kDialogClass[] = "#32770";
void RegisterDialogClass();

// What a message box shows, for the test driver's record.
struct MessageBoxFacts {
  std::string text;
  WORD style = 0;  // the MB_ style it was made with
};

struct DialogState {
  DLGPROC proc = nullptr;
  HFONT font;            // the template's font; 0: the system font
  bool ownFont = false;  // made for this dialog, deleted with it
  int baseX = 8;         // the dialog's base units: average character width
  int baseY = 16;        // and height of its font
  HWND savedFocus;       // where the focus goes back to on activation
  WORD defId = 0;        // DM_SETDEFID; 0: none
  bool modal = false;
  bool ended = false;  // EndDialog was called
  int result = 0;
  HBRUSH background;  // the window colour, for WM_CTLCOLOR and erasing
  POINT frame{0, 0};  // window size less client size, for resizing
  bool isMessageBox = false;
  MessageBoxFacts box;
};

// The record of a dialog window (made by this manager), or null.
DialogState* StateOf(HWND hDlg);
// Drops the record when the dialog window goes (WM_NCDESTROY).
void ForgetDialog(HWND hDlg);
// The dialog whose control hwnd is (the nearest ancestor that is a dialog).
HWND DialogOfControl(HWND hwnd);

// Makes a dialog from a template: the window, its controls, WM_SETFONT,
// WM_INITDIALOG. Hidden unless the template says WS_VISIBLE and show is
// true. Null when the window or any control cannot be made.
HWND CreateFromTemplate(HINSTANCE hInstance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                        LPARAM param, bool modal);

// Runs a modal dialog that CreateFromTemplate made: disables the owner,
// shows the dialog, serves its messages until EndDialog, enables the owner
// again and destroys the dialog. Returns EndDialog's result.
int RunModal(HWND hDlg, HWND owner);

// The top-level window that owns dialogs created for hWndParent.
HWND OwnerWindow(HWND hWndParent);

// The direct children of a dialog in their order (template order).
std::vector<HWND> Controls(HWND hDlg);

// Gives a control the focus as the keyboard does: an edit control has its
// text selected.
void SetDialogFocus(HWND hDlg, HWND ctl, bool selectText);

// The focus moved to hwnd (a control of some dialog): the heavy frame of
// the default button follows it. Called by the controls on WM_SETFOCUS.
void FocusChanged(HWND hwnd);

// Enter and Escape as the dialog manager handles them.
void PressDefaultButton(HWND hDlg);
void PressCancelButton(HWND hDlg);

// Gives the heavy frame to the focused push button, or else to the
// dialog's default button.
void UpdateDefaultButton(HWND hDlg, HWND focus);

// Dialog units of the dialog's font to pixels.
RECT DialogUnitsToPixels(const DialogState& st, int x, int y, int cx, int cy);

// The modal loops that wait now (innermost last); the test driver wakes
// them when it has answers for them.
std::vector<HWND>& WaitingModalDialogs();
// Called by a modal loop when its queue is empty, before it waits: the test
// driver's queued answers are applied here. True when one was taken (the
// loop looks at its queue again before it waits).
bool ModalIdle(HWND hDlg);
// Called when a modal dialog or message box is shown and when it ends.
void RecordShown(HWND hDlg);
void RecordEnded(HWND hDlg, int result);

}  // namespace platform::user::dialog
