// ZOOMOTWP: the zoom-out view. In the paint window's place it shows the
// whole picture reduced to fit, centred on gray with a black frame, painted
// from the store a strip at a time. The user marks a rectangle and copies,
// cuts or saves it at full resolution, or pastes a bitmap: a rectangle of
// its reduced size is dragged into place and Accept writes it into the
// store. Everything works on the store itself.
//
// The marked rectangle M is drawn in XOR. markShown says whether it is on
// the screen; a repaint paints the picture and then M over it again, so
// that drawing M twice always takes it away.
#include "limnar.h"

DRAWPROC zoomPrintDP;
RECT* zoomPrintMark;
void (*zoomPrintArea)(const RECT* area);

static int markShown;
static int laidOut;        // zoomOutRect is this window's
static int cursorIsHand;   // the hand shows over a pending paste (-1: not set yet)
static int stripFailed;    // the last strip could not be painted (told once)
static HBITMAP pasteOld;   // what pasteDC held before pasteBM
static RECT paintRest;     // the part of the picture still to paint

// The view's own message: the rest of the picture is to be painted.
#define ZM_NEXTSTRIP (WM_USER + 20)

enum { MENU_NOTHING, MENU_SELECTION, MENU_PENDING };

static BOOL PrintMode() { return zoomPrintDP && DrawProc == zoomPrintDP; }

// --- Small routines ------------------------------------------------------------

int MyPtInRect(const RECT* r, int x, int y) {
  return x >= r->left && x <= r->right && y >= r->top && y <= r->bottom;
}

int TRUEINTERSECTRECT(RECT* out, const RECT* a, const RECT* b) {
  out->left = max(a->left, b->left);
  out->top = max(a->top, b->top);
  out->right = min(a->right, b->right);
  out->bottom = min(a->bottom, b->bottom);
  return out->right >= out->left && out->bottom >= out->top;
}

void ClipPointToRect(POINT* pt, const RECT* r) {
  pt->x = max(r->left, min(pt->x, r->right));
  pt->y = max(r->top, min(pt->y, r->bottom));
}

void MarkRect(RECT* r) {
  r->left = min(markStart.x, markEnd.x);
  r->right = max(markStart.x, markEnd.x);
  r->top = min(markStart.y, markEnd.y);
  r->bottom = max(markStart.y, markEnd.y);
}

// --- Layout and conversions --------------------------------------------------------

static int ShownWid() { return zoomOutRect.right - zoomOutRect.left; }
static int ShownHgt() { return zoomOutRect.bottom - zoomOutRect.top; }

// The picture fitted into the client area, keeping its proportions.
static void Layout(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int W = rc.right, H = rc.bottom, w, h, left, top;
  if (imageWid < 1 || imageHgt < 1 || W < 1 || H < 1) {
    SetRectEmpty(&zoomOutRect);
    return;
  }
  if ((double)W / imageWid > (double)H / imageHgt) {
    h = H;
    w = (int)(H * (double)imageWid / imageHgt + 0.5);
    top = 0;
    left = (W - w) >> 1;
  } else {
    w = W;
    h = (int)(W * (double)imageHgt / imageWid + 0.5);
    left = 0;
    top = (H - h) >> 1;
  }
  // A picture far wider than high (or the reverse) still gets a pixel.
  w = max(w, 1);
  h = max(h, 1);
  SetRect(&zoomOutRect, left, top, left + w, top + h);
  zoomOutScaleX = (double)imageWid / w;
  zoomOutScaleY = (double)imageHgt / h;
  laidOut = 1;
}

// Window to picture, each axis by its own scale, truncated.
static int PictureX(int x) {
  return ShownWid() > 0 ? (int)((long long)(x - zoomOutRect.left) * imageWid / ShownWid()) : 0;
}
static int PictureY(int y) {
  return ShownHgt() > 0 ? (int)((long long)(y - zoomOutRect.top) * imageHgt / ShownHgt()) : 0;
}

POINT ZoomOutToPicture(POINT pt) {
  POINT p;
  p.x = max(0, min(PictureX(pt.x), imageWid));
  p.y = max(0, min(PictureY(pt.y), imageHgt));
  return p;
}

void ZoomOutRectToPicture(const RECT* window, RECT* picture) {
  POINT a = {window->left, window->top}, b = {window->right, window->bottom};
  a = ZoomOutToPicture(a);
  b = ZoomOutToPicture(b);
  SetRect(picture, a.x, a.y, b.x, b.y);
}

// --- Painting ------------------------------------------------------------------------

// M in XOR: the stock white pen, no brush.
static void XorMark(HDC hdc) {
  RECT m;
  MarkRect(&m);
  int saved = SaveDC(hdc);
  SetROP2(hdc, R2_XORPEN);
  SelectObject(hdc, GetStockObject(WHITE_PEN));
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, m.left, m.top, m.right, m.bottom);
  RestoreDC(hdc, saved);
}

static void ShowMark(HWND hwnd, BOOL show) {
  if (markShown == (show ? 1 : 0)) return;
  HDC hdc = GetDC(hwnd);
  if (hdc) {
    XorMark(hdc);
    ReleaseDC(hwnd, hdc);
  }
  markShown = show ? 1 : 0;
}

