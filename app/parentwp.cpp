// The parent window: the menu and the title, the layout of the four
// children on every size change, the save question before closing, the
// clipboard viewer chain, the default printer, and the keyboard interface
// that works every child window without a mouse.
#include "limnar.h"

// The keyboard interface: the pointer step (key-downs since the last
// key-up), the pointer remembered in the paint window, and the toolbox
// index, line size or palette index the pointer is on.
static int keyAccel;
static POINT keyCursorPos;
static int keySel;

// --- Size changes ------------------------------------------------------------------

// The toolbox picture that fits the screen and the window's state.
static LPCSTR ToolboxName(int maximised) {
  int height = 480, colour = 0;
  WindowDC hdc{HWND()};
  if (hdc) {
    height = GetDeviceCaps(hdc, VERTRES);
    // A screen of four or more bits of colour per pixel shows the
    // 16-colour pictures.
    colour = GetDeviceCaps(hdc, PLANES) * GetDeviceCaps(hdc, BITSPIXEL) >= 4 &&
             LOBYTE(LOWORD(GetVersion())) > 2;
  }
  if (height <= 200) return maximised ? "pToolboxCF" : "pToolboxC";
  if (height <= 429) {
    if (colour) return maximised ? "pToolboxEF" : "pToolboxE";
    return maximised ? "pToolboxEBF" : "pToolboxEB";
  }
  if (colour) return maximised ? "pToolboxVF" : "pToolboxV";
  return maximised ? "pToolboxVBF" : "pToolboxVB";
}

static void MoveChild(int i) {
  const RECT& r = limnarRct[i];
  MoveWindow(limnarWnd[i], r.left, r.top, r.right - r.left, r.bottom - r.top,
             IsWindowVisible(limnarWnd[i]));
}

