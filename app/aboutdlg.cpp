// The About box: the program's icon and name, and OK.
#include "limnar.h"

BOOL AboutDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG: SetWindowText(hDlg, pgmTitle); return TRUE;
    case WM_COMMAND: EndDialog(hDlg, 1); return TRUE;
  }
  return FALSE;
}
