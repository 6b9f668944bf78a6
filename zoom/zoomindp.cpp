// ZOOMINDP: Zoom In. The command, the frame that chooses the part to
// magnify, and the zoomed stage's pencil and private messages.
#include "limnar.h"

// The pencil: the point of the last press, which button paints, and the
// axis lock of a stroke with Shift.
static POINT anchor;
static int leftStroke, rightStroke;
static int axisLock;

// The picture's changed state when the choosing began: the press that
// places the frame is no change to the picture.
static int imageFlagBefore;

static void ItemState(HMENU hMenu, WORD id, BOOL enabled) {
  EnableMenuItem(hMenu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

static BOOL ClipboardHasBitmap() {
  BOOL has = FALSE;
  if (OpenClipboard(limnarWnd[PARENTWND])) {
    has = IsClipboardFormatAvailable(CF_BITMAP);
    CloseClipboard();
  }
  return has;
}

void ZoomNormalMenu() {
  HWND parent = limnarWnd[PARENTWND];
  HMENU hMenu = GetMenu(parent);
  for (WORD id : {IDM_ACCEPT, IDM_UNDO, IDM_COPY, IDM_CUT, IDM_COPYTO}) ItemState(hMenu, id, FALSE);
  // Only the commands the program carries out outside the zoom views.
  ItemState(hMenu, IDM_PASTE, CommandBuilt(IDM_PASTE) && ClipboardHasBitmap());
  ItemState(hMenu, IDM_PASTEFROM, CommandBuilt(IDM_PASTEFROM));
  ItemState(hMenu, IDM_ZOOMOUT, TRUE);
  for (int pos = 0; pos <= 7; pos++)
    EnableMenuItem(hMenu, pos, MF_BYPOSITION | (pos != 6 || theTool <= 1 ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(parent);
}

// --- Choosing the part -----------------------------------------------------------

void ZoomInCmd(HWND hwnd) {
  (void)hwnd;
  zoomAmount = 8;
  CalcView();
  Terminatewnd();
  // Painting the store could not take would be lost to a view paged in
  // from the store (the user has been told).
  if (!UpdatImg()) return;
  imageFlagBefore = imageFlag;

  HWND parent = limnarWnd[PARENTWND];
  HMENU hMenu = GetMenu(parent);
  ItemState(hMenu, IDM_ACCEPT, TRUE);
  ItemState(hMenu, IDM_UNDO, TRUE);
  for (WORD id : {IDM_COPY, IDM_CUT, IDM_COPYTO, IDM_PASTE, IDM_PASTEFROM})
    ItemState(hMenu, id, FALSE);
  for (int pos = 0; pos <= 7; pos++)
    if (pos != 1) EnableMenuItem(hMenu, pos, MF_BYPOSITION | MF_GRAYED);
  DrawMenuBar(parent);

  DrawProc = ZoomInDP;
  // Only the pencil (the brush) and the roller work while zoomed.
  if (theTool != 6 && theTool != 7) {
    WindowDC hdc(limnarWnd[TOOLWND]);
    if (hdc) InvertButton(hdc, theTool);
    theTool = 7;
    if (hdc) InvertButton(hdc, theTool);
  }
  cursTool = 19;  // the frame is the tool's outline
  DrawCursor = NULL;
  CursorStat &= ~CSR_SETUP;
  LnSetCursor(NULL);
}

static void FollowMouse(HWND hwnd, POINT pt) {
  WindowDC hdc(hwnd);
  if (!hdc) return;
  if (csrPt.x == -1 && csrPt.y == -1)
    SetCursorOff();
  else
    XorCsr(hdc, csrPt.x, csrPt.y, XS_ZOOMFRAME);
  csrPt.x = min((int)pt.x, paintWid - zoomWid);
  csrPt.y = min((int)pt.y, paintHgt - zoomHgt);
  XorCsr(hdc, csrPt.x, csrPt.y, XS_ZOOMFRAME);
}

static void CancelChoosing(HWND hwnd) {
  ZoomNormalMenu();
  DrawProc = dpArray[theTool];
  DrawCursor = szLnCursor(theTool);
  cursTool = theTool;
  drawing = 0;
  CursorStat &= ~CSR_SETUP;
  HideCsr(HDC(), hwnd, XS_ZOOMFRAME);
  SetCursorOn();
}

static int Clamp(int v, int lo, int hi) {
  if (v > hi) v = hi;
  return v < lo ? lo : v;
}

static void ZoomInStart(HWND hwnd, POINT pt) {
  HideCsr(HDC(), hwnd, XS_ZOOMFRAME);
  if (CursorStat & CSR_CAPTURE) {
    ReleaseCapture();
    CursorStat &= ~CSR_CAPTURE;
  }
  // The part ends at the client area's edge when the frame was let go
  // near it.
  int x = Clamp(pt.x, 0, paintWid - zoomWid), y = Clamp(pt.y, 0, paintHgt - zoomHgt);
  int right = x + zoomWid, bottom = y + zoomHgt;
  BOOL atRight = right >= paintWid, atBottom = bottom >= paintHgt;
  inMagnify = 1;
  CalcWnds(2, 2, 2, 2);
  SetRect(&zoomView, x, y, x + zoomWid, y + zoomHgt);
  // The press was the paint window's own: nothing is painted yet.
  imageFlag = imageFlagBefore;
  updateFlag = 0;

  SetCursorOn();
  if (theTool == 6) {
    cursTool = 6;
    DrawCursor = szLnCursor(6);
    LnSetCursor(DrawCursor);
  } else {
    LnSetCursor(IDC_ARROW);
  }
  CursorStat |= CSR_SETUP;

  const RECT& r = limnarRct[PAINTWND];
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  RECT client;
  GetClientRect(hwnd, &client);
  SendMessage(hwnd, WM_SIZE, SIZENORMAL, MAKELPARAM(client.right, client.bottom));
  // The zoomed client area is smaller than the normal one, and so may be
  // the part: one let go at an edge still shows the cells up to it.
  if (atRight) {
    zoomView.left = Clamp(right - ZoomVisible(paintWid), 0, ZoomRangeX());
    zoomView.right = zoomView.left + zoomWid;
    SetScrollPos(hwnd, SB_HORZ, zoomView.left, TRUE);
  }
  if (atBottom) {
    zoomView.top = Clamp(bottom - ZoomVisible(paintHgt), 0, ZoomRangeY());
    zoomView.bottom = zoomView.top + zoomHgt;
    SetScrollPos(hwnd, SB_VERT, zoomView.top, TRUE);
  }
  InvalidateRect(hwnd, NULL, FALSE);
  UpdateWindow(hwnd);
}

LRESULT ZoomInDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  switch (message) {
    case WM_MOUSEMOVE: FollowMouse(hwnd, MAKEPOINT(lParam)); break;
    case WM_PAINT: XorCsr(((PAINTSTRUCT FAR*)lParam)->hdc, csrPt.x, csrPt.y, XS_ZOOMFRAME); break;
    case WM_LBUTTONUP: ZoomInStart(hwnd, MAKEPOINT(lParam)); break;
    case WM_RBUTTONDOWN:
    case PM_TERMINATE:
    case PM_ZOOMUNDO:
    case PM_ZOOMACCEPT: CancelChoosing(hwnd); break;
    case PM_HIDECURSOR:
      HideCsr(HDC(), hwnd, XS_ZOOMFRAME);
      SetCursorOn();
      break;
    case PM_ENTER: csrPt.x = csrPt.y = -1; break;
  }
  return 0;
}

// --- The zoomed stage ------------------------------------------------------------------

// The part of the store shown: imageView + zoomView.
static int PartX() { return imageView.left + zoomView.left; }
static int PartY() { return imageView.top + zoomView.top; }

// The inset into the store (or the store into the inset). When the store
// cannot take it the inset stays marked changed, so that what is painted
// is not dropped for stored; a commit the user asked for (Accept) says so.
// Edits that go in change the picture: the paint window, which marks it
// changed at a press, hands the zoomed stage's presses on unseen.
static int CommitInset(HWND hwnd, BOOL tell) {
  WindowDC hdc(hwnd);
  if (hdc && PageOut(PartX(), PartY(), ZoomPartWid(), ZoomPartHgt(), hdc, viewOrg.x, viewOrg.y)) {
    if (updateFlag) imageFlag = 1;
    updateFlag = 0;
    return 1;
  }
  if (tell) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
  return 0;
}

static void RefreshInset(HWND hwnd) {
  WindowDC hdc(hwnd);
  if (hdc)
    PageIn(hdc, viewOrg.x, viewOrg.y, ZoomPartWid(), ZoomPartHgt(), PartX(), PartY(), SRCCOPY);
}

static void ZoomInLeave(HWND hwnd) {
  DrawProc = dpArray[theTool];
  DrawCursor = szLnCursor(theTool);
  cursTool = theTool;
  LnSetCursor(DrawCursor);
  leftStroke = rightStroke = 0;
  inMagnify = 0;
  drawing = 0;
  // Whatever was not committed is dropped: the view is paged in again.
  updateFlag = 0;
  CalcWnds(2, 2, 2, 2);
  CursorStat &= ~CSR_SETUP;
  int mouse = mouseFlag;
  mouseFlag = 0;  // the box stays where it is while the window moves
  PlacePaintWindow(TRUE);
  InvalidateRect(hwnd, NULL, FALSE);
  UpdateWindow(hwnd);
  SetFocus(hwnd);
  mouseFlag = mouse;
  ZoomNormalMenu();
}

static void StartStroke(HWND hwnd, LPARAM lParam, int left) {
  anchor = MAKEPOINT(lParam);
  leftStroke = left;
  rightStroke = !left;
  drawing = 1;
  axisLock = AXIS_NONE;
  SendMessage(hwnd, WM_MOUSEMOVE, 0, lParam);  // the first cell
}

// One cell in black or white, in the inset and magnified; the grid line
// on its right and bottom stays.
static void PaintCell(HWND hwnd, int x, int y) {
  COLORREF c = GETNEARESTBWSOLID(rgbColor[leftStroke ? theForeg : theBackg]);
  if (c == (COLORREF)-1) return;
  WindowDC hdc(hwnd);
  if (!hdc) return;
  updateFlag = 1;
  int z = zoomAmount;
  SetPixel(hdc, viewOrg.x + x / z, viewOrg.y + y / z, c);
  GdiObject<HBRUSH> hbr(CreateSolidBrush(c));
  Selection<HBRUSH> brush(hdc, hbr);
  if (brush) PatBlt(hdc, x - x % z, y - y % z, z - 1, z - 1, PATCOPY);
}

static void PencilMove(HWND hwnd, WPARAM wParam, POINT pt) {
  if (theTool == 7) {
    if (drawing) LockAxis(&axisLock, wParam, anchor, &pt);
    // Only the cells on the screen and on the picture, beside the inset:
    // the inset covers the cells under it, and a drag beyond the window or
    // the picture reaches no pixel.
    BOOL onScreen = pt.x >= 0 && pt.x < paintWid && pt.y >= 0 && pt.y < paintHgt &&
                    pt.x / zoomAmount < ZoomPartWid() && pt.y / zoomAmount < ZoomPartHgt();
    if (drawing && onScreen && (pt.x >= viewExt.x || pt.y >= viewExt.y))
      PaintCell(hwnd, pt.x, pt.y);
  }
  if (mouseFlag)
    PostMessage(mouseWnd, PM_MOUSEPOS, 0,
                MAKELPARAM(pt.x / zoomAmount + zoomView.left, pt.y / zoomAmount + zoomView.top));
}

LRESULT ZoomedInDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      if (theTool == 6)
        ZoomInRollerDP(hwnd, MAKEPOINT(lParam));
      else
        StartStroke(hwnd, lParam, 1);
      break;
    case WM_RBUTTONDOWN: StartStroke(hwnd, lParam, 0); break;
    case WM_MOUSEMOVE: PencilMove(hwnd, wParam, MAKEPOINT(lParam)); break;
    case WM_LBUTTONUP:
      leftStroke = 0;
      drawing = 0;
      break;
    case WM_RBUTTONUP:
      rightStroke = 0;
      drawing = 0;
      break;
    case PM_ZOOMCOMMIT:
      if (updateFlag) CommitInset(hwnd, FALSE);
      break;
    case PM_ZOOMREPAINT:
      InvalidateRect(hwnd, NULL, FALSE);
      UpdateWindow(hwnd);
      break;
    case PM_ZOOMINSET: RefreshInset(hwnd); break;
    case PM_ENTER: csrPt.x = csrPt.y = -1; break;
    case PM_ZOOMACCEPT:
      if (CommitInset(hwnd, TRUE)) ZoomInLeave(hwnd);
      break;
    case PM_ZOOMUNDO: ZoomInLeave(hwnd); break;
  }
  return 0;
}

// --- The commands while a zoom view is up ------------------------------------------------

// Zoomed in, the Edit and Help menus are the only ones left. Their keys
// stop at the grayed menus; this also stops what the program's own windows
// send: the palette's double click opens the pattern editor after an
// Accept that the store could not take, and closing that editor would give
// the File menu back to a zoomed view.
static int ZoomedInAllows(WORD id) {
  switch (id) {
    case IDM_ACCEPT:
    case IDM_UNDO:
    case IDM_HELP:
    case IDM_HELPINDEX:
    case IDM_ABOUT: return 1;
  }
  return 0;
}

int ZoomCommand(HWND hwnd, WORD id) {
  if (id == IDM_ZOOMIN) {
    if (bZoomedOut)
      ZoomOutLeave(TRUE);
    else if (!inMagnify)
      ZoomInCmd(hwnd);
    return 1;
  }
  if (id == IDM_ZOOMOUT) {
    if (!bZoomedOut && !inMagnify) ZoomOutCmd(hwnd);
    return 1;
  }
  if (inMagnify) return !ZoomedInAllows(id);
  if (bZoomedOut) return ZoomOutEdit(hwnd, id);
  return 0;
}
