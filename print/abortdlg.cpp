// ABORTDLG: the modeless dialog that shows what is being printed and lets
// the user cancel it.
#include "limnar.h"

// The picture's name as the dialog shows it: a drive letter and colon when
// the name starts with them, then the name without its directory.
static void ShowName(HWND hDlg) {
  if (!fileName[0]) {
    SetDlgItemText(hDlg, IDC_PRINTNAME, noFile);
    return;
  }
  char shown[PATHLEN + 3] = "";
  if (fileName[0] && fileName[1] == ':') snprintf(shown, sizeof shown, "%c:", fileName[0]);
  const char* base = fileName;
  for (const char* p = fileName; *p; p++)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  lstrcat(shown, base);
  SetDlgItemText(hDlg, IDC_PRINTNAME, shown);
}

static void CancelPrint(HWND hDlg) {
  WaitCursor wait;
  // Hidden now; the print job destroys it when it has stopped.
  ShowWindow(hDlg, SW_HIDE);
  abortFlag = 1;
}

BOOL AbortDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      SetWindowText(hDlg, pgmTitle);
      ShowName(hDlg);
      SetFocus(hDlg);
      return FALSE;  // the focus is set
    case WM_INITMENU: EnableMenuItem(HMENU(WORD(wParam)), SC_CLOSE, MF_GRAYED); return TRUE;
    case WM_COMMAND:
      if (wParam == IDCANCEL) {
        CancelPrint(hDlg);
        return TRUE;
      }
      return FALSE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        CancelPrint(hDlg);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