// A strip reads at most this many bytes of picture rows, and at least one
// window row's; input that waits ends it sooner.
#define STRIP_BYTES (256L * 1024)

// The picture rows [y0, y1) combined into acc, straight from the bands: a
// pixel stays white only where it is white in every row. 0 when a band
// cannot be had.
static void AndRow(BYTE* acc, const BYTE* row, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    memcpy(&a, acc + i, 8);
    memcpy(&b, row + i, 8);
    a &= b;
    memcpy(acc + i, &a, 8);
  }
  for (; i < n; i++) acc[i] &= row[i];
}

static int CombineRows(const VHANDLE FAR* table, int y0, int y1, BYTE* acc) {
  DWORD rowBytes = (DWORD)imageByteWid;
  for (int y = y0; y < y1;) {
    int band = y / bandHgt;
    LPSTR bits = band < imageBands ? VirtualLock(table[band]) : NULL;
    if (!bits) return 0;
    for (int end = min(y1, (band + 1) * bandHgt); y < end; y++) {
      const BYTE* row = (const BYTE*)bits + rowBytes * (DWORD)(y % bandHgt);
      if (y == y0)
        memcpy(acc, row, rowBytes);
      else
        AndRow(acc, row, (int)rowBytes);
    }
    VirtualUnlock(table[band]);
  }
  return 1;
}

// Whether bits a..b-1 of a row are all set (white).
static BOOL AllWhite(const BYTE* row, int a, int b) {
  if (a >> 3 == (b - 1) >> 3) {
    BYTE mask = (BYTE)((0xFF >> (a & 7)) & (0xFF << (7 - ((b - 1) & 7))));
    return (row[a >> 3] & mask) == mask;
  }
  BYTE head = (BYTE)(0xFF >> (a & 7)), tail = (BYTE)(0xFF << (7 - ((b - 1) & 7)));
  if ((row[a >> 3] & head) != head || (row[(b - 1) >> 3] & tail) != tail) return FALSE;
  for (int i = (a >> 3) + 1; i < (b - 1) >> 3; i++)
    if (row[i] != 0xFF) return FALSE;
  return TRUE;
}

// One strip of the reduced picture: the window rows from r's top, each
// from every picture row it stands for, a window pixel black when any of
// the picture pixels it stands for is. The window rows painted, or 0 when
// the bands or the bitmaps could not be had.
static int ReduceStrip(HDC hdc, const RECT* r) {
  int n = r->right - r->left;
  int outBytes = (n + 15) / 16 * 2;
  int maxRows = r->bottom - r->top;
  DWORD size = (DWORD)(n + 1) * sizeof(int) + (DWORD)imageByteWid + 8 + (DWORD)outBytes * maxRows;
  HANDLE hMem = GlobalAlloc(GMEM_MOVEABLE, size);
  BYTE* mem = hMem ? (BYTE*)GlobalLock(hMem) : NULL;
  VHANDLE FAR* table = mem ? (VHANDLE FAR*)VirtualLock(hImageBitmap) : NULL;
  int k = 0;
  if (table) {
    int* cols = (int*)mem;
    BYTE* acc = mem + (DWORD)(n + 1) * sizeof(int);
    BYTE* out = acc + imageByteWid + 8;
    for (int i = 0; i <= n; i++) cols[i] = min(PictureX(r->left + i), imageWid);
    memset(out, 0, (size_t)outBytes * maxRows);
    long read = 0;
    while (k < maxRows && (k == 0 || (read < STRIP_BYTES && !GetInputState()))) {
      int y0 = PictureY(r->top + k), y1 = max(PictureY(r->top + k + 1), y0 + 1);
      y1 = min(y1, imageHgt);
      if (y0 < y1) {
        if (!CombineRows(table, y0, y1, acc)) break;
        read += (long)(y1 - y0) * imageByteWid;
      } else {
        memset(acc, 0xFF, (size_t)imageByteWid);
      }
      BYTE* dst = out + (DWORD)outBytes * k;
      for (int i = 0; i < n; i++)
        if (cols[i] < cols[i + 1] ? AllWhite(acc, cols[i], cols[i + 1]) : TRUE)
          dst[i >> 3] |= (BYTE)(0x80 >> (i & 7));
      k++;
    }
    VirtualUnlock(hImageBitmap);
    HBITMAP hbm = k ? CreateBitmap(n, k, 1, 1, out) : HBITMAP();
    HDC mdc = hbm ? CreateCompatibleDC(hdc) : HDC();
    HBITMAP old = mdc ? SelectObject(mdc, hbm) : HBITMAP();
    if (old) {
      BitBlt(hdc, r->left, r->top, n, k, mdc, 0, 0, SRCCOPY);
      SelectObject(mdc, old);
    } else {
      k = 0;
    }
    if (mdc) DeleteDC(mdc);
    if (hbm) DeleteObject(hbm);
  }
  if (mem) GlobalUnlock(hMem);
  if (hMem) GlobalFree(hMem);
  return k;
}

