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

// The widest coordinates the box is given: rows up to 65535 (the tallest
// TIFF file), and negative ones while a stroke is dragged beyond the paint
// window's top left, across a screen of at most 8192 pixels. (The box sits
// over the end of the menu bar: it grows no more than these need.)
static const char* const widestCoords[] = {"65535", "-8192"};

static int TextWidth(HWND hCtl, LPCSTR text) {
  HDC hdc = GetDC(hCtl);
  if (!hdc) return 0;
  HFONT font = (HFONT)SendMessage(hCtl, WM_GETFONT, 0, 0);
  HFONT old = font ? (HFONT)SelectObject(hdc, font) : HFONT();
  int width = LOWORD(GetTextExtent(hdc, text, lstrlen(text)));
  if (old) SelectObject(hdc, old);
  ReleaseDC(hCtl, hdc);
  return width;
}

// The coordinate fields are right-aligned: one too narrow for its number
// would show only the last digits (9991 for 19991). Both are widened to
// the widest coordinate; the comma and the y field move right, and the box
// grows with them.
static void FitFields(HWND hDlg) {
  HWND hx = GetDlgItem(hDlg, IDC_MOUSEX), hy = GetDlgItem(hDlg, IDC_MOUSEY);
  if (!hx || !hy) return;
  int need = 0;
  for (LPCSTR text : widestCoords) {
    int w = TextWidth(hx, text);
    if (w > need) need = w;
  }
  RECT field;
  GetClientRect(hx, &field);
  int extra = need - field.right;
  if (extra <= 0) return;
  RECT xRect;
  GetWindowRect(hx, &xRect);
  for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    POINT at = {r.left, r.top};
    ScreenToClient(hDlg, &at);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (child == hx || child == hy) w += extra;
    if (r.left >= xRect.right) at.x += extra;  // the comma and the y field
    MoveWindow(child, at.x, at.y, w, h, FALSE);
  }
  RECT box;
  GetWindowRect(hDlg, &box);
  MoveWindow(hDlg, box.left, box.top, box.right - box.left + 2 * extra, box.bottom - box.top, FALSE);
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
  // As numbers of the full int: a picture may be taller than 32767 rows.
  POINT pt = MAKEPOINT(lParam);
  char text[12];
  wsprintf(text, "%d", pt.x + imageView.left);
  SetDlgItemText(hDlg, IDC_MOUSEX, text);
  wsprintf(text, "%d", pt.y + imageView.top);
  SetDlgItemText(hDlg, IDC_MOUSEY, text);
}

BOOL MouseDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      FitFields(hDlg);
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
