// The dialog manager's keyboard: Tab and Shift+Tab over the WS_TABSTOP
// controls, the arrow keys inside a WS_GROUP group, Enter for the default
// button, Escape for Cancel, and mnemonics ("&x" in a control's text).
#include <algorithm>

#include "kernel.h"
#include "user/controls/controls.h"
#include "user/controls/list_items.h"
#include "user/dialog/dialog.h"

namespace platform::user::dialog {
namespace {

LONG StyleOf(HWND h) { return GetWindowLong(h, GWL_STYLE); }
// A control's own state: the dialog itself may still be hidden.
bool Usable(HWND h) { return (StyleOf(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }
LRESULT CodeOf(HWND h) { return h ? SendMessage(h, WM_GETDLGCODE, 0, 0) : 0; }

// The direct child of hDlg that holds hCtl (a control or a window inside one).
HWND ChildOf(HWND hDlg, HWND hCtl) {
  HWND h = hCtl;
  while (h && GetParent(h) != hDlg) {
    if (!(StyleOf(h) & WS_CHILD)) return HWND();
    h = GetParent(h);
  }
  return h;
}

bool IsButtonClass(HWND h) {
  char name[16] = {0};
  GetClassName(h, name, sizeof name);
  return controls::CompareItemText(name, "button") == 0;
}

// The control a mnemonic of hCtl reaches, and whether it is to be clicked.
bool MnemonicTarget(HWND hDlg, HWND hCtl, HWND* target, bool* click) {
  LRESULT code = CodeOf(hCtl);
  if (code & DLGC_STATIC) {
    // A label (or a group box): the next control that takes input.
    std::vector<HWND> all = Controls(hDlg);
    auto it = std::find(all.begin(), all.end(), hCtl);
    for (++it; it != all.end(); ++it) {
      if (!Usable(*it) || (CodeOf(*it) & DLGC_STATIC)) continue;
      *target = *it;
      *click = false;
      return true;
    }
    return false;
  }
  *target = hCtl;
  *click = (code & DLGC_BUTTON) != 0;
  return true;
}

bool Mnemonic(HWND hDlg, char ch) {
  char want = controls::UpperAnsi(ch);
  if (!want) return false;
  std::vector<HWND> all = Controls(hDlg);
  if (all.empty()) return false;
  HWND focus = ChildOf(hDlg, GetFocus());
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == focus) start = i + 1;
  for (size_t k = 0; k < all.size(); ++k) {
    HWND h = all[(start + k) % all.size()];
    if (!Usable(h)) continue;
    LONG style = StyleOf(h);
    LRESULT code = CodeOf(h);
    bool isStaticText = (code & DLGC_STATIC) && !IsButtonClass(h);
    if (isStaticText && ((style & SS_NOPREFIX) || (style & 0x0F) == SS_ICON)) continue;
    if (controls::MnemonicOf(controls::TextOf(h)) != want) continue;
    HWND target;
    bool click;
    if (!MnemonicTarget(hDlg, h, &target, &click)) return false;
    SetDialogFocus(hDlg, target, true);
    if (click) {
      if (CodeOf(target) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
        SendMessage(hDlg, WM_COMMAND, WPARAM(GetDlgCtrlID(target)),
                    MAKELPARAM(WORD(target), BN_CLICKED));
      else
        SendMessage(target, controls::kBmClick, 0, 0);
    }
    return true;
  }
  return false;
}

// Enter: the focused push button, else the default button, else IDOK.
void PressDefault(HWND hDlg) {
  HWND focus = ChildOf(hDlg, GetFocus());
  HWND button;
  WORD id;
  if (focus && (CodeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    button = focus;
    id = WORD(GetDlgCtrlID(focus));
  } else {
    LRESULT d = SendMessage(hDlg, DM_GETDEFID, 0, 0);
    id = HIWORD(d) == DC_HASDEFID ? LOWORD(d) : WORD(IDOK);
    button = GetDlgItem(hDlg, id);
  }
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(hDlg, WM_COMMAND, id, MAKELPARAM(WORD(button), BN_CLICKED));
}

void PressCancel(HWND hDlg) {
  HWND button = GetDlgItem(hDlg, IDCANCEL);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(hDlg, WM_COMMAND, IDCANCEL, MAKELPARAM(WORD(button), BN_CLICKED));
}

// An arrow key: the next control of the group; a radio button that gets
// there this way is clicked, as a radio group is one choice.
void Arrow(HWND hDlg, HWND focus, bool previous) {
  HWND to = GetNextDlgGroupItem(hDlg, focus, previous);
  if (!to || to == focus) return;
  SetDialogFocus(hDlg, to, true);
  if (CodeOf(to) & DLGC_RADIOBUTTON) SendMessage(to, controls::kBmClick, 0, 0);
}

// Tab into a group of radio buttons: the one that is checked takes the
// focus, wherever the group's tab stop is (the choice stays as it is).
HWND CheckedRadioOf(HWND hDlg, HWND to) {
  if (!to || !(CodeOf(to) & DLGC_RADIOBUTTON) || SendMessage(to, BM_GETCHECK, 0, 0)) return to;
  for (HWND h = GetNextDlgGroupItem(hDlg, to, FALSE); h && h != to;
       h = GetNextDlgGroupItem(hDlg, h, FALSE))
    if ((CodeOf(h) & DLGC_RADIOBUTTON) && SendMessage(h, BM_GETCHECK, 0, 0)) return h;
  return to;
}

// The control Tab (or Shift+Tab) goes to from focus. From a checked radio
// button that is not its group's tab stop, Shift+Tab reaches that tab stop
// first: it belongs to the same group, so the way goes on past it.
HWND TabTarget(HWND hDlg, HWND focus, bool previous) {
  HWND here = ChildOf(hDlg, focus);
  HWND from = focus;
  for (size_t k = 0, n = Controls(hDlg).size(); k <= n; ++k) {
    HWND stop = GetNextDlgTabItem(hDlg, from, previous);
    HWND to = CheckedRadioOf(hDlg, stop);
    if (to != here || stop == here) return to;
    from = stop;
  }
  return HWND();
}

}  // namespace

void PressDefaultButton(HWND hDlg) { PressDefault(hDlg); }
void PressCancelButton(HWND hDlg) { PressCancel(hDlg); }

void SetDialogFocus(HWND hDlg, HWND ctl, bool selectText) {
  if (!ctl) return;
  SetFocus(ctl);
  if (selectText && (CodeOf(ctl) & DLGC_HASSETSEL))
    SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
  if (DialogState* st = StateOf(hDlg)) st->savedFocus = ctl;
}

}  // namespace platform::user::dialog

using namespace platform::user::dialog;

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> all = Controls(hDlg);
  int n = int(all.size());
  if (n == 0) return HWND();
  HWND from = ChildOf(hDlg, hCtl);
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (all[i] == from) start = i;
  for (int k = 1; k <= n; ++k) {
    int i;
    if (start < 0)
      i = bPrevious ? n - k : k - 1;
    else
      i = bPrevious ? (start - k + n) % n : (start + k) % n;
    HWND h = all[i];
    if ((GetWindowLong(h, GWL_STYLE) & WS_TABSTOP) && Usable(h)) return h;
  }
  return from;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> all = Controls(hDlg);
  HWND from = ChildOf(hDlg, hCtl);
  auto it = std::find(all.begin(), all.end(), from);
  if (it == all.end()) return HWND();
  int pos = int(it - all.begin());
  // The group runs from the last WS_GROUP control at or before pos up to
  // the next WS_GROUP control.
  int first = pos;
  while (first > 0 && !(GetWindowLong(all[first], GWL_STYLE) & WS_GROUP)) --first;
  int last = pos;
  while (last + 1 < int(all.size()) && !(GetWindowLong(all[last + 1], GWL_STYLE) & WS_GROUP))
    ++last;
  int size = last - first + 1;
  for (int k = 1; k < size; ++k) {
    int i = bPrevious ? first + (pos - first - k + size) % size : first + (pos - first + k) % size;
    HWND h = all[i];
    if (Usable(h)) return h;
  }
  return from;
}

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg) {
  if (!hDlg || !lpMsg || !IsWindow(hDlg) || !StateOf(hDlg)) return FALSE;
  HWND target = lpMsg->hwnd;
  if (target != hDlg && !IsChild(hDlg, target)) return FALSE;
  switch (lpMsg->message) {
    case WM_KEYDOWN: {
      LRESULT code = CodeOf(target);
      if (code & DLGC_WANTMESSAGE) break;
      bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (lpMsg->wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) break;
          HWND to = TabTarget(hDlg, GetFocus(), shift);
          if (to) SetDialogFocus(hDlg, to, true);
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (code & DLGC_WANTARROWS) break;
          Arrow(hDlg, GetFocus(), lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP);
          return TRUE;
        case VK_RETURN: PressDefault(hDlg); return TRUE;
        case VK_ESCAPE: PressCancel(hDlg); return TRUE;
        default: break;
      }
      break;
    }
    case WM_CHAR: {
      BYTE ch = BYTE(lpMsg->wParam);
      if (ch == '\t' || ch == '\r' || ch == 0x1B) return TRUE;  // their keys did the work
      LRESULT code = CodeOf(target);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      if (Mnemonic(hDlg, char(ch))) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (Mnemonic(hDlg, char(lpMsg->wParam))) return TRUE;
      break;
    default: break;
  }
  TranslateMessage(lpMsg);
  DispatchMessage(lpMsg);
  return TRUE;
}
