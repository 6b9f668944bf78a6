// TOOLWP: the toolbox, nine rows of two buttons, and what the draw
// procedures share: the draw procedure of a missing tool, the size rules,
// the two-step mask transfer and the axis lock.
#include <math.h>
#include <stdlib.h>

#include "limnar.h"

#define TOOL_ROWS 9

LRESULT IgnoreDP(HWND, UINT, WPARAM, LPARAM) { return 0; }

// --- The toolbox window --------------------------------------------------------

int ToolHit(int x, int y) {
  // Only the differences of limnarRct are used, so x and y must be relative to the toolbox itself.
  // With 100 by 180 pixels, colW is 50 and rowH 20; a click at (60, 75) gives row 3, column 1 and
  // index 7.
  const RECT& r = limnarRct[TOOLWND];
  int colW = (r.right - r.left) >> 1;
  double rowH = (r.bottom - r.top) / (double)TOOL_ROWS;
  // A click beside or below the buttons takes the nearest one.
  int row = rowH > 0 ? (int)(y / rowH) : 0;
  int col = colW > 0 ? x / colW : 0;
  if (row < 0) row = 0;
  if (row > TOOL_ROWS - 1) row = TOOL_ROWS - 1;
  if (col < 0) col = 0;
  if (col > 1) col = 1;
  return 2 * row + col;
}

// Inverting twice restores the pixels, so each highlight must be matched by one more call with the
// same index to remove it.
void InvertButton(HDC hdc, int index) {
  if (index < 0) index = 0;
  if (index > NUMTOOLS - 1) index = NUMTOOLS - 1;
  RECT rc;
  GetClientRect(limnarWnd[TOOLWND], &rc);
  // InvertRect leaves out the right and bottom edges. A client area of 100 by 181 gives rowH 20
  // and half 50, so index 7 inverts x 51 to 99 and y 62 to 80, and row 81 stays as a gap before
  // the next button.
  double rowH = (rc.bottom - rc.top - 1) / (double)TOOL_ROWS;
  int half = (rc.right - rc.left) / 2;
  int r = index / 2, c = index % 2;
  RECT b;
  b.top = (int)floor(rowH * r) + rc.top + 2;
  b.bottom = (int)floor(rowH * (r + 1)) + 1;
  b.left = rc.left + (c == 1 ? half + 1 : 0);
  b.right = b.left + half - 1;
  InvertRect(hdc, &b);
}

