// PAINTWP: the paint window. It shows the visible part of the picture, lets
// the user scroll, and hands the mouse, paint and private messages to the
// current draw procedure.
#include "limnar.h"

static HCURSOR WaitCursor() { return SetCursor(LoadCursor(NULL, IDC_WAIT)); }

static void PaintCreate(const CREATESTRUCT FAR* cs) {
  HCURSOR old = WaitCursor();
  paintWid = cs->cx;
  paintHgt = cs->cy;
  CalcView();
  SetCursor(old);
}

// The mouse-position box sits beside the parent window: it is put back
// there, keeping what it shows.
static void PaintMove() {
  HCURSOR old = WaitCursor();
  PlaceMouseBox();
  SetCursor(old);
}

static void PaintSize(HWND hwnd, int width, int height) {
  HCURSOR old = WaitCursor();
  paintWid = width;
  paintHgt = height;
  CalcView();
  SetScrollRange(hwnd, SB_HORZ, 0, imageWid > paintWid ? imageWid - paintWid : 0, TRUE);
  SetScrollRange(hwnd, SB_VERT, 0, imageHgt > paintHgt ? imageHgt - paintHgt : 0, TRUE);
  SetScrollPos(hwnd, SB_HORZ, imageView.left, TRUE);
  SetScrollPos(hwnd, SB_VERT, imageView.top, TRUE);
  SetCursor(old);
  PaintMove();
}

static void PaintKillFocus(HWND hwnd) {
  HCURSOR old = WaitCursor();
  if (!(CursorStat & CSR_CAPTURE) && TerminateKill) {
    SendMessage(hwnd, PM_TERMINATE, 0, 0);
    UpdatImg();
  }
  SetCursor(old);
}

// Pages the invalid part in from the bands, then lets the tool redraw its
// outline or frame over it.
static void PaintPaint(HWND hwnd, WPARAM wParam) {
  HCURSOR old = WaitCursor();
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  const RECT& r = ps.rcPaint;
  PageIn(ps.hdc, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, imageView.left + r.left,
         imageView.top + r.top, SRCCOPY);
  DrawProc(hwnd, WM_PAINT, wParam, (LPARAM)&ps);
  EndPaint(hwnd, &ps);
  SetCursor(old);
}

static void PaintScroll(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int code = (int)wParam;
  BOOL wait = code == SB_PAGEUP || code == SB_PAGEDOWN || code == SB_THUMBPOSITION ||
              code == SB_TOP || code == SB_BOTTOM;
  HCURSOR old = wait ? WaitCursor() : HCURSOR();
  // The scroll ranges start at 0, so a thumb position is never negative;
  // read unsigned, it reaches the rows of pictures taller than 32767.
  ScrolImg(hwnd, message, code, (int)LOWORD(lParam), HIWORD(lParam));
  if (wait) SetCursor(old);
}

// The mouse entering and leaving the client area: a tool with a drawn
// outline keeps the capture while the mouse is inside, so that it sees the
// mouse leave and can take its outline away.
static void PaintMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!drawing && !moving) {
    POINT pt = MAKEPOINT(lParam);
    if (pt.x < 0 || pt.x >= paintWid || pt.y < 0 || pt.y >= paintHgt) {
      if (!(CursorStat & CSR_CAPTURE)) return;
      ReleaseCapture();
      CursorStat &= ~CSR_CAPTURE;
      SendMessage(hwnd, PM_HIDECURSOR, 0, 0);
      SetCursor(LoadCursor(NULL, IDC_ARROW));
      CursorStat &= ~CSR_SETUP;
      return;
    }
    if (!(CursorStat & CSR_SETUP)) {
      CursorStat |= CSR_SETUP;
      LnSetCursor(DrawCursor);
      if (!(CursorStat & (CSR_REAL | CSR_CAPTURE))) {
        SetCapture(hwnd);
        CursorStat |= CSR_CAPTURE;
      }
      SendMessage(hwnd, PM_ENTER, wParam, lParam);
    }
  }
  if (mouseFlag) PostMessage(mouseWnd, PM_MOUSEPOS, 0, lParam);
  DrawProc(hwnd, WM_MOUSEMOVE, wParam, lParam);
}

