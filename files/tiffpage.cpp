// TIFFPAGE: which page of a TIFF file of several pages to open.
#include "tifflib.h"

static const char* pageName;
static int pageCount, pageChosen;

BOOL TIFFPAGEDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG: {
      char text[PATHLEN + 64];
      wsprintf(text, GetFarString(IDS_TIFFPAGES), (LPSTR)(pageName ? pageName : ""), pageCount);
      SetDlgItemText(hDlg, IDC_PAGETEXT, text);
      SetDlgItemInt(hDlg, IDC_PAGENUMBER, 1, FALSE);
      SendDlgItemMessage(hDlg, IDC_PAGENUMBER, EM_SETSEL, 0, MAKELPARAM(0, 32767));
      SetFocus(GetDlgItem(hDlg, IDC_PAGENUMBER));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (wParam == IDOK) {
        BOOL ok;
        UINT n = GetDlgItemInt(hDlg, IDC_PAGENUMBER, &ok, FALSE);
        if (!ok || n < 1 || n > (UINT)pageCount) {
          SimpleMessage(IDS_INVALIDENTRY, NULL, MB_ICONEXCLAMATION);
          SetFocus(GetDlgItem(hDlg, IDC_PAGENUMBER));
          return TRUE;
        }
        pageChosen = (int)n - 1;
        EndDialog(hDlg, 1);
      } else if (wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
      }
      return TRUE;
  }
  return FALSE;
}

int AskTiffPage(HWND hwnd, LPCSTR name, int pages) {
  pageName = name;
  pageCount = pages;
  pageChosen = 0;
  int result = DialogBox(hInst, MAKEINTRESOURCE(IDD_TIFFPAGE), hwnd, TIFFPAGEDLG);
  pageName = NULL;
  if (result == -1) {
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    return -1;
  }
  return result == 1 ? pageChosen : -1;
}
