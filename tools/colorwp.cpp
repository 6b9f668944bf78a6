// COLORWP: the palette window, and the patterns that stand for its grey
// entries on the one-bit picture.
//
// The window is sixteen cells wide and two high: the first two columns show
// the background with the foreground over it, the other fourteen the 28
// entries, even ones above and odd ones below.
#include "limnar.h"

// --- Patterns --------------------------------------------------------------------

HBRUSH CREATECOMPATIBLEBWBRUSH(COLORREF rgb) {
  HDC hdc = CreateCompatibleDC(imageDC);
  HBITMAP hbm = CreateBitmap(8, 8, 1, 1, NULL);
  HBRUSH solid = CreateSolidBrush(rgb);
  HBRUSH pattern = 0;
  if (hdc && hbm && solid) {
    HBITMAP oldBitmap = SelectObject(hdc, hbm);
    HBRUSH oldBrush = SelectObject(hdc, solid);
    // The graphics layer's own halftone of the colour on a one-bit surface.
    if (oldBitmap && oldBrush && PatBlt(hdc, 0, 0, 8, 8, PATCOPY)) pattern = CreatePatternBrush(hbm);
    if (oldBrush) SelectObject(hdc, oldBrush);
    if (oldBitmap) SelectObject(hdc, oldBitmap);
  }
  if (hdc) DeleteDC(hdc);
  if (hbm) DeleteObject(hbm);
  if (solid) DeleteObject(solid);
  return pattern;
}

COLORREF GETNEARESTBWSOLID(COLORREF rgb) {
  COLORREF result = (COLORREF)-1;
  HDC hdc = CreateCompatibleDC(imageDC);
  HBITMAP hbm = CreateBitmap(8, 8, 1, 1, NULL);
  if (hdc && hbm) {
    HBITMAP old = SelectObject(hdc, hbm);
    if (old) {
      result = GetNearestColor(hdc, rgb);
      SelectObject(hdc, old);
    }
  }
  if (hdc) DeleteDC(hdc);
  if (hbm) DeleteObject(hbm);
  return result;
}

// --- Layout ------------------------------------------------------------------------

static int CellWidth() {
  return (limnarRct[COLORWND].right - limnarRct[COLORWND].left) / 16;
}

static int CellHeight() {
  return (limnarRct[COLORWND].bottom - limnarRct[COLORWND].top) >> 1;
}

static void BackSampleRect(RECT* r) {
  SetRect(r, 0, 0, 2 * CellWidth(), 2 * CellHeight());
}

static void ForeSampleRect(RECT* r) {
  int cw = CellWidth(), ch = CellHeight();
  SetRect(r, cw >> 1, ch >> 1, (cw >> 1) + cw, (ch >> 1) + ch);
}

// The two rows share one line.
static void EntryRect(int i, RECT* r) {
  int cw = CellWidth(), ch = CellHeight();
  int left = 2 * cw + (i / 2) * cw, top = i % 2 == 0 ? 0 : ch - 1;
  SetRect(r, left, top, left + cw, top + ch);
}

int ColorHit(int x, int y) {
  int cw = CellWidth(), ch = CellHeight();
  if (cw < 1 || ch < 1) return -1;
  x -= 2 * cw;
  if (x < 0 || y < 0) return -1;  // the samples
  int index = (x / cw) * 2 + y / ch;
  return index > NUMPALETTE - 1 ? -1 : index;
}

// A rectangle in the pattern of a palette entry, framed by the white pen
// selected into hdc. FALSE when the brush cannot be made.
static BOOL FillEntry(HDC hdc, const RECT* r, int entry) {
  HBRUSH hbr = CREATECOMPATIBLEBWBRUSH(rgbColor[entry]);
  if (!hbr) return FALSE;
  HBRUSH old = SelectObject(hdc, hbr);
  Rectangle(hdc, r->left, r->top, r->right, r->bottom);
  if (old) SelectObject(hdc, old);
  DeleteObject(hbr);
  return TRUE;
}

// --- The window ------------------------------------------------------------------

static void ColorPaint(HWND hwnd) {
  HCURSOR oldCursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  HPEN oldPen = SelectObject(hdc, (HPEN)GetStockObject(WHITE_PEN));
  RECT r;
  BackSampleRect(&r);
  BOOL ok = FillEntry(hdc, &r, theBackg);
  if (ok) {
    ForeSampleRect(&r);
    ok = FillEntry(hdc, &r, theForeg);
  }
  for (int i = 0; ok && i < NUMPALETTE; i++) {
    EntryRect(i, &r);
    ok = FillEntry(hdc, &r, i);
  }
  if (oldPen) SelectObject(hdc, oldPen);
  EndPaint(hwnd, &ps);
  if (!ok) SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
  SetCursor(oldCursor);
}

// Draws the samples after a change: the background sample (when asked)
// and the foreground sample over it. FALSE when a brush cannot be made.
static BOOL DrawSamples(HWND hwnd, BOOL background) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return FALSE;
  HPEN oldPen = SelectObject(hdc, (HPEN)GetStockObject(WHITE_PEN));
  RECT r;
  BOOL ok = TRUE;
  if (background) {
    BackSampleRect(&r);
    ok = FillEntry(hdc, &r, theBackg);
  }
  if (ok) {
    ForeSampleRect(&r);
    ok = FillEntry(hdc, &r, theForeg);
  }
  if (oldPen) SelectObject(hdc, oldPen);
  ReleaseDC(hwnd, hdc);
  if (!ok) SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
  return ok;
}

static void ChooseForeground(HWND hwnd, int index) {
  if (index == theForeg) return;
  theForeg = index;
  if (!DrawSamples(hwnd, FALSE)) return;
  SendMessage(limnarWnd[PAINTWND], PM_FONTCHANGE, 0, 0);
  if (colorWnd) {
    // The pattern editor shows the new foreground.
    SendMessage(colorWnd, WM_COMMAND, PCM_SETSLIDERS, (LPARAM)rgbColor[theForeg]);
    SendMessage(colorWnd, WM_COMMAND, PCM_STORECOLOR, 0);
    SendMessage(colorWnd, WM_COMMAND, PCM_SHOWNUMBERS, 0);
  }
}

static void ChooseBackground(HWND hwnd, int index) {
  if (index == theBackg) return;
  theBackg = index;
  if (!DrawSamples(hwnd, TRUE)) return;
  SendMessage(limnarWnd[PAINTWND], PM_FONTCHANGE, 0, 0);
}

static void ColorDoubleClick() {
  if (colorWnd) return;
  if (inMagnify) SendMessage(limnarWnd[PARENTWND], WM_COMMAND, IDM_ACCEPT, 0);
  SendMessage(limnarWnd[PARENTWND], WM_COMMAND, IDM_EDITPATTERNS, 0);
}

LRESULT ColorWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      ColorPaint(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (SetCursorOn()) SendMessage(limnarWnd[PAINTWND], PM_HIDECURSOR, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      POINT pt = MAKEPOINT(lParam);
      int index = ColorHit(pt.x, pt.y);
      if (index < 0) return 0;
      if (message == WM_LBUTTONDOWN)
        ChooseForeground(hwnd, index);
      else
        ChooseBackground(hwnd, index);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      ColorDoubleClick();
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
