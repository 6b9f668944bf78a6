// The dialog class and DefDlgProc: the dialog procedure first, then the
// dialog manager's own handling (background, focus kept across activation,
// Close as Cancel, the default button id).
#include "kernel.h"
#include "user/classes.h"
#include "user/controls/controls.h"
#include "user/dialog/dialog.h"

namespace platform::user::dialog {
namespace {

// Messages for a dialog window pass through DefDlgProc, which offers them to the program's dialog
// procedure, if there is one, and goes on to Default when that returns zero. The steps share the
// DialogState that StateOf finds for the window: focus is stored there when the dialog is
// deactivated or hidden and read back when it is activated again. UpdateDefaultButton works out
// which push button has the heavy frame, and runs both when the focus moves and when the default
// id changes.
LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(hwnd, msg, wParam, lParam);
}

// The control is asked rather than its class compared, so anything that answers with either push
// button code takes part.
bool IsPushButton(HWND hwnd) {
  return SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

// The saved handle may be stale by now, its window destroyed or moved elsewhere, so it is tested
// again before use; the fallback is the first tab stop.
void RestoreFocus(HWND hDlg, DialogState& st) {
  HWND f = GetFocus();
  if (f && IsChild(hDlg, f)) return;
  HWND to = st.savedFocus;
  if (!to || !IsWindow(to) || !IsChild(hDlg, to)) to = GetNextDlgTabItem(hDlg, HWND(), FALSE);
  // Coming back to a dialog selects an edit field's text, as Tab does.
  if (to) SetDialogFocus(hDlg, to, true);
}

// When the focus is already outside the dialog, the control saved earlier is kept.
void SaveFocus(HWND hDlg, DialogState& st) {
  HWND f = GetFocus();
  if (f && IsChild(hDlg, f)) st.savedFocus = f;
}

LRESULT Default(HWND hDlg, DialogState* st, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!st) return DefWindowProc(hDlg, msg, wParam, lParam);
  switch (msg) {
    case WM_INITDIALOG: return st->proc ? FALSE : TRUE;
    case WM_ERASEBKGND: {
      HDC hdc = HDC(WORD(wParam));
      HBRUSH b = HBRUSH(
          WORD(SendMessage(hDlg, WM_CTLCOLOR, wParam, MAKELPARAM(WORD(hDlg), CTLCOLOR_DLG))));
      if (!b) b = st->background;
      RECT rc;
      GetClientRect(hDlg, &rc);
      FillRect(hdc, &rc, b);
      return 1;
    }
    case WM_CTLCOLOR: {
      HDC hdc = HDC(WORD(wParam));
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
      return WORD(st->background);
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hDlg, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      SendMessage(hDlg, WM_COMMAND, IDCANCEL, MAKELPARAM(WORD(cancel), BN_CLICKED));
      return 0;
    }
    case WM_SETFOCUS: RestoreFocus(hDlg, *st); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        SaveFocus(hDlg, *st);
      else if (!IsIconic(hDlg))
        RestoreFocus(hDlg, *st);
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) SaveFocus(hDlg, *st);
      return DefWindowProc(hDlg, msg, wParam, lParam);
    case WM_NEXTDLGCTL: {
      HWND to = lParam ? HWND(WORD(wParam)) : GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
      if (to && IsChild(hDlg, to)) SetDialogFocus(hDlg, to, true);
      return 0;
    }
    case DM_GETDEFID: return st->defId ? MAKELONG(st->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      st->defId = WORD(wParam);
      UpdateDefaultButton(hDlg, GetFocus());
      return TRUE;
    case WM_SETFONT: st->font = HFONT(WORD(wParam)); return 0;
    case WM_GETFONT: return WORD(st->font);
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProc(hDlg, msg, wParam, lParam);
      ForgetDialog(hDlg);
      return r;
    }
    default: return DefWindowProc(hDlg, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterDialogClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = DialogClassProc;
  wc.cbWndExtra = 30;  // DLGWINDOWEXTRA, for classes of programs that copy ours
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc.lpszClassName = kDialogClass;
  RegisterSystemClass(wc);
}

namespace {
const SystemClassRegistrar registrar(RegisterDialogClass);
}  // namespace

void UpdateDefaultButton(HWND hDlg, HWND focus) {
  DialogState* st = StateOf(hDlg);
  if (!st) return;
  bool focusIsPush = focus && GetParent(focus) == hDlg && IsPushButton(focus);
  // A focused push button wins over the default id. With neither, def is null and the loop takes
  // the frame from whichever button has it.
  HWND def = focusIsPush ? focus : st->defId ? GetDlgItem(hDlg, st->defId) : HWND();
  for (HWND c : Controls(hDlg)) {
    LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
    bool want = c == def;
    bool is = code & DLGC_DEFPUSHBUTTON;
    if (want != is) SendMessage(c, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

void FocusChanged(HWND hwnd) {
  if (!hwnd) return;
  HWND hDlg = DialogOfControl(GetParent(hwnd));
  if (hDlg) UpdateDefaultButton(hDlg, hwnd);
}

}  // namespace platform::user::dialog

using namespace platform::user::dialog;

LRESULT DefDlgProc(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  DialogState* st = StateOf(hDlg);
  if (st && st->proc) {
    BOOL r = st->proc(hDlg, wMsg, wParam, lParam);
    // The procedure may have destroyed the dialog, so the window is tested first and the record
    // looked up afresh instead of trusting the old pointer.
    if (!IsWindow(hDlg)) return r;
    if (r) return r;
    st = StateOf(hDlg);
  }
  return Default(hDlg, st, wMsg, wParam, lParam);
}