static void PaintLButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!(CursorStat & CSR_SETUP)) SendMessage(hwnd, WM_MOUSEMOVE, wParam, lParam);
  if (!(CursorStat & CSR_CAPTURE)) {
    SetCapture(hwnd);
    CursorStat |= CSR_CAPTURE;
  }
  imageFlag = 1;
  UpdFlag(1);
  SetFocus(hwnd);
  DrawProc(hwnd, WM_LBUTTONDOWN, wParam, lParam);
}

// The right and middle buttons change neither imageFlag nor updateFlag.
static void PaintOtherButtonDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!(CursorStat & CSR_SETUP)) SendMessage(hwnd, WM_MOUSEMOVE, wParam, lParam);
  SetFocus(hwnd);
  DrawProc(hwnd, message, wParam, lParam);
}

static void PaintLButtonUp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if ((CursorStat & (CSR_CAPTURE | CSR_REAL)) == (CSR_CAPTURE | CSR_REAL)) {
    ReleaseCapture();
    CursorStat &= ~CSR_CAPTURE;
  }
  DrawProc(hwnd, WM_LBUTTONUP, wParam, lParam);
}

// Backspace undoes locally with the eraser of that name, unless the tool
// takes characters itself.
static void PaintChar(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (wParam == 8 && DrawProc != TEXTDP && DrawProc != LcUndoDP) {
    SetNewproc(LcUndoDP);
    return;
  }
  DrawProc(hwnd, WM_CHAR, wParam, lParam);
}

LRESULT PaintWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    SendMessage(limnarWnd[PARENTWND], message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (inMagnify) return ZoomInWP(hwnd, message, wParam, lParam);

  switch (message) {
    case WM_CREATE: PaintCreate((const CREATESTRUCT FAR*)lParam); return 0;
    case WM_SIZE: PaintSize(hwnd, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_MOVE: PaintMove(); return 0;
    case WM_KILLFOCUS: PaintKillFocus(hwnd); return 0;
    case WM_PAINT: PaintPaint(hwnd, wParam); return 0;
    case WM_COMMAND:
      if (lParam == 0 || HIWORD(lParam) == 1) MenuCmd(hwnd, (WORD)wParam);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: PaintScroll(hwnd, message, wParam, lParam); return 0;
    case WM_MOUSEMOVE: PaintMouseMove(hwnd, wParam, lParam); return 0;
    case WM_LBUTTONDOWN: PaintLButtonDown(hwnd, wParam, lParam); return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: PaintOtherButtonDown(hwnd, message, wParam, lParam); return 0;
    case WM_LBUTTONUP: PaintLButtonUp(hwnd, wParam, lParam); return 0;
    case WM_CHAR: PaintChar(hwnd, wParam, lParam); return 0;
    case PM_TERMINATE:
      CursorStat &= ~CSR_SETUP;
      DrawProc(hwnd, message, wParam, lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE: DrawProc(hwnd, message, wParam, lParam); return 0;
  }
  // The tools' private messages; WM_USER+14 belongs to the mouse-position box.
  if ((message == WM_USER || (message >= WM_USER + 2 && message <= WM_USER + 18)) &&
      message != PM_MOUSEPOS) {
    DrawProc(hwnd, message, wParam, lParam);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void SetNewproc(DRAWPROC dp) {
  HWND hPaint = limnarWnd[PAINTWND];
  SendMessage(hPaint, PM_TERMINATE, 0, 0);
  DrawProc = dp;
  CursorStat &= ~CSR_SETUP;
  cursTool = 18;
  DrawCursor = NULL;
  SendMessage(hPaint, WM_MOUSEMOVE, 0, MAKELPARAM(csrPt.x, csrPt.y));
}
