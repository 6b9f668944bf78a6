// ZOOMOTWP: the zoom-out view. In the paint window's place it shows the
// whole picture reduced (REDUCE). The user marks a rectangle of it and
// copies, cuts or saves it at full resolution, or pastes a bitmap: a
// rectangle of its reduced size is dragged into place and Accept writes it
// into the store. Everything works on the store itself.
#include "limnar.h"

static int cursorIsHand;   // the hand shows over a pending paste (-1: not set yet)
static HBITMAP pasteOld;   // what pasteDC held before pasteBM
static int pasteFileType;  // the kind the dialog gave the cut-out file of a paste
static int pasteMethod;    // how a PNG or netpbm file of a paste becomes black and white

enum { MENU_NOTHING, MENU_SELECTION, MENU_PENDING };

// Print mode: the Print dialog's Partial made its print-area procedure
// current before it asked for the view.
static BOOL PrintMode() { return DrawProc == PrintDP; }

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

// M with the one pixel more on the right and bottom its outline covers.
static RECT MarkArea() {
  RECT m;
  MarkRect(&m);
  m.right++;
  m.bottom++;
  return m;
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

static void MenuState(HWND hwnd, int state) {
  HMENU hMenu = GetMenu(limnarWnd[PARENTWND]);
  ItemState(hMenu, IDM_ACCEPT, state == MENU_PENDING);
  ItemState(hMenu, IDM_UNDO, state == MENU_PENDING);
  ItemState(hMenu, IDM_CUT, state == MENU_SELECTION);
  ItemState(hMenu, IDM_COPY, state == MENU_SELECTION);
  ItemState(hMenu, IDM_COPYTO, state == MENU_SELECTION);
  ItemState(hMenu, IDM_PASTE, state == MENU_NOTHING && ClipboardHasBitmap(hwnd));
  ItemState(hMenu, IDM_PASTEFROM, state == MENU_NOTHING);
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

static void MoveMark(int dx, int dy) {
  markStart.x += dx;
  markStart.y += dy;
  markEnd.x += dx;
  markEnd.y += dy;
}

static void ViewMouseMove(HWND hwnd, WPARAM wParam, POINT pt) {
  RECT m;
  MarkRect(&m);
  ViewCursor(hwnd, markPlaced && pasteKind && MyPtInRect(&m, pt.x, pt.y));
  if (wParam & MK_LBUTTON) {
    if (markPlaced && pasteKind && pressedHere) {
      // The paste follows the mouse, also past the picture's edges.
      ShowMark(hwnd, FALSE);
      MoveMark(pt.x - lastMouse.x, pt.y - lastMouse.y);
      ShowMark(hwnd, TRUE);
    } else if (marking) {
      ShowMark(hwnd, FALSE);
      markEnd = pt;
      ClipPointToRect(&markEnd, &zoomOutRect);
      ShowMark(hwnd, TRUE);
    }
  }
  lastMouse = pt;
  // The box shows a view point in picture coordinates; off the picture, on
  // the gray, it keeps the last pixel it showed.
  BOOL onPicture = pt.x >= zoomOutRect.left && pt.x < zoomOutRect.right &&
                   pt.y >= zoomOutRect.top && pt.y < zoomOutRect.bottom;
  if (mouseFlag && onPicture) {
    POINT p = ZoomOutToPicture(pt);
    PostMessage(mouseWnd, PM_MOUSEPOS, 0,
                MAKELPARAM(min((int)p.x, imageWid - 1) - imageView.left,
                           min((int)p.y, imageHgt - 1) - imageView.top));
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
  if (!clip) {
    SimpleMessage(IDS_CLIPNOBITMAP, NULL, MB_ICONEXCLAMATION);
  } else {
    WindowDC pdc(limnarWnd[PARENTWND]);
    MemoryDC cdc(pdc);
    Selection<HBITMAP> selected(cdc, clip);
    if (selected)
      written = WritePaste(cdc, pasteWid, pasteHgt);
    else
      LimnarOkError(IDS_NODC, MB_ICONEXCLAMATION);
  }
  CloseClipboard();
  return written;
}

// A paste of kind 3: the cut-out file straight into the store, its top
// left at M's, the columns and rows beside the picture left out (a bitmap
// file is written whole from where the picture begins). The reader tells
// of its own failures; the rows it wrote stay.
static void PasteFromFile(HWND hwnd, const RECT* m, const RECT* in) {
  int w = zoomOutRect.right - zoomOutRect.left, h = zoomOutRect.bottom - zoomOutRect.top;
  int x = max(0, PictureX(in->left)), y = max(0, PictureY(in->top));
  int skipX = max(0, (int)((long long)(in->left - m->left) * imageWid / w));
  int skipY = max(0, (int)((long long)(in->top - m->top) * imageHgt / h));
  int oldKind = wFileType;
  LPSTR oldName = namePtr;
  wFileType = pasteFileType;
  namePtr = clipName;
  {
    WaitCursor wait;
    if (wFileType == 1 || wFileType == 2)
      ZLoadTiffClip(hwnd, x, y, skipX, skipY);
    else if (wFileType == KIND_PNG || wFileType == KIND_NETPBM)
      ZLoadPngClip(hwnd, x, y, skipX, skipY, pasteMethod);
    else if (IsIconName(clipName))
      ZLoadIconClip(hwnd, x, y, skipX, skipY);
    else if (wFileType == 3)
      ZLoadBitmapClip(hwnd, x, y);
    else
      ZLoadClip(hwnd, x, y, skipX, skipY);
  }
  wFileType = oldKind;
  namePtr = oldName;
}

static void AcceptPaste(HWND hwnd) {
  RECT m, i, area = MarkArea();
  MarkRect(&m);
  ShowMark(hwnd, FALSE);
  InvalidateRect(hwnd, &area, TRUE);
  int written = 0;
  if (markPlaced && TRUEINTERSECTRECT(&i, &m, &zoomOutRect)) {
    switch (pasteKind) {
      case 1: written = PasteFromClipboard(hwnd); break;
      case 2: written = pasteDC && WritePaste(pasteDC, pasteWid, pasteHgt); break;
      case 3:
        PasteFromFile(hwnd, &m, &i);
        written = 1;  // what a failed read wrote before it stopped stays
        break;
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
  GdiObject<HBITMAP> strip(CreateBitmap(pw, 16, (BYTE)imagePlanes, (BYTE)imagePixels, NULL));
  GdiObject<HBRUSH> hbr(CreateSolidBrush(rgbColor[theBackg]));
  if (!strip || !hbr) return 0;
  Selection<HBITMAP> selected(mdc, strip);
  if (!selected) return 0;
  SetBrushOrg(mdc, (8 - p->left % 8) % 8, (8 - p->top % 8) % 8);
  UnrealizeObject(HBRUSH(hbr));
  {
    Selection<HBRUSH> brush(mdc, hbr);
    PatBlt(mdc, 0, 0, pw, 16, PATCOPY);
  }
  imageFlag = 1;
  for (int k = 0; k * 16 < ph; k++)
    if (!PageOut(p->left, p->top + k * 16, pw, min(16, ph - k * 16), mdc, 0, 0)) return 0;
  return 1;
}

// The area at full resolution onto the clipboard, and for a cut out of
// the picture. The selection ends, except when nothing could be copied.
static void CopyArea(HWND hwnd, BOOL cut) {
  WindowDC pdc(limnarWnd[PARENTWND]);
  MemoryDC mdc(pdc);
  if (!mdc) {
    LimnarOkError(IDS_NODC, MB_ICONEXCLAMATION);
    return;
  }
  RECT m, p;
  MarkRect(&m);
  ZoomOutRectToPicture(&m, &p);
  int pw = p.right - p.left, ph = p.bottom - p.top;
  if (pw <= 0 || ph <= 0 || !OpenClipboard(hwnd)) {
    SimpleMessage(IDS_CLIPNOTAVAIL, NULL, MB_ICONEXCLAMATION);
    SendMessage(hwnd, WM_COMMAND, IDM_UNDO, 0);
    return;
  }
  int copied, cleared = 1;
  {
    WaitCursor wait;
    GdiObject<HBITMAP> bm(CreateBitmap(pw, ph, (BYTE)imagePlanes, (BYTE)imagePixels, NULL));
    {
      Selection<HBITMAP> selected(mdc, bm);
      copied = selected && PageIn(mdc, 0, 0, pw, ph, p.left, p.top, SRCCOPY);
    }
    if (copied) {
      EmptyClipboard();
      SetClipboardData(CF_BITMAP, bm.Release());  // the clipboard's now
    }
    CloseClipboard();
    if (copied && cut) cleared = ClearArea(mdc, &p);
  }
  if (!copied) {
    SimpleMessage(IDS_COPYFAILED, NULL, MB_ICONEXCLAMATION);  // the selection stays
    return;
  }
  if (cut && cleared) {
    RECT area = MarkArea();
    InvalidateRect(hwnd, &area, TRUE);
  } else if (cut) {
    LimnarOkError(IDS_CUTFAILED, MB_ICONEXCLAMATION);
  }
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
        case KIND_PNG: SavePng(hwnd, p.left, p.top, pw, ph); break;
        case KIND_NETPBM: SavePnm(hwnd, p.left, p.top, pw, ph); break;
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
  int w = zoomOutRect.right - zoomOutRect.left, h = zoomOutRect.bottom - zoomOutRect.top;
  markStart.x = zoomOutRect.left;
  markStart.y = zoomOutRect.top;
  markEnd.x = markStart.x + max(1, (int)((long long)width * w / imageWid));
  markEnd.y = markStart.y + max(1, (int)((long long)height * h / imageHgt));
  marking = 0;
  markPlaced = 1;
  ShowMark(hwnd, TRUE);
}

// The clipboard's bitmap copied into pasteBM: kind 2; 1 when no copy can
// be made, and the bitmap is fetched again at Accept.
static int CopyPaste(HBITMAP clip, const BITMAP* info) {
  WindowDC pdc(limnarWnd[PARENTWND]);
  pasteBM = CreateBitmap(pasteWid, pasteHgt, info->bmPlanes, info->bmBitsPixel, NULL);
  pasteDC = pdc && pasteBM ? CreateCompatibleDC(pdc) : HDC();
  MemoryDC cdc(pdc);
  pasteOld = pasteDC && cdc ? SelectObject(pasteDC, pasteBM) : HBITMAP();
  Selection<HBITMAP> selected(cdc, clip);
  if (!pasteOld || !selected) {
    FreePaste();
    return 1;
  }
  BitBlt(pasteDC, 0, 0, pasteWid, pasteHgt, cdc, 0, 0, SRCCOPY);
  return 2;
}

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
  pasteKind = CopyPaste(clip, &info);
  CloseClipboard();
  MenuState(hwnd, MENU_PENDING);
}

// The cut-out file clipName as a pending paste of its size, read without
// loading it, of the kind the dialog chose.
static void StartFilePaste(HWND hwnd) {
  SendMessage(hwnd, WM_COMMAND, IDM_UNDO, 0);
  pressedHere = 0;
  int width = 0, height = 0;
  if (!ClipFileSize(clipName, &width, &height) || width < 1 || height < 1) {
    SimpleMessage(IDS_NOPASTEFILE, NULL, MB_ICONEXCLAMATION);
    return;
  }
  // A file of greys or colours is asked about now: Cancel pastes nothing.
  if (wFileType == KIND_PNG || wFileType == KIND_NETPBM) {
    pasteMethod = PngClipConversion(hwnd);
    if (pasteMethod == CONVERT_CANCELLED || pasteMethod == CONVERT_FAILED) return;
  }
  pasteFileType = wFileType;
  pasteKind = 3;
  PlacePaste(hwnd, width, height);
  MenuState(hwnd, MENU_PENDING);
}

// --- Entering and leaving -------------------------------------------------------------------

static void ViewCreate(HWND hwnd) {
  ZoomOutStart();
  cursorIsHand = -1;
  marking = markPlaced = pasteKind = 0;
  markStart.x = markStart.y = markEnd.x = markEnd.y = 0;
  if (PrintMode()) {
    BringWindowToTop(hwnd);
    return;
  }
  pressedHere = 1;
  if (theTool != 1) {
    WindowDC hdc(limnarWnd[TOOLWND]);
    if (hdc) InvertButton(hdc, theTool);
    theTool = 1;
    if (hdc) InvertButton(hdc, theTool);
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
  RECT was = zoomOutRect;
  if (!ZoomOutLayout(hwnd)) return;  // the first layout
  int ww = was.right - was.left, wh = was.bottom - was.top;
  if (ww < 1 || wh < 1) return;
  auto move = [&](POINT* p) {
    p->x = zoomOutRect.left +
           (int)((long long)(p->x - was.left) * (zoomOutRect.right - zoomOutRect.left) / ww);
    p->y = zoomOutRect.top +
           (int)((long long)(p->y - was.top) * (zoomOutRect.bottom - zoomOutRect.top) / wh);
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
  for (WORD id : {IDM_ACCEPT, IDM_UNDO, IDM_COPY, IDM_CUT, IDM_COPYTO, IDM_ZOOMOUT})
    ItemState(hMenu, id, FALSE);
  ItemState(hMenu, IDM_PASTEFROM, TRUE);
  for (int pos = 0; pos <= 7; pos++)
    if (pos == 0 || pos >= 3) EnableMenuItem(hMenu, pos, MF_BYPOSITION | MF_GRAYED);
  DrawMenuBar(parent);

  const RECT& r = limnarRct[PAINTWND];
  zoomOutWnd =
      CreateWindow("lnZoomOut", NULL, WS_CHILD | WS_BORDER, r.left, r.top, outer.right - outer.left,
                   outer.bottom - outer.top, parent, HMENU(), hInst, NULL);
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

// After the print-area procedure's button release: the area it marked, in
// picture coordinates to the nearest pixel, is printed and the view
// closes. An empty area leaves the view open for another try.
static void PrintMarked(HWND hwnd) {
  RECT in;
  if (IsRectEmpty(&imageRect) || !IntersectRect(&in, &imageRect, &zoomOutRect)) {
    SetRectEmpty(&imageRect);
    return;
  }
  double sx = (double)imageWid / max(1, (int)(zoomOutRect.right - zoomOutRect.left));
  double sy = (double)imageHgt / max(1, (int)(zoomOutRect.bottom - zoomOutRect.top));
  imageRect.left = (int)((in.left - zoomOutRect.left) * sx + 0.5);
  imageRect.top = (int)((in.top - zoomOutRect.top) * sy + 0.5);
  imageRect.right = min(imageWid, (int)((in.right - zoomOutRect.left) * sx + 0.5));
  imageRect.bottom = min(imageHgt, (int)((in.bottom - zoomOutRect.top) * sy + 0.5));
  if (!IsRectEmpty(&imageRect)) {
    PrintImg(&imageRect, &partialRect, partialquality, partialcopies);
    DrawProc = dpArray[theTool];
    DrawCursor = szLnCursor(theTool);
    DestroyWindow(hwnd);
  }
  SetRectEmpty(&imageRect);
}

static BOOL PrintMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: break;
    default: return FALSE;
  }
  if (!PrintMode()) return FALSE;
  DrawProc(hwnd, message, wParam, lParam);
  if (message == WM_LBUTTONUP) PrintMarked(hwnd);
  return TRUE;
}

// --- The commands while zoomed out ---------------------------------------------------------------

// Copy To's mask from the name the file dialog used last.
static LPCSTR CopyToMask(LPCSTR name) {
  static const char* const masks[] = {"*.LMR", "*.TIF", "*.BMP", "*.BM2", "*.BM4"};
  int len = name ? lstrlen(name) : 0;
  if (len > 4)
    for (const char* mask : masks)
      if (!lstrcmpi(name + len - 4, mask + 1)) return mask;
  return "*.LMR";
}

static void PasteCmd(HWND hwnd) {
  {
    WaitCursor wait;
    Terminatewnd();
    UpdatImg();
  }
  if (!OpenClipboard(hwnd)) return;
  BOOL has = IsClipboardFormatAvailable(CF_BITMAP);
  CloseClipboard();
  if (has) SendMessage(zoomOutWnd, WM_PASTE, 0, 0);
}

static void CopyToCmd() {
  wildCard = CopyToMask(namePtr);
  clipName[0] = 0;
  namePtr = clipName;
  pathPtr = clipPath;
  fileMode = 0;
  helpnumber = 30;
  if (clipPath[0]) changeDiskDir(clipPath);
  SendMessage(zoomOutWnd, PM_COPYTO, 0, 0);
}

static void PasteFromCmd(HWND hwnd) {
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
  int oldKind = wFileType;
  int result = LnDialogBox(hwnd, IDD_FILEOPEN, lpFileDlg);
  if (result == 1) SendMessage(zoomOutWnd, PM_PASTEDONE, 0, 0);
  if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
  wFileType = oldKind;  // the picture's own kind stays
}

int ZoomOutEdit(HWND hwnd, WORD id) {
  // Marking an area to print, the view neither copies nor pastes.
  if (PrintMode()) return id >= IDM_CUT && id <= IDM_PASTEFROM;
  switch (id) {
    case IDM_CUT: SendMessage(zoomOutWnd, WM_CUT, 0, 0); return 1;
    case IDM_COPY: SendMessage(zoomOutWnd, WM_COPY, 0, 0); return 1;
    case IDM_PASTE: PasteCmd(hwnd); return 1;
    case IDM_COPYTO: CopyToCmd(); return 1;
    case IDM_PASTEFROM: PasteFromCmd(hwnd); return 1;
  }
  return 0;
}

// --- The window procedure
// ----------------------------------------------------------------------------

LRESULT ZoomOtWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PrintMessage(hwnd, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_CREATE: ViewCreate(hwnd); return 0;
    case WM_SIZE: ViewSize(hwnd); return 0;
    case WM_PAINT: ZoomOutPaint(hwnd); return 0;
    case WM_KEYDOWN:
      if (wParam != VK_ESCAPE) break;
      ZoomOutLeave(FALSE);
      return 0;
    case WM_CHAR: return 0;
    case WM_MOUSEMOVE: ViewMouseMove(hwnd, wParam, MAKEPOINT(lParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: ViewButtonDown(hwnd, MAKEPOINT(lParam)); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: ViewButtonUp(hwnd); return 0;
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
    case WM_COPY: CopyArea(hwnd, message == WM_CUT); return 0;
    case WM_PASTE: StartPaste(hwnd); return 0;
    case PM_COPYTO: SaveArea(hwnd); return 0;
    case PM_PASTEDONE: StartFilePaste(hwnd); return 0;
    case WM_DESTROY: ViewDestroy(); return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
