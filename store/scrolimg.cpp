// SCROLIMG: scrolling the view. The view is written back first, so the
// picture store always holds what scrolled out of sight.
#include "limnar.h"

static int Clamp(int v, int max) {
  if (v > max) v = max;
  return v < 0 ? 0 : v;
}

static int ScrollVert(int code, int position) {
  int max = imageHgt > paintHgt ? imageHgt - paintHgt : 0;
  int top = imageView.top;
  switch (code) {
    case SB_LINEUP: top -= 10; break;
    case SB_LINEDOWN: top += 10; break;
    case SB_PAGEUP: top -= paintHgt; break;
    case SB_PAGEDOWN: top += paintHgt; break;
    case SB_THUMBPOSITION: top = position; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = max; break;
  }
  return Clamp(top, max);
}

// The x of the client origin in device units: the view starts on a byte of
// the one-bit picture as the device sees it.
static int DeviceOriginX(HWND hwnd) {
  POINT pt = {0, 0};
  HDC hdc = GetDC(hwnd);
  if (hdc) {
    LPtoDP(hdc, &pt, 1);
    ReleaseDC(hwnd, hdc);
  }
  return pt.x;
}

static int ScrollHorz(HWND hwnd, int code, int position) {
  int max = imageWid > paintWid ? imageWid - paintWid : 0;
  int page = paintWid / 8 * 4;
  int left = imageView.left;
  switch (code) {
    case SB_LINELEFT: left -= 8; break;
    case SB_LINERIGHT: left += 8; break;
    case SB_PAGELEFT: left -= page; break;
    case SB_PAGERIGHT: left += page; break;
    case SB_THUMBPOSITION: left = position; break;
    case SB_LEFT: left = 0; break;
    case SB_RIGHT: left = max; break;
  }
  left = Clamp(left, max);
  if (left != 0 && left != max) {
    int d = DeviceOriginX(hwnd) % 8;
    if (d < 0) d += 8;
    left = Clamp(left / 8 * 8 + d, max);
  }
  return left;
}

void ScrolImg(HWND hwnd, UINT message, int code, int position, int hiword) {
  (void)hiword;
  if (code == SB_THUMBTRACK) return;  // the view moves when the thumb is let go
  if (DrawProc != ZoomInDP) SendMessage(hwnd, PM_TERMINATE, 0, 0);
  // A view that could not be written back must not scroll away: the
  // painting on it would be lost.
  if (!UpdatImg()) return;
  int oldLeft = imageView.left, oldTop = imageView.top;
  if (message == WM_VSCROLL) {
    imageView.top = ScrollVert(code, position);
    SetScrollPos(hwnd, SB_VERT, imageView.top, TRUE);
    imageView.bottom = imageView.top + paintHgt;
  } else if (message == WM_HSCROLL) {
    imageView.left = ScrollHorz(hwnd, code, position);
    SetScrollPos(hwnd, SB_HORZ, imageView.left, TRUE);
    imageView.right = imageView.left + paintWid;
  }
  ScrollWindow(hwnd, oldLeft - imageView.left, oldTop - imageView.top, NULL, NULL);
  UpdateWindow(hwnd);
}
