// The dialog manager's hook for its one watcher (platform/dialog_hook.h),
// and the facts it keeps that the watcher may read.
#include "platform/dialog_hook.h"

#include "user/controls/controls.h"
#include "user/dialog/dialog.h"

namespace platform::user::dialog {
namespace {

dialog_hook::Watcher* watcher = nullptr;

}  // namespace

void RecordShown(HWND hDlg) {
  if (watcher) watcher->Shown(hDlg);
}

void RecordEnded(HWND hDlg, int result) {
  if (watcher) watcher->Ended(hDlg, result);
}

bool ModalIdle(HWND hDlg) { return watcher && watcher->Idle(hDlg); }

}  // namespace platform::user::dialog

namespace platform::dialog_hook {

static_assert(kButtonClick == user::controls::kBmClick);

void SetWatcher(Watcher* w) { user::dialog::watcher = w; }

std::vector<HWND> WaitingModalDialogs() { return user::dialog::WaitingModalDialogs(); }

bool IsDialog(HWND hwnd) { return user::dialog::StateOf(hwnd) != nullptr; }

std::optional<MessageBoxFacts> MessageBoxOf(HWND hwnd) {
  const user::dialog::DialogState* st = user::dialog::StateOf(hwnd);
  if (!st || !st->isMessageBox) return std::nullopt;
  return MessageBoxFacts{st->box.text, st->box.style};
}

void PressDefaultButton(HWND hDlg) { user::dialog::PressDefaultButton(hDlg); }
void PressCancelButton(HWND hDlg) { user::dialog::PressCancelButton(hDlg); }

}  // namespace platform::dialog_hook