static void ParentSize(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  WaitCursor wait;
  if (wParam == SIZEICONIC) {
    if (mouseFlag) SendMessage(hwnd, WM_COMMAND, IDM_MOUSEPOS, 0);
    return;
  }
  if (hToolbox) DeleteObject(hToolbox);
  hToolbox = LoadBitmap(hInst, ToolboxName(wParam == SIZEFULLSCREEN));
  limnarRct[PARENTWND].right = LOWORD(lParam);
  limnarRct[PARENTWND].bottom = HIWORD(lParam);
  if (!limnarWnd[PAINTWND]) return;

  CalcWnds(2, 2, 2, 2);
  PlacePaintWindow(IsWindowVisible(limnarWnd[PAINTWND]));
  for (int i = TOOLWND; i < NUMWNDS; i++) MoveChild(i);
  if (bZoomedOut) {
    const RECT& r = limnarRct[PAINTWND];
    MoveWindow(zoomOutWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    UpdateWindow(zoomOutWnd);
  }
  // The caption bar's end moved, though the paint window may not have.
  PlaceMouseBox();
}

// --- Closing -------------------------------------------------------------------------

// The save question before the picture is dropped. 0: the window stays.
static int AskToSave(HWND hwnd) {
  int answer = SimpleMessage(IDS_SAVEQUESTION, fileName[0] ? fileName : noFile,
                             MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) {
    bDoNotEndSession = 1;
    return 0;
  }
  if (answer != IDYES) return 1;

  int len = lstrlen(fileName);
  wildCard = len >= 4 && !strcmp(fileName + len - 4, ".TIF") ? "*.TIF" : "*.LMR";
  lstrcpy(tempName, fileName);
  namePtr = tempName;
  // The dialog starts in the picture's directory and tells the directory
  // it chose there, not in the cut-outs' or the patterns'.
  pathPtr = filePath;
  fileMode = 0;
  PictureFileKept kept;
  if (!fileName[0]) {
    helpnumber = 15;  // captioned as saving, whatever command ran last
    int result = LnDialogBox(hwnd, IDD_FILESAVE, lpFileDlg);
    if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    if (result != 1) return 0;
  }
  lstrcpy(fileName, tempName);
  // A failed save (reported by the writer) keeps the window and the picture,
  // and the picture its own name. Zoomed out, the savers give 0 on success.
  if (!SavePicture(hwnd) && !bZoomedOut) {
    bDoNotEndSession = 1;
    return 0;
  }
  kept.Saved();
  return 1;
}

static LRESULT ParentClose(HWND hwnd, UINT message) {
  // A print job still reads the picture: a close cancels it and comes back
  // once it has ended; the session waits for it.
  if (printing) {
    if (message != WM_QUERYENDSESSION) CloseAfterPrint();
    return 0;
  }
  {
    WaitCursor wait;
    SendMessage(limnarWnd[PAINTWND], PM_TERMINATE, 0, 0);
    UpdatImg();
  }
  if (imageFlag && !AskToSave(hwnd)) return 0;
  if (message == WM_QUERYENDSESSION) return 1;

  if (bZoomedOut) {
    // Leave the zoom-out view without its changes.
    SendMessage(zoomOutWnd, WM_COMMAND, IDM_UNDO, 0);
    bZoomedOut = 0;
    drawing = 0;
    DestroyWindow(zoomOutWnd);
  }
  if (!parentDestroyed) DestroyWindow(hwnd);
  return 0;
}

static void ParentEndSession(WPARAM ending) {
  if (bDoNotEndSession) {
    bDoNotEndSession = 0;
    return;
  }
  // No WM_DESTROY follows when the session ends; a session that goes on
  // keeps the library client.
  if (!ending) return;
  WaitCursor wait;
  VirtualExit();
}

static void ParentDestroy(HWND hwnd) {
  if (parentDestroyed) return;
  WaitCursor wait;
  VirtualExit();
  DESTROYHELP();
  ScanEndConversation(hwnd);
  if (nextViewer != NOVIEWER) {
    ChangeClipboardChain(hwnd, nextViewer);
    nextViewer = NOVIEWER;
  }
  LnCreateCursor(-1, 0);
  PostQuitMessage(0);
  parentDestroyed = 1;
}

// --- System commands and activation -----------------------------------------------

static LRESULT ParentSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  {
    WaitCursor wait;
    HWND paint = limnarWnd[PAINTWND];
    WORD c = wParam & 0xFFF0;
    if (wParam == SC_ARRANGE || wParam == SC_RESTORE || wParam == SC_TASKLIST ||
        (!inMagnify && c < SC_MOUSEMENU)) {
      SendMessage(paint, PM_TERMINATE, 0, 0);
      UpdatImg();
    } else if (inMagnify && (c == SC_MINIMIZE || c == SC_CLOSE)) {
      SendMessage(paint, PM_ZOOMACCEPT, 0, 0);
      SendMessage(paint, PM_TERMINATE, 0, 0);
      UpdatImg();
    } else if ((inMagnify && c < SC_MOUSEMENU) || bZoomedOut) {
      SendMessage(paint, PM_ZOOMCOMMIT, 0, 0);
    }
  }
  return DefWindowProc(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

static void ParentActivateApp(WPARAM active) {
  HWND paint = limnarWnd[PAINTWND];
  if (!paint) return;
  WaitCursor wait;
  if (active) {
    BringWindowToTop(paint);
    InvalidateRect(paint, NULL, FALSE);
    UpdateWindow(paint);
  } else if (!inMagnify && !bZoomedOut) {
    SendMessage(paint, PM_TERMINATE, 0, 0);
    UpdatImg();
  } else {
    SendMessage(paint, PM_ZOOMCOMMIT, 0, 0);
  }
}

// The default printer may have changed: read it again (a printer chosen
// in Printer Setup stays while it can be reached).
static void ParentIniChange(HWND hwnd) {
  WaitCursor wait;
  if (!bIsPrinterDefault) {
    HDC test = GetPrtDC();
    if (test)
      DeleteDC(test);
    else
      bIsPrinterDefault = 1;
  }
  if (bIsPrinterDefault) {
    GetProfileString("windows", "device", "", deviceStr, sizeof deviceStr);
    SplitDeviceStr();
    if (HDC hdc = GetPrtDC()) {
      HDC res = GetDeviceCaps(hdc, RASTERCAPS) & RC_BITBLT ? hdc : GetDC(hwnd);
      nHorizRes = res ? GetDeviceCaps(res, LOGPIXELSX) : 300;
      nVertRes = res ? GetDeviceCaps(res, LOGPIXELSY) : 300;
      if (res && res != hdc) ReleaseDC(hwnd, res);
      DeleteDC(hdc);
    }
  }
  if (HMENU hMenu = GetMenu(hwnd)) GetPrintParms(hMenu);
  // Faces may have come or gone; theFont stays as it is.
  ClearFontMenu();
  FillFontMenu();
}

// --- Clipboard viewer chain ----------------------------------------------------------

static void ParentDrawClipboard(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  WaitCursor wait;
  if (nextViewer && nextViewer != NOVIEWER)
    SendMessage(nextViewer, WM_DRAWCLIPBOARD, wParam, lParam);
  HMENU hMenu = GetMenu(hwnd);
  EnableMenuItem(hMenu, IDM_PASTE, MF_GRAYED);
  if (OpenClipboard(hwnd)) {
    // A metafile picture pastes as well, played into a cut-out.
    if ((IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_METAFILEPICT)) &&
        CommandBuilt(IDM_PASTE))
      EnableMenuItem(hMenu, IDM_PASTE, MF_ENABLED);
    CloseClipboard();
  }
}

static void ParentChangeChain(WPARAM wParam, LPARAM lParam) {
  WaitCursor wait;
  if (HWND(WORD(wParam)) == nextViewer)
    nextViewer = HWND(LOWORD(lParam));
  else if (nextViewer && nextViewer != NOVIEWER)
    SendMessage(nextViewer, WM_CHANGECBCHAIN, wParam, lParam);
}

// --- Keyboard interface ---------------------------------------------------------------

static int KeyDown(int vk) { return GetKeyState(vk) < 0; }

static void OuterAndClient(RECT* outer, RECT* client) {
  HWND w = limnarWnd[CurrentWindow];
  GetWindowRect(w, outer);
  GetClientRect(w, client);
}

// Puts the pointer on the toolbox button, size mark or palette entry k of
// the current window.
static void PlacePointer(int k) {
  RECT outer, client;
  OuterAndClient(&outer, &client);
  int cw = client.right - client.left, ch = client.bottom - client.top;
  int dx = 0, dy = 0;
  switch (CurrentWindow) {
    case TOOLWND:
      dx = (2 * (k % 2) + 1) * cw / 4;
      dy = ((k & ~1) + 1) * ch / 18;
      break;
    case SIZEWND:
      dx = cw / 2;
      dy = (GetSystemMetrics(SM_CYBORDER) + ch - 7) * k / 10 + 3;
      break;
    case COLORWND:
      dx = ((k & ~1) + 5) * (cw / 16) / 2;
      dy = (2 * (k % 2) + 1) * ch / 4;
      break;
    default: return;
  }
  SetCursorPos(outer.left + GetSystemMetrics(SM_CXBORDER) + dx,
               outer.top + GetSystemMetrics(SM_CYBORDER) + dy);
}

static void ClipToPaint() {
  HWND paint = limnarWnd[PAINTWND];
  RECT r;
  GetClientRect(paint, &r);
  POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
  ClientToScreen(paint, &tl);
  ClientToScreen(paint, &br);
  SetRect(&r, tl.x, tl.y, br.x, br.y);
  ClipCursor(&r);
}

// Moves the pointer inside the paint window; the clip keeps it there.
static void MovePointer(int dx, int dy) {
  ClipToPaint();
  GetCursorPos(&keyCursorPos);
  SetCursorPos(keyCursorPos.x + dx, keyCursorPos.y + dy);
  ClipCursor(NULL);
}

static void TabKey(int back) {
  if (CurrentWindow == PAINTWND) GetCursorPos(&keyCursorPos);
  for (int step = 0; step < 4; step++) {
    if (back)
      CurrentWindow = CurrentWindow == PAINTWND ? COLORWND : CurrentWindow - 1;
    else
      CurrentWindow = CurrentWindow == COLORWND ? PAINTWND : CurrentWindow + 1;
    if (IsWindowVisible(limnarWnd[CurrentWindow])) break;
  }
  switch (CurrentWindow) {
    case PAINTWND:
      ClipToPaint();
      SetCursorPos(keyCursorPos.x, keyCursorPos.y);
      ClipCursor(NULL);
      return;
    case TOOLWND: keySel = theTool; break;
    case SIZEWND: keySel = theSize; break;
    case COLORWND: keySel = theForeg; break;
  }
  PlacePointer(keySel);
}

// The arrow keys: dx and dy are -1, 0 or 1.
static void ArrowKey(int dx, int dy) {
  HWND paint = limnarWnd[PAINTWND];
  if (KeyDown(VK_SHIFT)) {
    if (dx)
      PostMessage(paint, WM_HSCROLL, dx < 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
    else
      PostMessage(paint, WM_VSCROLL, dy < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return;
  }
  int k = keySel;
  switch (CurrentWindow) {
    case PAINTWND: MovePointer(dx * keyAccel, dy * keyAccel); return;
    case TOOLWND:  // two buttons a row
      if (dx) k = max(0, min(17, k + dx));
      if (dy && k + 2 * dy >= 0 && k + 2 * dy <= 17) k += 2 * dy;
      break;
    case SIZEWND:
      if (dy) k = max(0, min(10, k + dy));
      break;
    case COLORWND:  // two entries a column
      if (dx && k + 2 * dx >= 0 && k + 2 * dx <= 27) k += 2 * dx;
      if (dy) k = max(0, min(27, k + dy));
      break;
  }
  keySel = k;
  PlacePointer(keySel);
}

// Insert and Delete press the left and right button where the pointer is.
static LPARAM PointerInWindow(int index) {
  RECT outer;
  GetWindowRect(limnarWnd[index], &outer);
  POINT pt;
  GetCursorPos(&pt);
  return MAKELPARAM(pt.x - outer.left - GetSystemMetrics(SM_CXBORDER),
                    pt.y - outer.top - GetSystemMetrics(SM_CYBORDER));
}

// The window each key pressed its button in (0: none): the release goes
// there, as the mouse's own goes to the window that took the press, even
// when Tab has moved on to another window meanwhile.
static int keyPressWnd[2];

static void PressButton(int button, UINT down, UINT dblclk) {
  HWND w = limnarWnd[CurrentWindow];
  LPARAM at = PointerInWindow(CurrentWindow);
  WPARAM held =
      KeyDown(VK_CONTROL) || KeyDown(VK_MBUTTON) || KeyDown(VK_LBUTTON) || KeyDown(VK_RBUTTON);
  keyPressWnd[button] = CurrentWindow;
  SendMessage(w, down, held, at);
  if (KeyDown(VK_F9)) SendMessage(w, dblclk, held, at);
}

static void ReleaseButton(int button, UINT up) {
  int index = keyPressWnd[button] ? keyPressWnd[button] : CurrentWindow;
  keyPressWnd[button] = 0;
  LPARAM at = PointerInWindow(index);
  WPARAM held = GetKeyState(VK_CONTROL) || GetKeyState(VK_MBUTTON) || GetKeyState(VK_LBUTTON) ||
                GetKeyState(VK_RBUTTON);
  PostMessage(limnarWnd[index], up, held, at);
}

static void ScrollKey(WORD code) {
  UINT message = KeyDown(VK_SHIFT) ? WM_HSCROLL : WM_VSCROLL;
  PostMessage(limnarWnd[PAINTWND], message, code, 0);
}

static void ParentKeyDown(WPARAM wParam, LPARAM lParam) {
  keyAccel++;
  switch (wParam) {
    case VK_TAB: TabKey(KeyDown(VK_SHIFT)); break;
    case VK_LEFT: ArrowKey(-1, 0); break;
    case VK_RIGHT: ArrowKey(1, 0); break;
    case VK_UP: ArrowKey(0, -1); break;
    case VK_DOWN: ArrowKey(0, 1); break;
    case VK_HOME: ScrollKey(SB_TOP); break;
    case VK_END: ScrollKey(SB_BOTTOM); break;
    case VK_PRIOR: ScrollKey(SB_PAGEUP); break;
    case VK_NEXT: ScrollKey(SB_PAGEDOWN); break;
    case VK_INSERT: PressButton(0, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK); break;
    case VK_DELETE: PressButton(1, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK); break;
    case VK_ESCAPE:
      if (bZoomedOut) SendMessage(zoomOutWnd, WM_KEYDOWN, wParam, lParam);
      break;
  }
}

static void ParentKeyUp(WPARAM wParam) {
  keyAccel = 0;
  if (wParam == VK_INSERT)
    ReleaseButton(0, WM_LBUTTONUP);
  else if (wParam == VK_DELETE)
    ReleaseButton(1, WM_RBUTTONUP);
}

// --- The window procedure --------------------------------------------------------------

LRESULT ParentWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      defaultWid = defaultHgt = 50;
      parentDestroyed = 0;
      DragAcceptFiles(hwnd, TRUE);
      return 0;
    case WM_DROPFILES: DropFiles(hwnd, HDROP(WORD(wParam))); return 0;
    case WM_SIZE: ParentSize(hwnd, wParam, lParam); return 0;
    case WM_MOVE:
      // The mouse-position box stays over the menu bar's end.
      PlaceMouseBox();
      return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION: return ParentClose(hwnd, message);
    case WM_ENDSESSION: ParentEndSession(wParam); return 0;
    case WM_DESTROY: ParentDestroy(hwnd); return 0;
    case WM_COMMAND: MenuCmd(hwnd, (WORD)wParam); return 0;
    case WM_SYSCOMMAND: return ParentSysCommand(hwnd, wParam, lParam);
    case WM_ACTIVATEAPP: ParentActivateApp(wParam); return 0;
    case WM_WININICHANGE: ParentIniChange(hwnd); return 0;
    case WM_DRAWCLIPBOARD: ParentDrawClipboard(hwnd, wParam, lParam); return 0;
    case WM_CHANGECBCHAIN: ParentChangeChain(wParam, lParam); return 0;
    case WM_DESTROYCLIPBOARD:
      if (clipbBM) DeleteObject(clipbBM);
      clipbBM = HBITMAP();
      return 0;
    case WM_KEYDOWN: ParentKeyDown(wParam, lParam); return 0;
    case WM_KEYUP: ParentKeyUp(wParam); return 0;
    case WM_INITMENU:
      // A menu opened from the keyboard in the middle of a stroke takes the
      // button's release: the stroke ends here, or it would go on painting
      // every move after the menu.
      if (drawing || moving) Terminatewnd();
      break;
    // The scanner link.
    case WM_DDE_INITIATE: return ScanInitiate(hwnd, wParam, lParam);
    case WM_DDE_POKE: return ScanPoke(hwnd, wParam, lParam);
    case WM_DDE_TERMINATE: return ScanTerminate(wParam);
    case PM_SCANCLEAR: return ScanClear(hwnd, wParam, lParam);
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