void xToolPaint(const PAINTSTRUCT FAR* ps) {
  HDC hdc = ps->hdc;
  if (hToolbox) {
    RECT rc;
    GetClientRect(limnarWnd[TOOLWND], &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    SetROP2(hdc, R2_COPYPEN);
    PatBlt(hdc, rc.left, rc.top, w, h, BLACKNESS);
    MemoryDC mdc(hdc);
    BITMAP bm;
    if (mdc && GetObject(hToolbox, sizeof(bm), &bm)) {
      Selection<HBITMAP> toolbox(mdc, hToolbox);
      if (toolbox) {
        SetStretchBltMode(hdc, COLORONCOLOR);
        StretchBlt(hdc, rc.left, rc.top, w, h, mdc, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
      }
    }
  }
  InvertButton(hdc, theTool);
}

// inMagnify is tested first and decides alone, even if bZoomedOut is set too.
static BOOL ToolAllowed(int index) {
  if (inMagnify) return index == 6 || index == 7;  // roller and brush
  if (bZoomedOut) return index == 1;               // pick
  return TRUE;
}

// A new tool on the left button: the Pick menu follows, the buttons swap.
static void SelectTool(HWND hwnd, int index) {
  HWND hParent = limnarWnd[PARENTWND];
  EnableMenuItem(GetMenu(hParent), 6, MF_BYPOSITION | (index <= 1 ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(hParent);
  {
    WindowDC hdc(hwnd);
    if (hdc) InvertButton(hdc, theTool);
    theTool = index;
    if (hdc) InvertButton(hdc, theTool);
  }
  cursTool = inMagnify && index == 7 ? 19 : index;
  DrawCursor = szLnCursor(cursTool);
  LnSetCursor(DrawCursor);
}

static void ChooseTool(HWND hwnd, UINT message, POINT pt) {
  int index = ToolHit(pt.x, pt.y);
  // SendMessage returns only when the paint window has handled the message, so that happens with
  // the old theTool and DrawProc still in place, even for a click that is then refused.
  SendMessage(limnarWnd[PAINTWND], PM_TERMINATE, 0, 0);
  if (!ToolAllowed(index)) {
    MessageBeep(0);
  } else {
    if (message == WM_LBUTTONDOWN && index != theTool) SelectTool(hwnd, index);
    DrawProc = dpArray[theTool];
    DrawCursor = szLnCursor(theTool);
    CursorStat &= ~CSR_SETUP;
    if (!inMagnify) UpdatImg();
  }
  if (bZoomedOut && theTool == 1) {
    SendMessage(zoomOutWnd, WM_COMMAND, IDM_ACCEPT, 0);
    SendMessage(zoomOutWnd, WM_COMMAND, IDM_UNDO, 0);
  }
  // Help goes by the button clicked, not by theTool, so a refused tool can still be looked up.
  if (message == WM_RBUTTONDOWN) ToolHelp(TOOLHELP[index]);
}

// The single clicks have chosen the tool already; the double click adds a
// command of its own to a few of them.
static void ToolDoubleClick(POINT pt) {
  int index = ToolHit(pt.x, pt.y);
  if (inMagnify || (bZoomedOut && index != 1)) {
    MessageBeep(0);
    return;
  }
  switch (index) {
    case 1: SendMessage(limnarWnd[PARENTWND], WM_COMMAND, IDM_SHOWSCREEN, 0); break;
    case 4: SendMessage(limnarWnd[PAINTWND], PM_ERASEALL, 0, 0); break;
    case 5: SendMessage(limnarWnd[PARENTWND], WM_COMMAND, IDM_NEW, 0); break;
    case 7: SendMessage(limnarWnd[PARENTWND], WM_COMMAND, IDM_BRUSHSHAPES, 0); break;
    default: MessageBeep(0); break;
  }
}

LRESULT ToolWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      xToolPaint(&ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (SetCursorOn()) SendMessage(limnarWnd[PAINTWND], PM_HIDECURSOR, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: ChooseTool(hwnd, message, MAKEPOINT(lParam)); return 0;
    case WM_LBUTTONDBLCLK: ToolDoubleClick(MAKEPOINT(lParam)); return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void ToolHelp(int topic) { HELPBOX(limnarWnd[PARENTWND], topic); }

// --- Shared by the draw procedures ---------------------------------------------------

int PenWidth() { return 2 * theSize; }

// A theSize of 0 would ask for an empty brush; each side is kept at 2 or more.
void BrushSize(int* w, int* h) {
  GetAspct(2 * theSize, w, h);
  if (*w < 2) *w = 2;
  if (*h < 2) *h = 2;
}

void EraserSize(int* w, int* h) { GetAspct(4 * theSize + 4, w, h); }

void SpraySize(int* w, int* h) { GetAspct(3 * theSize + 3, w, h); }

BOOL MaskPaint(HDC hdc, int x, int y, int w, int h, HDC hdcMask, int sx, int sy, COLORREF rgb) {
  GdiObject<HBRUSH> hbr(CREATECOMPATIBLEBWBRUSH(rgb));
  if (!hbr) return FALSE;
  Selection<HBRUSH> brush(hdc, hbr);
  BitBlt(hdc, x, y, w, h, hdcMask, sx, sy, ROP_DSNA);   // the masked pixels become 0
  BitBlt(hdc, x, y, w, h, hdcMask, sx, sy, ROP_DPSAO);  // and take the pattern's
  return TRUE;
}

// The caller keeps the lock between calls and must reset it to AXIS_NONE for a new choice. Without
// Shift the point passes unchanged, but the lock stays.
void LockAxis(int* lock, WPARAM wParam, POINT prev, POINT* pt) {
  if (!(wParam & MK_SHIFT)) return;
  // From (10, 10) to (14, 7) the distances are 4 and 3, so the lock is horizontal and the point
  // becomes (14, 10). A tie, or no movement, also gives horizontal.
  if (*lock == AXIS_NONE)
    *lock = abs(pt->x - prev.x) >= abs(pt->y - prev.y) ? AXIS_HORZ : AXIS_VERT;
  if (*lock == AXIS_HORZ)
    pt->y = prev.y;
  else
    pt->x = prev.x;
}