// One strip of a picture shown larger than it is: as many window rows as a
// band's rows give, the rows paged in and stretched.
static int StretchStrip(HDC hdc, const RECT* r) {
  int rows = r->bottom - r->top;
  int k = (int)((long long)max(bandHgt, 1) * ShownHgt() / imageHgt);
  k = max(1, min(k, rows));
  int c0 = r->left - zoomOutRect.left, c1 = r->right - zoomOutRect.left;
  int y0 = PictureY(r->top), y1 = max(PictureY(r->top + k), y0 + 1);
  int x0 = PictureX(r->left), x1 = max(PictureX(r->right), x0 + 1);
  y1 = min(y1, imageHgt);
  x1 = min(x1, imageWid);
  if (y0 >= y1 || x0 >= x1) return k;
  int sw = x1 - x0, sh = y1 - y0;
  HDC mdc = CreateCompatibleDC(hdc);
  HBITMAP hbm = mdc ? CreateBitmap(sw, sh, (BYTE)imagePlanes, (BYTE)imagePixels, NULL) : HBITMAP();
  HBITMAP old = hbm ? SelectObject(mdc, hbm) : HBITMAP();
  int ok = old != HBITMAP();
  if (ok) {
    // Rows that cannot be paged in show what the bitmap holds: an empty
    // strip is still better than none.
    PageIn(mdc, 0, 0, sw, sh, x0, y0, SRCCOPY);
    ok = StretchBlt(hdc, r->left, r->top, c1 - c0, k, mdc, 0, 0, sw, sh, SRCCOPY);
    SelectObject(mdc, old);
  }
  if (hbm) DeleteObject(hbm);
  if (mdc) DeleteDC(mdc);
  return ok ? k : 0;
}

static int PaintStrip(HDC hdc, const RECT* r) {
  BOOL reduced = ShownWid() <= imageWid && ShownHgt() <= imageHgt;
  return reduced && imagePlanes == 1 && imagePixels == 1 ? ReduceStrip(hdc, r) : StretchStrip(hdc, r);
}

