// ZOOMINWP: the paint window while zoomed in. Its client area shows the
// part zoomView of the normal view magnified, each picture pixel a cell of
// zoomAmount pixels with a black grid line on its right and bottom, and the
// inset (the part at normal size, the working copy) at its top left.
#include "limnar.h"

int ZoomGridPitch(int z) {
  if (z >= 8) return z;
  if (z == 1 || z == 2 || z == 4) return 8;
  return z * (8 / z + 1);  // the smallest multiple of z above 8
}

int ZoomVisible(int extent) { return (extent + zoomAmount - 1) / zoomAmount; }

int ZoomPartWid() { return max(0, min(zoomWid, imageWid - (int)(imageView.left + zoomView.left))); }
int ZoomPartHgt() { return max(0, min(zoomHgt, imageHgt - (int)(imageView.top + zoomView.top))); }

// The columns (rows) the zoomed stage can reach right of (below) the
// normal view's origin: the client area, plus a scroll bar's breadth where
// the normal view had no bar but the picture goes on, never beyond the
// picture. The range lets the cells on the screen reach the picture's last
// column (row): the part's last one lies beyond the window's edge when the
// client area is a whole number of cells.
int ZoomRangeX() {
  int w = paintWid;
  if (imageView.left + paintWid < imageWid) w += GetSystemMetrics(SM_CXVSCROLL);
  w = min(w, imageWid - (int)imageView.left);
  return max(0, w - ZoomVisible(paintWid));
}

int ZoomRangeY() {
  int h = paintHgt;
  if (imageView.top + paintHgt < imageHgt) h += GetSystemMetrics(SM_CYHSCROLL);
  h = min(h, imageHgt - (int)imageView.top);
  return max(0, h - ZoomVisible(paintHgt));
}

// --- The magnified view ----------------------------------------------------------

// Bits lo..hi-1 of a one-bit row set (leftmost pixel in bit 7).
static void SetBits(BYTE* row, int lo, int hi) {
  while (lo < hi) {
    int off = lo & 7, n = min(8 - off, hi - lo);
    row[lo >> 3] |= (BYTE)((0xFF >> off) & (0xFF << (8 - off - n)));
    lo += n;
  }
}

// A part row magnified into row (bytes of w pixels, black where the part
// is black): each source pixel becomes z pixels.
static void Magnify(const BYTE* src, int n, BYTE* row, int rowBytes, int w, int z) {
  memset(row, 0, (size_t)rowBytes);
  if (z == 8) {
    // A source pixel is a whole byte of the row.
    for (int i = 0; i < n && i < rowBytes; i++)
      if (src[i >> 3] & (0x80 >> (i & 7))) row[i] = 0xFF;
    return;
  }
  for (int i = 0; i < n; i++) {
    int lo = i * z;
    if (lo >= w) break;
    if (src[i >> 3] & (0x80 >> (i & 7))) SetBits(row, lo, min(lo + z, w));
  }
}

// The cells of the part, with the grid, as one-bit rows of the client area.
static void BuildCells(const BYTE* part, BYTE* cells, BYTE* grid, BYTE* row, int w, int h) {
  int z = zoomAmount, g = ZoomGridPitch(z);
  int partBytes = (zoomWid + 15) / 16 * 2, rowBytes = (w + 15) / 16 * 2;
  int onWid = ZoomPartWid(), onHgt = ZoomPartHgt();
  memset(grid, 0xFF, (size_t)rowBytes);  // the grid's columns black
  for (int x = g - 1; x < w; x += g) grid[x >> 3] &= (BYTE) ~(0x80 >> (x & 7));
  for (int j = 0; j * z < h; j++) {
    if (j < onHgt) {
      Magnify(part + (DWORD)j * partBytes, onWid, row, rowBytes, w, z);
      for (int i = 0; i < rowBytes; i++) row[i] &= grid[i];
    } else {
      memset(row, 0, (size_t)rowBytes);
    }
    for (int y = j * z; y < j * z + z && y < h; y++) {
      BYTE* dst = cells + (DWORD)y * rowBytes;
      if (y % g == g - 1)
        memset(dst, 0, (size_t)rowBytes);
      else
        memcpy(dst, row, (size_t)rowBytes);
    }
  }
}

int ZoomDraw(HDC hdc, HDC partDC, HBITMAP partBM) {
  int w = paintWid, h = paintHgt;
  if (w <= 0 || h <= 0) return 1;
  DWORD partSize = (DWORD)((zoomWid + 15) / 16 * 2) * zoomHgt;
  DWORD rowBytes = (DWORD)((w + 15) / 16 * 2), cellsSize = rowBytes * h;
  int ok = 0;
  {
    GlobalBlock bits(GMEM_MOVEABLE, partSize + cellsSize + 2 * rowBytes);
    GdiObject<HBITMAP> cellsBM;
    if (bits && GetBitmapBits(partBM, (LONG)partSize, bits.bytes())) {
      BYTE* cells = bits.bytes() + partSize;
      BuildCells(bits.bytes(), cells, cells + cellsSize, cells + cellsSize + rowBytes, w, h);
      cellsBM.Reset(CreateBitmap(w, h, 1, 1, cells));
    }
    MemoryDC cellsDC(hdc);
    Selection<HBITMAP> selected(cellsDC, cellsBM);
    if (cellsBM && selected) {
      BitBlt(hdc, 0, 0, w, h, cellsDC, 0, 0, SRCCOPY);
      ok = 1;
    }
  }
  // The inset, over the cells it covers.
  PatBlt(hdc, 0, 0, viewExt.x, viewExt.y, BLACKNESS);
  BitBlt(hdc, viewOrg.x, viewOrg.y, ZoomPartWid(), ZoomPartHgt(), partDC, 0, 0, SRCCOPY);
  return ok;
}

