// The mouse-position box: a tiny modeless dialog in the parent's caption
// bar that shows the picture coordinates of the pointer, and that may be
// dragged anywhere but onto the paint window.
#include "limnar.h"

// Just left of the minimise and maximise buttons of the parent.
static void PlaceInCaption(HWND hDlg) {
  RECT box, parent;
  GetWindowRect(hDlg, &box);
  GetWindowRect(limnarWnd[PARENTWND], &parent);
  int w = box.right - box.left, h = box.bottom - box.top;
  int left = parent.right - 2 * GetSystemMetrics(SM_CXSIZE) - GetSystemMetrics(SM_CXFRAME) - w - 8;
  int top = parent.top + GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYBORDER);
  MoveWindow(hDlg, left, top, w, h, TRUE);
}

static void CloseBox(HWND hDlg) {
  CheckMenuItem(GetMenu(limnarWnd[PARENTWND]), IDM_MOUSEPOS, MF_UNCHECKED);
  DestroyWindow(hDlg);
  mouseWnd = HWND();
  mouseFlag = 0;
}

static void AnnounceMove(HWND hDlg) {
  boxMoving = 1;
  GetWindowRect(hDlg, &boxRect);
}

// A move that ends over any part of the paint window is undone.
static void CheckPlace(HWND hDlg) {
  if (!boxMoving) return;
  boxMoving = 0;
  RECT box, paint, common;
  GetWindowRect(hDlg, &box);
  GetWindowRect(limnarWnd[PAINTWND], &paint);
  if (IntersectRect(&common, &box, &paint))
    MoveWindow(hDlg, boxRect.left, boxRect.top, boxRect.right - boxRect.left,
               boxRect.bottom - boxRect.top, TRUE);
}

static void ShowPosition(HWND hDlg, LPARAM lParam) {
  POINT pt = MAKEPOINT(lParam);
  SetDlgItemInt(hDlg, IDC_MOUSEX, (WORD)(pt.x + imageView.left), TRUE);
  SetDlgItemInt(hDlg, IDC_MOUSEY, (WORD)(pt.y + imageView.top), TRUE);
}

BOOL MouseDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      PlaceInCaption(hDlg);
      return TRUE;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          CloseBox(hDlg);
          return TRUE;
        case SC_MOVE:
          AnnounceMove(hDlg);
          return FALSE;  // the system carries the move out
      }
      return FALSE;
    case PM_MOUSEBOXCMD:
      if ((wParam & 0xFFF0) == SC_CLOSE)
        CloseBox(hDlg);
      else if ((wParam & 0xFFF0) == SC_MOVE)
        AnnounceMove(hDlg);
      return TRUE;
    case PM_MOUSEPOS:
      ShowPosition(hDlg, lParam);
      return TRUE;
    case WM_MOVE:
      CheckPlace(hDlg);
      return TRUE;
  }
  return FALSE;
}
