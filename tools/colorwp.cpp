// COLORWP: the palette window, and the patterns that stand for its grey
// entries on the one-bit picture.
//
// The window is sixteen cells wide and two high: the first two columns show
// the background with the foreground over it, the other fourteen the 28
// entries, even ones above and odd ones below.
#include "limnar.h"

// --- Patterns --------------------------------------------------------------------

HBRUSH CREATECOMPATIBLEBWBRUSH(COLORREF rgb) {
  MemoryDC hdc(imageDC);
  GdiObject<HBITMAP> hbm(CreateBitmap(8, 8, 1, 1, NULL));
  GdiObject<HBRUSH> solid(CreateSolidBrush(rgb));
  if (!hdc || !hbm || !solid) return HBRUSH();
  Selection<HBITMAP> bitmap(hdc, hbm);
  Selection<HBRUSH> brush(hdc, solid);
  // The graphics layer's own halftone of the colour on a one-bit surface.
  if (!bitmap || !brush || !PatBlt(hdc, 0, 0, 8, 8, PATCOPY)) return HBRUSH();
  return CreatePatternBrush(hbm);
}

COLORREF GETNEARESTBWSOLID(COLORREF rgb) {
  MemoryDC hdc(imageDC);
  GdiObject<HBITMAP> hbm(CreateBitmap(8, 8, 1, 1, NULL));
  if (!hdc || !hbm) return (COLORREF)-1;
  Selection<HBITMAP> bitmap(hdc, hbm);
  return bitmap ? GetNearestColor(hdc, rgb) : (COLORREF)-1;
}

// --- Layout ------------------------------------------------------------------------

static int CellWidth() { return (limnarRct[COLORWND].right - limnarRct[COLORWND].left) / 16; }

static int CellHeight() { return (limnarRct[COLORWND].bottom - limnarRct[COLORWND].top) >> 1; }

static void BackSampleRect(RECT* r) { SetRect(r, 0, 0, 2 * CellWidth(), 2 * CellHeight()); }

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
  GdiObject<HBRUSH> hbr(CREATECOMPATIBLEBWBRUSH(rgbColor[entry]));
  if (!hbr) return FALSE;
  Selection<HBRUSH> brush(hdc, hbr);
  Rectangle(hdc, r->left, r->top, r->right, r->bottom);
  return TRUE;
}

// --- The window ------------------------------------------------------------------

// The samples (the background one when asked) and, with entries, the 28
// entries, framed in white. FALSE when a brush cannot be made.
static BOOL FillCells(HDC hdc, BOOL background, BOOL entries) {
  Selection<HPEN> pen(hdc, (HPEN)GetStockObject(WHITE_PEN));
  RECT r;
  if (background) {
    BackSampleRect(&r);
    if (!FillEntry(hdc, &r, theBackg)) return FALSE;
  }
  ForeSampleRect(&r);
  if (!FillEntry(hdc, &r, theForeg)) return FALSE;
  for (int i = 0; entries && i < NUMPALETTE; i++) {
    EntryRect(i, &r);
    if (!FillEntry(hdc, &r, i)) return FALSE;
  }
  return TRUE;
}

static void ColorPaint(HWND hwnd) {
  WaitCursor wait;
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  BOOL ok = FillCells(hdc, TRUE, TRUE);
  EndPaint(hwnd, &ps);
  if (!ok) SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
}

// Draws the samples after a change: the background sample (when asked)
// and the foreground sample over it. FALSE when a brush cannot be made.
static BOOL DrawSamples(HWND hwnd, BOOL background) {
  BOOL ok;
  {
    WindowDC hdc(hwnd);
    if (!hdc) return FALSE;
    ok = FillCells(hdc, background, FALSE);
  }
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
    case WM_PAINT: ColorPaint(hwnd); return 0;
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
    case WM_LBUTTONDBLCLK: ColorDoubleClick(); return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
