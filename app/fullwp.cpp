// The full-screen view: as much of the picture as fits on the screen, on
// white, until a key or a mouse button is pressed.
#include "limnar.h"

// Where the picture goes on one axis of the screen (offset) and where on
// the picture the screen starts (source): a smaller picture is centred; a
// larger one is shown from the view's start, or so that the view's far
// edge falls on the screen's when the view is narrower than the screen.
static void PlaceAxis(int screen, int picture, int viewStart, int viewEnd, int* offset,
                      int* source) {
  *offset = 0;
  *source = 0;
  if (picture < screen) {
    *offset = (screen - picture) / 2;
  } else if (picture > screen) {
    *source = viewEnd - viewStart >= screen ? viewStart : viewEnd - screen;
    if (*source < 0) *source = 0;
  }
}

static void FullPaint(HWND hwnd) {
  WaitCursor wait;
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  int dx, dy, px, py;
  PlaceAxis(sx, imageWid, imageView.left, imageView.right, &dx, &px);
  PlaceAxis(sy, imageHgt, imageView.top, imageView.bottom, &dy, &py);
  // Whatever lies beyond the screen would be clipped: page in only what
  // can be seen.
  int w = min(imageWid - px, sx - dx), h = min(imageHgt - py, sy - dy);
  if (w > 0 && h > 0) PageIn(hdc, dx, dy, w, h, px, py, SRCCOPY);
  EndPaint(hwnd, &ps);
}

static void FullClose(HWND hwnd) {
  WaitCursor wait;
  DestroyWindow(hwnd);
  SetFocus(limnarWnd[PAINTWND]);
}

LRESULT FullWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: FullPaint(hwnd); return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: FullClose(hwnd); return 0;
    case WM_MOUSEMOVE:
      // Nothing but the picture: no pointer over the view.
      SetCursor(HCURSOR());
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