static void ZoomOutPaint(HWND hwnd) {
  WaitCursor wait;
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  Layout(hwnd);
  RECT r = ps.rcPaint;
  r.right++;
  r.bottom++;
  int painted = 0;
  if (IntersectRect(&r, &r, &zoomOutRect)) {
    painted = PaintStrip(ps.hdc, &r);
    if (!painted && !stripFailed) {
      stripFailed = 1;
      LimnarOkError(IDS_NOIMAGEMEMORY, MB_ICONHAND);
    }
    if (painted) stripFailed = 0;
  }
  HGDIOBJ oldBrush = SelectObject(ps.hdc, GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = SelectObject(ps.hdc, GetStockObject(BLACK_PEN));
  Rectangle(ps.hdc, zoomOutRect.left, zoomOutRect.top, zoomOutRect.right, zoomOutRect.bottom);
  SelectObject(ps.hdc, oldPen);
  SelectObject(ps.hdc, oldBrush);
  if (markShown) XorMark(ps.hdc);
  EndPaint(hwnd, &ps);
  // The next strip comes with a WM_PAINT of its own, so that the message
  // loop runs in between and a large picture never holds the program up.
  // The rest is made invalid from the queue: a WM_PAINT that UpdateWindow
  // sends may find its window invalid again only through a message.
  if (painted && r.top + painted < r.bottom) {
    r.top += painted;
    UnionRect(&paintRest, &paintRest, &r);
    PostMessage(hwnd, ZM_NEXTSTRIP, 0, 0);
  }
}

// --- The menu ----------------------------------------------------------------------

static void ItemState(HMENU hMenu, WORD id, BOOL enabled) {
  EnableMenuItem(hMenu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

static BOOL ClipboardHasBitmap(HWND hwnd) {
  BOOL has = FALSE;
  if (OpenClipboard(hwnd)) {
    has = IsClipboardFormatAvailable(CF_BITMAP);
    CloseClipboard();
  }
  return has;
}

// A cut-out file can be pasted here once its readers can write into the
// store; until then Paste From stays grayed in this view.
static BOOL FilePasteAvailable() { return FALSE; }

static void MenuState(HWND hwnd, int state) {
  HMENU hMenu = GetMenu(limnarWnd[PARENTWND]);
  ItemState(hMenu, IDM_ACCEPT, state == MENU_PENDING);
  ItemState(hMenu, IDM_UNDO, state == MENU_PENDING);
  ItemState(hMenu, IDM_CUT, state == MENU_SELECTION);
  ItemState(hMenu, IDM_COPY, state == MENU_SELECTION);
  ItemState(hMenu, IDM_COPYTO, state == MENU_SELECTION);
  ItemState(hMenu, IDM_PASTE, state == MENU_NOTHING && ClipboardHasBitmap(hwnd));
  ItemState(hMenu, IDM_PASTEFROM, state == MENU_NOTHING && FilePasteAvailable());
}

// --- Marking and dragging -------------------------------------------------------------

// The pick's cursor, or the hand over a pending paste.
static void ViewCursor(HWND hwnd, BOOL hand) {
  if (cursorIsHand == (hand ? 1 : 0)) return;
  cursorIsHand = hand ? 1 : 0;
  LPCSTR name = hand ? cuArray[20] : cuArray[theTool];
  SetClassWord(hwnd, GCW_HCURSOR, name ? LoadCursor(hInst, name) : HCURSOR());
  if (hand) {
    LnSetCursor(name);
  } else {
    DrawCursor = szLnCursor(cursTool);
    LnSetCursor(DrawCursor);
  }
}

// A rectangle starts only on the picture.
static void StartMark(HWND hwnd, POINT pt) {
  markStart = markEnd = pt;
  marking = MyPtInRect(&zoomOutRect, pt.x, pt.y);
  if (marking) ShowMark(hwnd, TRUE);
}

static void ViewButtonDown(HWND hwnd, POINT pt) {
  pressedHere = 1;
  SetCapture(hwnd);
  lastMouse = pt;
  RECT m;
  MarkRect(&m);
  if (markPlaced && !MyPtInRect(&m, pt.x, pt.y)) {
    SendMessage(hwnd, WM_COMMAND, IDM_UNDO, 0);  // drops the selection or the paste
    StartMark(hwnd, pt);
  } else if (!markPlaced) {
    StartMark(hwnd, pt);
  }
  // Inside M: a pending paste may be dragged.
}

static void ViewMouseMove(HWND hwnd, WPARAM wParam, POINT pt) {
  RECT m;
  MarkRect(&m);
  ViewCursor(hwnd, markPlaced && pasteKind && MyPtInRect(&m, pt.x, pt.y));
  if (wParam & MK_LBUTTON) {
    if (markPlaced && pasteKind && pressedHere) {
      // The paste follows the mouse, also past the picture's edges.
      ShowMark(hwnd, FALSE);
      markStart.x += pt.x - lastMouse.x;
      markStart.y += pt.y - lastMouse.y;
      markEnd.x += pt.x - lastMouse.x;
      markEnd.y += pt.y - lastMouse.y;
      ShowMark(hwnd, TRUE);
    } else if (marking) {
      ShowMark(hwnd, FALSE);
      markEnd = pt;
      ClipPointToRect(&markEnd, &zoomOutRect);
      ShowMark(hwnd, TRUE);
    }
  }
  lastMouse = pt;
  if (mouseFlag) {
    // The box shows a view point in picture coordinates.
    int x = PictureX(pt.x) - imageView.left, y = PictureY(pt.y) - imageView.top;
    PostMessage(mouseWnd, PM_MOUSEPOS, 0, MAKELPARAM(x, y));
  }
}

static void ViewButtonUp(HWND hwnd) {
  ReleaseCapture();
  ClipCursor(NULL);
  if (markPlaced || !marking) return;
  marking = 0;
  if (markStart.x != markEnd.x && markStart.y != markEnd.y) {
    markPlaced = 1;
    MenuState(hwnd, MENU_SELECTION);
  } else {
    // A click without a drag marks nothing.
    ShowMark(hwnd, FALSE);
    MenuState(hwnd, MENU_NOTHING);
  }
}

// --- Cancel and Accept -------------------------------------------------------------------

static void FreePaste() {
  if (pasteDC) {
    if (pasteOld) SelectObject(pasteDC, pasteOld);
    DeleteDC(pasteDC);
  }
  if (pasteBM) DeleteObject(pasteBM);
  pasteDC = HDC();
  pasteBM = HBITMAP();
  pasteOld = HBITMAP();
}

static void CancelMark(HWND hwnd) {
  ShowMark(hwnd, FALSE);
  markStart.x = markStart.y = markEnd.x = markEnd.y = 0;
  FreePaste();
  markPlaced = marking = pasteKind = 0;
  MenuState(hwnd, MENU_NOTHING);
}

// The w x h bitmap of src at M's top left: only its rows and columns that
// fall inside the picture. 1 when something was written.
static int WritePaste(HDC src, int w, int h) {
  RECT m;
  MarkRect(&m);
  int px = PictureX(m.left), py = PictureY(m.top);
  int x0 = max(px, 0), y0 = max(py, 0);
  int x1 = min(px + w, imageWid), y1 = min(py + h, imageHgt);
  if (x1 <= x0 || y1 <= y0) return 0;
  WaitCursor wait;
  return PageOut(x0, y0, x1 - x0, y1 - y0, src, x0 - px, y0 - py);
}

// A paste of kind 1: the clipboard's bitmap, fetched again.
static int PasteFromClipboard(HWND hwnd) {
  if (!OpenClipboard(hwnd)) {
    SimpleMessage(IDS_CLIPNOTAVAIL, NULL, MB_ICONEXCLAMATION);
    return 0;
  }
  int written = 0;
  HBITMAP clip = (HBITMAP)GetClipboardData(CF_BITMAP);
  HWND parent = limnarWnd[PARENTWND];
  HDC pdc = clip ? GetDC(parent) : HDC();
  HDC cdc = pdc ? CreateCompatibleDC(pdc) : HDC();
  HBITMAP old = cdc ? SelectObject(cdc, clip) : HBITMAP();
  if (!clip)
    SimpleMessage(IDS_CLIPNOBITMAP, NULL, MB_ICONEXCLAMATION);
  else if (!old)
    LimnarOkError(IDS_NODC, MB_ICONEXCLAMATION);
  else
    written = WritePaste(cdc, pasteWid, pasteHgt);
  if (old) SelectObject(cdc, old);
  if (cdc) DeleteDC(cdc);
  if (pdc) ReleaseDC(parent, pdc);
  CloseClipboard();
  return written;
}

static void AcceptPaste(HWND hwnd) {
  RECT m, i;
  MarkRect(&m);
  ShowMark(hwnd, FALSE);
  RECT area = m;
  area.right++;
  area.bottom++;
  InvalidateRect(hwnd, &area, TRUE);
  int written = 0;
  if (markPlaced && TRUEINTERSECTRECT(&i, &m, &zoomOutRect)) {
    switch (pasteKind) {
      case 1: written = PasteFromClipboard(hwnd); break;
      case 2: written = pasteDC && WritePaste(pasteDC, pasteWid, pasteHgt); break;
    }
  }
  // Only a paste changes the picture; nothing written here can be undone.
  if (written) imageFlag = 1;
  MenuState(hwnd, MENU_NOTHING);
}

// --- Copy, cut and save of the marked area ----------------------------------------------

// The area takes the background, in strips of 16 rows through one bitmap;
// the pattern lies on the picture as it does everywhere.
static int ClearArea(HDC mdc, const RECT* p) {
  int pw = p->right - p->left, ph = p->bottom - p->top;
  HBITMAP strip = CreateBitmap(pw, 16, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  HBRUSH hbr = CreateSolidBrush(rgbColor[theBackg]);
  HBITMAP old = strip && hbr ? SelectObject(mdc, strip) : HBITMAP();
  int ok = old != HBITMAP();
  if (ok) {
    SetBrushOrg(mdc, (8 - p->left % 8) % 8, (8 - p->top % 8) % 8);
    UnrealizeObject(hbr);
    HBRUSH oldBrush = SelectObject(mdc, hbr);
    PatBlt(mdc, 0, 0, pw, 16, PATCOPY);
    SelectObject(mdc, oldBrush);
    for (int k = 0; ok && k * 16 < ph; k++) ok = PageOut(p->left, p->top + k * 16, pw, min(16, ph - k * 16), mdc, 0, 0);
    SelectObject(mdc, old);
  }
  if (strip) DeleteObject(strip);
  if (hbr) DeleteObject(hbr);
  return ok;
}

static void CopyArea(HWND hwnd, BOOL cut) {
  HWND parent = limnarWnd[PARENTWND];
  HDC pdc = GetDC(parent);
  HDC mdc = pdc ? CreateCompatibleDC(pdc) : HDC();
  if (pdc) ReleaseDC(parent, pdc);
  if (!mdc) {
    LimnarOkError(IDS_NODC, MB_ICONEXCLAMATION);
    return;
  }
  RECT m, p;
  MarkRect(&m);
  ZoomOutRectToPicture(&m, &p);
  int pw = p.right - p.left, ph = p.bottom - p.top;
  if (pw <= 0 || ph <= 0 || !OpenClipboard(hwnd)) {
    DeleteDC(mdc);
    SimpleMessage(IDS_CLIPNOTAVAIL, NULL, MB_ICONEXCLAMATION);
    SendMessage(hwnd, WM_COMMAND, IDM_UNDO, 0);
    return;
  }
  HCURSOR oldCursor = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  HBITMAP bm = CreateBitmap(pw, ph, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  HBITMAP old = bm ? SelectObject(mdc, bm) : HBITMAP();
  int copied = old && PageIn(mdc, 0, 0, pw, ph, p.left, p.top, SRCCOPY);
  if (old) SelectObject(mdc, old);
  if (!copied) {
    if (bm) DeleteObject(bm);
    DeleteDC(mdc);
    CloseClipboard();
    SetCursor(oldCursor);
    SimpleMessage(IDS_COPYFAILED, NULL, MB_ICONEXCLAMATION);  // the selection stays
    return;
  }
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bm);  // the clipboard's now
  CloseClipboard();
  if (cut) {
    if (ClearArea(mdc, &p)) {
      imageFlag = 1;
      RECT area = m;
      area.right++;
      area.bottom++;
      InvalidateRect(hwnd, &area, TRUE);
    } else {
      SetCursor(oldCursor);
      LimnarOkError(IDS_CUTFAILED, MB_ICONEXCLAMATION);
    }
  }
  DeleteDC(mdc);
  SetCursor(oldCursor);
  SendMessage(hwnd, WM_COMMAND, IDM_UNDO, 0);
}

// Copy To: the marked area at full resolution, through the file dialog, in
// the kind it chose. The picture keeps its own name and kind.
static void SaveArea(HWND hwnd) {
  RECT m, p;
  MarkRect(&m);
  ZoomOutRectToPicture(&m, &p);
  int pw = p.right - p.left, ph = p.bottom - p.top;
  if (pw > 0 && ph > 0) {
    int oldKill = TerminateKill, oldKind = wFileType;
    TerminateKill = 0;
    int result = LnDialogBox(hwnd, IDD_FILESAVE, lpFileDlg);
    if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    if (result == 1) {
      lstrcpy(tempName, fileName);
      lstrcpy(fileName, clipName);
      switch (wFileType) {
        case 1:
        case 2: SaveTiff(hwnd, p.left, p.top, pw, ph); break;
        case 3: SaveBitmapFile(hwnd, p.left, p.top, pw, ph, (pw + 7) / 8); break;
        default: SaveImg(hwnd, p.left, p.top, pw, ph, (pw + 7) / 8); break;
      }
      lstrcpy(fileName, tempName);
    }
    wFileType = oldKind;
    TerminateKill = oldKill;
  }
  SendMessage(hwnd, WM_COMMAND, IDM_UNDO, 0);
}

// --- Pastes --------------------------------------------------------------------------------

// M of a paste's size, at the picture's top left.
static void PlacePaste(HWND hwnd, int width, int height) {
  markStart.x = zoomOutRect.left;
  markStart.y = zoomOutRect.top;
  markEnd.x = markStart.x + max(1, (int)((long long)width * ShownWid() / imageWid));
  markEnd.y = markStart.y + max(1, (int)((long long)height * ShownHgt() / imageHgt));
  marking = 0;
  markPlaced = 1;
  ShowMark(hwnd, TRUE);
}

// The clipboard's bitmap as a pending paste, copied (kind 2) or, when no
// copy can be made, fetched again at Accept (kind 1).
static void StartPaste(HWND hwnd) {
  SendMessage(hwnd, WM_COMMAND, IDM_UNDO, 0);
  HMENU hMenu = GetMenu(limnarWnd[PARENTWND]);
  if (!OpenClipboard(hwnd)) {
    ItemState(hMenu, IDM_PASTE, FALSE);
    SimpleMessage(IDS_CLIPNOTAVAIL, NULL, MB_ICONEXCLAMATION);
    return;
  }
  HBITMAP clip = (HBITMAP)GetClipboardData(CF_BITMAP);
  BITMAP info;
  if (!clip || !GetObject(clip, sizeof info, &info)) {
    CloseClipboard();
    ItemState(hMenu, IDM_PASTE, FALSE);
    SimpleMessage(IDS_CLIPNOBITMAP, NULL, MB_ICONEXCLAMATION);
    return;
  }
  pasteWid = info.bmWidth;
  pasteHgt = info.bmHeight;
  PlacePaste(hwnd, pasteWid, pasteHgt);

  HWND parent = limnarWnd[PARENTWND];
  HDC pdc = GetDC(parent);
  pasteBM = CreateBitmap(pasteWid, pasteHgt, info.bmPlanes, info.bmBitsPixel, NULL);
  pasteDC = pdc && pasteBM ? CreateCompatibleDC(pdc) : HDC();
  HDC cdc = pasteDC ? CreateCompatibleDC(pdc) : HDC();
  HBITMAP oldPaste = cdc ? SelectObject(pasteDC, pasteBM) : HBITMAP();
  HBITMAP oldClip = oldPaste ? SelectObject(cdc, clip) : HBITMAP();
  if (oldPaste) pasteOld = oldPaste;
  if (oldClip) {
    BitBlt(pasteDC, 0, 0, pasteWid, pasteHgt, cdc, 0, 0, SRCCOPY);
    SelectObject(cdc, oldClip);
    pasteKind = 2;
  } else {
    FreePaste();
    pasteKind = 1;
  }
  if (cdc) DeleteDC(cdc);
  if (pdc) ReleaseDC(parent, pdc);
  CloseClipboard();
  MenuState(hwnd, MENU_PENDING);
}

// The size of the cut-out file clipName of the kind the dialog chose, read
// without loading it. 0 when it cannot be read.
static int PasteFileSize(HWND hwnd, int* width, int* height) {
  switch (wFileType) {
    case 1:
    case 2:
      if (!GetTiffFileInfo(hwnd, clipName)) return 0;
      *width = (int)ts.width;
      *height = (int)ts.length;
      break;
    case 3:
      if (!GetBitmapFileInfo(hwnd, clipName)) return 0;
      *width = BitmapHeader.width;
      *height = BitmapHeader.height;
      break;
    default: {
      if (!GetFileInfo(hwnd, clipName)) return 0;
      auto word = [](int at) { return (int)(imageHdr[at] | imageHdr[at + 1] << 8); };
      *width = word(8) - word(4) + 1;
      *height = word(10) - word(6) + 1;
      break;
    }
  }
  return *width > 0 && *height > 0;
}

static void StartFilePaste(HWND hwnd) {
  SendMessage(hwnd, WM_COMMAND, IDM_UNDO, 0);
  pressedHere = 0;
  int width = 0, height = 0;
  if (!PasteFileSize(hwnd, &width, &height)) {
    SimpleMessage(IDS_NOPASTEFILE, NULL, MB_ICONEXCLAMATION);
    return;
  }
  pasteKind = 3;
  PlacePaste(hwnd, width, height);
  MenuState(hwnd, MENU_PENDING);
}

// --- Entering and leaving -------------------------------------------------------------------

static void ViewCreate(HWND hwnd) {
  markShown = laidOut = stripFailed = 0;
  SetRectEmpty(&paintRest);
  cursorIsHand = -1;
  marking = markPlaced = pasteKind = 0;
  markStart.x = markStart.y = markEnd.x = markEnd.y = 0;
  if (PrintMode()) {
    BringWindowToTop(hwnd);
    return;
  }
  pressedHere = 1;
  if (theTool != 1) {
    HWND tools = limnarWnd[TOOLWND];
    HDC hdc = GetDC(tools);
    if (hdc) InvertButton(hdc, theTool);
    theTool = 1;
    if (hdc) {
      InvertButton(hdc, theTool);
      ReleaseDC(tools, hdc);
    }
  }
  DrawProc = PickDP;
  SetFocus(limnarWnd[PAINTWND]);
  cursTool = 1;
  DrawCursor = szLnCursor(1);
  LnSetCursor(DrawCursor);
  MenuState(hwnd, MENU_NOTHING);
  SetActiveWindow(limnarWnd[PARENTWND]);
}

// After a size change M marks the same part of the picture.
static void ViewSize(HWND hwnd) {
  if (!laidOut) return;
  RECT was = zoomOutRect;
  int ww = was.right - was.left, wh = was.bottom - was.top;
  Layout(hwnd);
  if (ww < 1 || wh < 1) return;
  auto move = [&](POINT* p) {
    p->x = zoomOutRect.left + (int)((long long)(p->x - was.left) * ShownWid() / ww);
    p->y = zoomOutRect.top + (int)((long long)(p->y - was.top) * ShownHgt() / wh);
  };
  move(&markStart);
  move(&markEnd);
}

static void ViewDestroy() {
  FreePaste();
  HWND paint = limnarWnd[PAINTWND];
  ClipCursor(NULL);
  DrawProc = dpArray[theTool];
  DrawCursor = szLnCursor(theTool);
  cursTool = theTool;
  zoomOutWnd = HWND();
  bZoomedOut = 0;
  if (!paint || !IsWindow(paint) || parentDestroyed) return;
  ShowWindow(paint, SW_SHOW);
  LnSetCursor(DrawCursor);
  CalcWnds(2, 2, 2, 2);
  CursorStat &= ~CSR_SETUP;
  int mouse = mouseFlag;
  mouseFlag = 0;  // the box stays where it is while the window moves
  PlacePaintWindow(TRUE);
  InvalidateRect(paint, NULL, FALSE);
  UpdateWindow(paint);
  SetFocus(paint);
  mouseFlag = mouse;
  ZoomNormalMenu();
}

void ZoomOutCmd(HWND hwnd) {
  (void)hwnd;
  HWND paint = limnarWnd[PAINTWND], parent = limnarWnd[PARENTWND];
  RECT outer;
  GetWindowRect(paint, &outer);
  Terminatewnd();
  // Painting the store could not take would be lost (the user has been told).
  if (!UpdatImg()) return;
  bZoomedOut = 1;
  HMENU hMenu = GetMenu(parent);
  for (WORD id : {IDM_ACCEPT, IDM_UNDO, IDM_COPY, IDM_CUT, IDM_COPYTO, IDM_ZOOMOUT}) ItemState(hMenu, id, FALSE);
  ItemState(hMenu, IDM_PASTEFROM, FilePasteAvailable());
  for (int pos = 0; pos <= 7; pos++)
    if (pos == 0 || pos >= 3) EnableMenuItem(hMenu, pos, MF_BYPOSITION | MF_GRAYED);
  DrawMenuBar(parent);

  const RECT& r = limnarRct[PAINTWND];
  zoomOutWnd = CreateWindow("lnZoomOut", NULL, WS_CHILD | WS_BORDER, r.left, r.top,
                            outer.right - outer.left, outer.bottom - outer.top, parent, HMENU(),
                            hInst, NULL);
  if (!zoomOutWnd) {
    bZoomedOut = 0;
    DrawProc = dpArray[theTool];
    ZoomNormalMenu();
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    return;
  }
  ShowWindow(paint, SW_HIDE);
  ShowWindow(zoomOutWnd, SW_SHOW);
  UpdateWindow(zoomOutWnd);
}

void ZoomOutLeave(BOOL show) {
  HWND view = zoomOutWnd;
  if (!view) return;
  SendMessage(view, WM_COMMAND, IDM_UNDO, 0);
  bZoomedOut = 0;
  DrawProc = dpArray[theTool];
  DrawCursor = szLnCursor(theTool);
  cursTool = theTool;
  drawing = 0;
  DestroyWindow(view);
  if (show) {
    ShowWindow(limnarWnd[PAINTWND], SW_SHOW);
    UpdateWindow(limnarWnd[PAINTWND]);
  }
}

// --- Print mode --------------------------------------------------------------------------------

// After the print-area procedure's button release: its rectangle, in
// picture coordinates to the nearest pixel, is printed and the view closes.
static void PrintMarked(HWND hwnd) {
  if (!zoomPrintMark) return;
  RECT a = *zoomPrintMark, in;
  SetRectEmpty(zoomPrintMark);
  if (IsRectEmpty(&a) || !IntersectRect(&in, &a, &zoomOutRect)) return;
  double sx = (double)imageWid / max(1, ShownWid()), sy = (double)imageHgt / max(1, ShownHgt());
  RECT p;
  p.left = (int)((in.left - zoomOutRect.left) * sx + 0.5);
  p.top = (int)((in.top - zoomOutRect.top) * sy + 0.5);
  p.right = min(imageWid, (int)((in.right - zoomOutRect.left) * sx + 0.5));
  p.bottom = min(imageHgt, (int)((in.bottom - zoomOutRect.top) * sy + 0.5));
  if (IsRectEmpty(&p)) return;
  if (zoomPrintArea) zoomPrintArea(&p);
  DrawProc = dpArray[theTool];
  DrawCursor = szLnCursor(theTool);
  DestroyWindow(hwnd);
}

static BOOL PrintMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      break;
    default:
      return FALSE;
  }
  if (!PrintMode()) return FALSE;
  DrawProc(hwnd, message, wParam, lParam);
  if (message == WM_LBUTTONUP) PrintMarked(hwnd);
  return TRUE;
}

// --- The commands while zoomed out ---------------------------------------------------------------

// Copy To's mask from the name the file dialog used last.
static LPCSTR CopyToMask(LPCSTR name) {
  static const char* const kinds[] = {".LMR", ".TIF", ".BMP", ".BM2", ".BM4"};
  int len = name ? lstrlen(name) : 0;
  if (len > 4)
    for (const char* kind : kinds)
      if (!lstrcmpi(name + len - 4, kind)) {
        static char mask[6];
        mask[0] = '*';
        lstrcpy(mask + 1, kind);
        return mask;
      }
  return "*.LMR";
}

int ZoomOutEdit(HWND hwnd, WORD id) {
  HWND view = zoomOutWnd;
  switch (id) {
    case IDM_CUT:
    case IDM_COPY:
      SendMessage(view, id == IDM_CUT ? WM_CUT : WM_COPY, 0, 0);
      return 1;
    case IDM_PASTE: {
      {
        WaitCursor wait;
        Terminatewnd();
        UpdatImg();
      }
      if (!OpenClipboard(hwnd)) return 1;
      BOOL has = IsClipboardFormatAvailable(CF_BITMAP);
      CloseClipboard();
      if (has) SendMessage(view, WM_PASTE, 0, 0);
      return 1;
    }
    case IDM_COPYTO:
      wildCard = CopyToMask(namePtr);
      clipName[0] = 0;
      namePtr = clipName;
      pathPtr = clipPath;
      fileMode = 0;
      helpnumber = 30;
      if (clipPath[0]) changeDiskDir(clipPath);
      SendMessage(view, PM_COPYTO, 0, 0);
      return 1;
    case IDM_PASTEFROM:
      if (!FilePasteAvailable()) return 1;
      helpnumber = 31;
      {
        WaitCursor wait;
        Terminatewnd();
        UpdatImg();
        wildCard = MaskFromName(namePtr, 0);
        namePtr = clipName;
        pathPtr = clipPath;
        fileMode = 1;
        if (clipPath[0]) changeDiskDir(clipPath);
      }
      {
        int oldKind = wFileType;
        int result = LnDialogBox(hwnd, IDD_FILEOPEN, lpFileDlg);
        if (result == 1) SendMessage(view, PM_PASTEDONE, 0, 0);
        if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
        wFileType = oldKind;  // the picture's own kind stays
      }
      return 1;
  }
  return 0;
}

// --- The window procedure ----------------------------------------------------------------------------

LRESULT ZoomOtWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PrintMessage(hwnd, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_CREATE:
      ViewCreate(hwnd);
      return 0;
    case WM_SIZE:
      ViewSize(hwnd);
      return 0;
    case WM_PAINT:
      ZoomOutPaint(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        ZoomOutLeave(FALSE);
        return 0;
      }
      break;
    case WM_CHAR:
      return 0;
    case WM_MOUSEMOVE:
      ViewMouseMove(hwnd, wParam, MAKEPOINT(lParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      ViewButtonDown(hwnd, MAKEPOINT(lParam));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      ViewButtonUp(hwnd);
      return 0;
    case WM_COMMAND:
      if (wParam == IDM_ACCEPT) {
        AcceptPaste(hwnd);
        return 0;
      }
      if (wParam == IDM_UNDO) {
        CancelMark(hwnd);
        return 0;
      }
      break;
    case WM_CUT:
    case WM_COPY:
      CopyArea(hwnd, message == WM_CUT);
      return 0;
    case WM_PASTE:
      StartPaste(hwnd);
      return 0;
    case PM_COPYTO:
      SaveArea(hwnd);
      return 0;
    case PM_PASTEDONE:
      StartFilePaste(hwnd);
      return 0;
    case ZM_NEXTSTRIP:
      InvalidateRect(hwnd, &paintRest, FALSE);
      SetRectEmpty(&paintRest);
      return 0;
    case WM_DESTROY:
      ViewDestroy();
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
