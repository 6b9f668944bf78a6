// The layout of the parent's four children: toolbox and line-size window
// on the left, the paint window beside them, the palette below it.
#include "limnar.h"

int recalc(int x, int n) { return (int)(((int32_t)x * (int32_t)n) >> 10); }

static int Shown(int how, HWND hwnd) {
  if (how == 1) return 1;
  if (how == 2) return hwnd && IsWindowVisible(hwnd);
  return 0;
}

// A size within about a tenth of the bitmap's becomes the bitmap's, so
// that the toolbox picture is shown unscaled.
static int Snap(int size, int bitmapSize) {
  if (bitmapSize <= 0) return size;
  int ratio = 50 * size / bitmapSize;
  return ratio > 45 && ratio < 55 ? bitmapSize : size;
}

// The view's origin when a layout began. Placing the paint window passes
// through a size without its scroll bars (CalcWnds takes them away, the
// paint window's WM_SIZE brings back those the picture needs); the view
// limited to that wider and taller moment would stay there, short of the
// picture's right and bottom edges, though the thumbs stand at their ends.
static POINT layoutView;
static BOOL layoutPending;

void KeepLayoutView() {
  if (!layoutPending) return;
  layoutPending = FALSE;
  HWND paint = limnarWnd[PAINTWND];
  // Painting not yet written back belongs to the view where it is now.
  if (!paint || inMagnify || updateFlag) return;
  if (imageView.left == layoutView.x && imageView.top == layoutView.y) return;
  imageView.left = layoutView.x;
  imageView.top = layoutView.y;
  CalcView();  // limited once, by the size the paint window ends with
  SetScrollPos(paint, SB_HORZ, imageView.left, TRUE);
  SetScrollPos(paint, SB_VERT, imageView.top, TRUE);
  InvalidateRect(paint, NULL, FALSE);
}

void CalcWnds(int tools, int second, int palette, int fourth) {
  (void)second;
  (void)fourth;
  layoutView.x = imageView.left;
  layoutView.y = imageView.top;
  layoutPending = TRUE;
  int W = limnarRct[PARENTWND].right, H = limnarRct[PARENTWND].bottom;
  int toolsShown = Shown(tools, limnarWnd[TOOLWND]);
  int paletteShown = Shown(palette, limnarWnd[COLORWND]);

  int mx = max(recalc(W, 3), 2), my = max(recalc(H, 2), 2);
  int pw = max(toolsShown ? recalc(W, 900) : recalc(W, 1018), 16);
  int ph = max(paletteShown ? recalc(H, 900) : recalc(H, 1016), 16);

  int tw = max(recalc(W, 100), 8), th = max(recalc(H, 770), 40);
  BITMAP bm;
  if (hToolbox && GetObject(hToolbox, sizeof bm, &bm) > 0) {
    tw = Snap(tw, bm.bmWidth);
    th = Snap(th, bm.bmHeight);
  }
  int sh = max(H - (3 * my + th), 3);
  int pl = max(recalc(W, 900), 72);

  // The paint window: never larger than the picture and its frame (with
  // room for the scroll bars it needs), nor than its room.
  int w = min(pw, imageWid) + 2 * GetSystemMetrics(SM_CXBORDER);
  int h = min(ph, imageHgt) + 2 * GetSystemMetrics(SM_CYBORDER);
  int hbar = GetSystemMetrics(SM_CYHSCROLL) - GetSystemMetrics(SM_CYBORDER);
  int vbar = GetSystemMetrics(SM_CXVSCROLL) - GetSystemMetrics(SM_CXBORDER);
  if (inMagnify) {
    h += hbar;
    w += vbar;
  } else {
    if (imageWid >= pw) h += hbar;
    if (imageHgt >= ph) w += vbar;
  }
  w = min(w, pw);
  h = min(h, ph);

  HWND paint = limnarWnd[PAINTWND];
  if (paint && IsWindowVisible(paint)) {
    LONG style = GetWindowLong(paint, GWL_STYLE);
    if (inMagnify)
      style |= WS_HSCROLL | WS_VSCROLL;
    else
      style &= ~(WS_HSCROLL | WS_VSCROLL);
    SetWindowLong(paint, GWL_STYLE, style);
  }

  RECT* r = limnarRct;
  r[PAINTWND].left = toolsShown ? 2 * mx + tw - 1 : mx;
  r[PAINTWND].top = my;
  r[PAINTWND].right = r[PAINTWND].left + w;
  r[PAINTWND].bottom = r[PAINTWND].top + h;

  SetRect(&r[TOOLWND], mx, my, mx + tw - 1, my + th - 1);
  SetRect(&r[SIZEWND], mx, 2 * my + th - 1, mx + tw - 1, 2 * my + th - 1 + sh);

  r[COLORWND].left = 2 * mx + tw - 1;
  r[COLORWND].top = 2 * my + ph;
  r[COLORWND].right = r[COLORWND].left + pl - 1;
  r[COLORWND].bottom = r[SIZEWND].bottom;
}

// CalcWnds takes the paint window's scroll bars away; its WM_SIZE sets the
// ranges that bring back those the picture needs. A move that leaves its
// size as it was sends no WM_SIZE, so the size is sent here.
void PlacePaintWindow(BOOL repaint) {
  HWND paint = limnarWnd[PAINTWND];
  const RECT& r = limnarRct[PAINTWND];
  RECT before;
  GetWindowRect(paint, &before);
  MoveWindow(paint, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
  if (before.right - before.left == r.right - r.left &&
      before.bottom - before.top == r.bottom - r.top) {
    RECT client;
    GetClientRect(paint, &client);
    SendMessage(paint, WM_SIZE, SIZENORMAL, MAKELPARAM(client.right, client.bottom));
  }
  KeepLayoutView();
}