// The inset as it stands (the working copy), or the part as the store has
// it when nothing was painted since the last commit, magnified.
static void ZoomPaint(HWND hwnd) {
  WaitCursor wait;
  // The inset is read before the background is erased.
  MEMBITMAP part;
  BOOL made;
  {
    WindowDC hdc(hwnd);
    made = hdc && MakeMemBitmap(&part, hdc, zoomWid, zoomHgt, 1, 1);
    if (made) BitBlt(part.dc, 0, 0, zoomWid, zoomHgt, hdc, viewOrg.x, viewOrg.y, SRCCOPY);
  }
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  if (made) {
    if (!updateFlag)
      PageIn(part.dc, 0, 0, ZoomPartWid(), ZoomPartHgt(), imageView.left + zoomView.left,
             imageView.top + zoomView.top, SRCCOPY);
    ZoomDraw(ps.hdc, part.dc, part.bm);
    FreeMemBitmap(&part);
  }
  EndPaint(hwnd, &ps);
}

static void ZoomSize(HWND hwnd, int width, int height) {
  WaitCursor wait;
  // The inset is laid out for the size it had: its edits go into the store
  // before it moves.
  if (updateFlag && (width != paintWid || height != paintHgt))
    SendMessage(hwnd, PM_ZOOMCOMMIT, 0, 0);
  paintWid = width;
  paintHgt = height;
  CalcView();
  int rangeX = ZoomRangeX(), rangeY = ZoomRangeY();
  zoomView.left = min((int)zoomView.left, rangeX);
  zoomView.top = min((int)zoomView.top, rangeY);
  zoomView.right = zoomView.left + zoomWid;
  zoomView.bottom = zoomView.top + zoomHgt;
  // A bar that appears changes the client area; its WM_SIZE, handled on
  // the way, leaves nothing more to do here.
  SetScrollRange(hwnd, SB_HORZ, 0, rangeX, TRUE);
  if (paintWid != width || paintHgt != height) return;
  SetScrollRange(hwnd, SB_VERT, 0, rangeY, TRUE);
  if (paintWid != width || paintHgt != height) return;
  SetScrollPos(hwnd, SB_HORZ, zoomView.left, TRUE);
  SetScrollPos(hwnd, SB_VERT, zoomView.top, TRUE);
}

static void ZoomScroll(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int code = (int)wParam;
  BOOL wait = code == SB_PAGEUP || code == SB_PAGEDOWN || code == SB_THUMBPOSITION ||
              code == SB_TOP || code == SB_BOTTOM;
  HCURSOR old = wait ? SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT)) : HCURSOR();
  ScrolMag(hwnd, message, code, (int)LOWORD(lParam));
  if (wait) SetCursor(old);
  if (GetKeyState(VK_SHIFT) < 0) PostMessage(hwnd, PM_ZOOMREPAINT, 0, 0);
}

static void ZoomButtonDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!(CursorStat & CSR_SETUP)) SendMessage(hwnd, WM_MOUSEMOVE, wParam, lParam);
  if (!(CursorStat & CSR_CAPTURE)) {
    SetCapture(hwnd);
    CursorStat |= CSR_CAPTURE;
  }
  SetFocus(hwnd);
  ZoomedInDP(hwnd, message, wParam, lParam);
}

static void ZoomButtonUp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CursorStat & CSR_CAPTURE) {
    ReleaseCapture();
    CursorStat &= ~CSR_CAPTURE;
  }
  ZoomedInDP(hwnd, message, wParam, lParam);
}

// The pencil shows the arrow, the roller its own cursor; a tool chosen in
// the toolbox sets its cursor up again at the next move.
static void ZoomMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!(CursorStat & CSR_SETUP)) {
    CursorStat |= CSR_SETUP;
    LnSetCursor(theTool == 6 ? szLnCursor(6) : IDC_ARROW);
  }
  ZoomedInDP(hwnd, WM_MOUSEMOVE, wParam, lParam);
}

LRESULT ZoomInWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: ZoomSize(hwnd, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_PAINT: ZoomPaint(hwnd); return 0;
    case WM_COMMAND:
      if (lParam == 0 || HIWORD(lParam) == 1) MenuCmd(hwnd, (WORD)wParam);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: ZoomScroll(hwnd, message, wParam, lParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: ZoomButtonDown(hwnd, message, wParam, lParam); return 0;
    case WM_MBUTTONDOWN:
      SetFocus(hwnd);
      ZoomedInDP(hwnd, message, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: ZoomButtonUp(hwnd, message, wParam, lParam); return 0;
    case WM_MOUSEMOVE: ZoomMouseMove(hwnd, wParam, lParam); return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case PM_HIDECURSOR:
    case PM_TERMINATE:
    case PM_ZOOMUNDO:
    case PM_ZOOMACCEPT:
    case PM_ZOOMCOMMIT:
    case PM_ZOOMREPAINT:
    case PM_ZOOMINSET:
    case PM_ENTER: ZoomedInDP(hwnd, message, wParam, lParam); return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
