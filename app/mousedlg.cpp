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
  WindowDC hdc(hCtl);
  if (!hdc) return 0;
  Selection<HFONT> font(hdc, (HFONT)SendMessage(hCtl, WM_GETFONT, 0, 0));
  return LOWORD(GetTextExtent(hdc, text, lstrlen(text)));
}

// The fields side by side: the x coordinate right-aligned up to the comma,
// the comma right after it, a blank, then the y coordinate right-aligned,
// each field as wide as the widest coordinate (one too narrow would show
// only the last digits, 9991 for 19991). The box takes the width they
// need, with the template's margin at both ends.
static void LayOutFields(HWND hDlg) {
  HWND hx = GetDlgItem(hDlg, IDC_MOUSEX), hy = GetDlgItem(hDlg, IDC_MOUSEY);
  HWND comma = HWND();
  for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (child != hx && child != hy) comma = child;
  if (!hx || !hy || !comma) return;
  int need = 0;
  for (LPCSTR text : widestCoords) need = max(need, TextWidth(hx, text));
  int commaWid = TextWidth(comma, ","), gap = TextWidth(comma, " ");
  if (!need || !commaWid) return;  // no font to measure: the template's layout

  RECT r;
  GetWindowRect(hx, &r);
  POINT at = {r.left, r.top};
  ScreenToClient(hDlg, &at);
  int h = r.bottom - r.top;
  GetWindowRect(comma, &r);
  int commaHgt = r.bottom - r.top;
  MoveWindow(hx, at.x, at.y, need, h, FALSE);
  MoveWindow(comma, at.x + need, at.y, commaWid, commaHgt, FALSE);
  MoveWindow(hy, at.x + need + commaWid + gap, at.y, need, h, FALSE);

  RECT box, client;
  GetWindowRect(hDlg, &box);
  GetClientRect(hDlg, &client);
  int frame = (box.right - box.left) - client.right;
  int width = at.x + need + commaWid + gap + need + at.x + frame;
  MoveWindow(hDlg, box.left, box.top, width, box.bottom - box.top, FALSE);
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

static void ShowPosition(HWND hDlg, POINT pt) {
  // As numbers of the full int: a picture may be taller than 32767 rows.
  char text[12];
  wsprintf(text, "%d", pt.x + imageView.left);
  SetDlgItemText(hDlg, IDC_MOUSEX, text);
  wsprintf(text, "%d", pt.y + imageView.top);
  SetDlgItemText(hDlg, IDC_MOUSEY, text);
}

// Where the pointer is now, when it is over the picture: a box that was
// just opened or put back, or a picture just opened, would otherwise show
// nothing or the old picture's numbers until the mouse moves. Zoomed, the
// zoom windows give the points.
static void ShowPointer(HWND hDlg) {
  HWND paint = limnarWnd[PAINTWND];
  if (!paint || inMagnify || bZoomedOut) return;
  POINT pt;
  GetCursorPos(&pt);
  if (WindowFromPoint(pt) != paint) return;
  ScreenToClient(paint, &pt);
  if (pt.x < 0 || pt.y < 0 || pt.x >= paintWid || pt.y >= paintHgt) return;
  ShowPosition(hDlg, pt);
}

void PlaceMouseBox() {
  if (!mouseFlag || !IsWindow(mouseWnd)) return;
  PlaceInCaption(mouseWnd);
  // As on opening: a first drag onto the paint window brings it back here.
  AnnounceMove(mouseWnd);
  ShowPointer(mouseWnd);
}

BOOL MouseDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      LayOutFields(hDlg);
      PlaceInCaption(hDlg);
      ShowPointer(hDlg);
      return TRUE;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: CloseBox(hDlg); return TRUE;
        case SC_MOVE: AnnounceMove(hDlg); return FALSE;  // the system carries the move out
      }
      return FALSE;
    case PM_MOUSEBOXCMD:
      if ((wParam & 0xFFF0) == SC_CLOSE)
        CloseBox(hDlg);
      else if ((wParam & 0xFFF0) == SC_MOVE)
        AnnounceMove(hDlg);
      return TRUE;
    case PM_MOUSEPOS: ShowPosition(hDlg, MAKEPOINT(lParam)); return TRUE;
    case WM_MOVE: CheckPlace(hDlg); return TRUE;
  }
  return FALSE;
}
