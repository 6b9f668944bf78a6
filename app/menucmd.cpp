// Every menu command and accelerator ends here: the shared preparation
// (no outline left on the picture, the scan item), then the command.
#include "limnar.h"

// The commands this program carries out, by part: the one place that says
// which parts are built. The items of every other command are grayed at
// start and stay so. A part that is not built yet has its line commented
// out; it turns the line on when it lands.
static const WORD builtCommands[] = {
    // The shell, the picture store and the tools.
    IDM_CLEAR,
    IDM_SHOWSCREEN,
    IDM_OPENCMDLINE,
    IDM_OPENDROPPED,
    IDM_EXIT,
    IDM_ABOUT,
    IDM_UNDO,
    IDM_ACCEPT,
    IDM_PICKCLEAR,
    IDM_MOUSEPOS,
    IDM_TOOLS,
    IDM_PALETTE,
    IDM_DISPLAYALL,
    IDM_DISPLAYNONE,
    IDM_BRUSHSHAPES,
    // The picture files and their dialogs.
    IDM_NEW,
    IDM_OPEN,
    IDM_SAVE,
    IDM_SAVEAS,
    // Cut-outs:
    IDM_CUT,
    IDM_COPY,
    IDM_PASTE,
    IDM_COPYTO,
    IDM_PASTEFROM,
    IDM_FLIPHORZ,
    IDM_FLIPVERT,
    IDM_INVERSE,
    IDM_SHRINKGROW,
    IDM_TILT,
    // Zoom:
    IDM_ZOOMIN,
    IDM_ZOOMOUT,
    // Text, patterns and palettes (and the Size items, below):
    IDM_FONTFIRST,
    IDM_NORMAL,
    IDM_BOLD,
    IDM_ITALIC,
    IDM_UNDERLINE,
    IDM_OUTLINE,
    IDM_SHADOW,
    IDM_EDITPATTERNS,
    IDM_GETPATTERNS,
    IDM_SAVEPATTERNS,
    // Printing:
    IDM_PRINT,
    IDM_PAGESETUP,
    IDM_PRINTERSETUP,
    // Help.
    IDM_HELP,
    IDM_HELPINDEX,
    // Scanning.
    IDM_SCAN,
};

// The menu's command items that the resources enable, by range.
static const struct {
  WORD first, last;
} menuCommands[] = {
    {IDM_CLEAR, IDM_PRINTERSETUP},  {IDM_ABOUT, IDM_PASTEFROM},    {IDM_NORMAL, IDM_SHADOW},
    {IDM_SIZEFIRST, IDM_SIZELAST},  {IDM_FLIPHORZ, IDM_PICKCLEAR}, {IDM_ZOOMIN, IDM_MOUSEPOS},
    {IDM_TOOLS, IDM_DISPLAYNONE},   {IDM_ACCEPT, IDM_ACCEPT},      {IDM_HELP, IDM_HELPINDEX},
    {IDM_FONTFIRST, IDM_FONTFIRST},
};

int CommandBuilt(WORD id) {
  if (id >= IDM_SIZEFIRST && id <= IDM_SIZELAST) return 1;
  for (WORD built : builtCommands)
    if (built == id) return 1;
  return 0;
}

void InitMenuState(HMENU hMenu) {
  for (const auto& range : menuCommands)
    for (WORD id = range.first; id <= range.last; id++)
      if (!CommandBuilt(id)) EnableMenuItem(hMenu, id, MF_GRAYED);
}

void Terminatewnd() {
  HWND paint = limnarWnd[PAINTWND];
  // A gesture in progress ends first: to it the mouse at (-1, -1) would be
  // one more step, a stroke to the window's corner.
  if (drawing || moving) SendMessage(paint, PM_TERMINATE, 0, 0);
  // The mouse counts as outside: capture released, outline removed.
  if (!drawing && !moving) SendMessage(paint, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
  SendMessage(paint, PM_TERMINATE, 0, 0);
}

void ResetPaintWindow() {
  WaitCursor wait;
  HWND paint = limnarWnd[PAINTWND];
  const RECT& r = limnarRct[PAINTWND];
  CalcWnds(2, 2, 2, 2);
  MoveWindow(paint, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  // The view, the zoom geometry and the scroll ranges are computed again
  // even when the size did not change.
  SendMessage(paint, WM_SIZE, 0, MAKELPARAM(paintWid, paintHgt));
  KeepLayoutView();
  InvalidateRect(paint, NULL, TRUE);
}

void SetScanOption() {
  char value[80];
  GetProfileString("Limnar", "scan", "", value, sizeof value);
  removeScanMenuItem = lstrcmpi(value, "yes") != 0;
}

int LnDialogBox(HWND hwnd, int templateId, DLGPROC proc) {
  if (!proc) return -1;
  return DialogBox(hInst, MAKEINTRESOURCE(templateId), hwnd, proc);
}

// The file dialog's starting mask from the end of a name: ".TIF" (and
// ".TIFF") give "*.TIF"; with bitmaps, ".BMP", ".BM2" and ".BM4" give
// "*.BMP"; anything else "*.LMR". The dialogs give names in upper case,
// but one from the command line keeps the case it was typed in.
LPCSTR MaskFromName(LPCSTR name, int bitmaps) {
  int len = name ? lstrlen(name) : 0;
  if (len < 4) return "*.LMR";
  LPCSTR ext = name + len - 4;
  if (!lstrcmpi(ext, ".TIF") || (len > 4 && !lstrcmpi(ext - 1, ".TIFF"))) return "*.TIF";
  if (bitmaps && (!lstrcmpi(ext, ".BMP") || !lstrcmpi(ext, ".BM2") || !lstrcmpi(ext, ".BM4")))
    return "*.BMP";
  // PNG and netpbm files: the files of their own extension.
  static const char* const others[] = {"*.PNG", "*.PBM", "*.PGM", "*.PPM", "*.PNM", "*.PAM"};
  for (const char* mask : others)
    if (!lstrcmpi(ext, mask + 1)) return mask;
  return "*.LMR";
}

// The loader of a kind of file.
static int LoadKind(HWND hwnd, int kind) {
  switch (kind) {
    case 1:
    case 2: return LoadTiff(hwnd);
    case 3: return LoadBitmapFile(hwnd);
    case KIND_PNG: return LoadPng(hwnd);
    case KIND_NETPBM: return LoadPnm(hwnd);
    default: return LoadImg(hwnd);
  }
}

int SavePicture(HWND hwnd) {
  // What is painted on the screen goes into the store first: a file written
  // without it would be taken for the picture (the user has been told).
  if (!UpdatImg()) return 0;
  switch (wFileType) {
    case 1:
    case 2: return SaveTiff(hwnd, 0, 0, imageWid, imageHgt);
    case 3: return SaveBitmapFile(hwnd, 0, 0, imageWid, imageHgt, imageByteWid);
    case KIND_PNG: return SavePng(hwnd, 0, 0, imageWid, imageHgt);
    case KIND_NETPBM: return SavePnm(hwnd, 0, 0, imageWid, imageHgt);
    default: return SaveImg(hwnd, 0, 0, imageWid, imageHgt, imageByteWid);
  }
}

PictureFileKept::PictureFileKept() : kind_(wFileType) {
  lstrcpy(name_, fileName);
  lstrcpy(path_, filePath);
}

PictureFileKept::~PictureFileKept() {
  if (saved_) return;
  lstrcpy(fileName, name_);
  lstrcpy(filePath, path_);
  wFileType = kind_;
}

int SaveQuestion(HWND hwnd) {
  wildCard = MaskFromName(namePtr, 0);
  namePtr = fileName;
  pathPtr = filePath;
  Terminatewnd();
  if (filePath[0]) changeDiskDir(filePath);
  if (!imageFlag) return 1;

  UpdatImg();
  int answer = SimpleMessage(IDS_SAVEQUESTION, fileName[0] ? fileName : noFile,
                             MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return 0;
  if (answer == IDYES) {
    fileMode = 0;
    PictureFileKept kept;
    if (!fileName[0]) {
      helpnumber = 15;  // the dialog saves, whichever command asked
      int result = LnDialogBox(hwnd, IDD_FILESAVE, lpFileDlg);
      if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
      if (result != 1) return 0;
    }
    // A save that failed (its message shown) must not let the command
    // throw the picture away. Zoomed out, the savers give 0 on success.
    if (!SavePicture(hwnd) && !bZoomedOut) return 0;
    kept.Saved();
  }
  return 1;
}

static void ClearCmd(HWND hwnd) {
  if (!SaveQuestion(hwnd)) return;
  fileName[0] = 0;
  SetTitle(noFile);
  ClearImg();
  ResetPaintWindow();
  imageFlag = 0;
}

// A picture opened from a file takes the file's name, unless the store had
// room for only its first rows (message 1038): then it is untitled, so that
// Save asks for a name instead of replacing the whole file with a part.
static void KeepNameUnlessCut() {
  if (imageCut) fileName[0] = 0;
  SetTitle(fileName[0] ? fileName : noFile);
}

// The kind of file a name gives by its extension (any letter case): TIFF,
// a bitmap file, PNG or netpbm, any other LMR.
static int KindOfName(LPCSTR name) {
  // ".TIFF", as other systems name TIFF files, is TIFF too.
  if (EndsWithNoCase(name, ".TIF") || EndsWithNoCase(name, ".TIFF")) return 1;
  if (EndsWithNoCase(name, ".BMP") || EndsWithNoCase(name, ".BM2") || EndsWithNoCase(name, ".BM4"))
    return 3;
  int other = OtherKindOf(name);
  return other >= 0 ? other : 0;
}

static void OpenedNamed(int loaded, int kind);

// The picture named on the command line, from the directory it named, by
// the kind its extension gives.
static void CmdLineOpen(HWND hwnd) {
  Terminatewnd();
  if (filePath[0]) changeDiskDir(filePath);
  namePtr = fileName;
  int kind = KindOfName(fileName);
  int loaded = LoadKind(hwnd, kind);
  OpenedNamed(loaded, kind);
}

// A file dropped on the window: opened as the command line opens one, after
// the save question. Only while the File menu can be used (not zoomed in or
// out, not while the pattern editor is open). A question of the file's
// (the page, the conversion) cancelled leaves the picture as it was.
static char droppedName[PATHLEN];

void DropFiles(HWND hwnd, HDROP hDrop) {
  UINT n = DragQueryFile(hDrop, 0, droppedName, sizeof droppedName);
  DragFinish(hDrop);
  if (n) MenuCmd(hwnd, IDM_OPENDROPPED);
}

static void DropOpen(HWND hwnd, HMENU hMenu) {
  if (GetMenuState(hMenu, 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) {
    MessageBeep(0);
    return;
  }
  if (!SaveQuestion(hwnd)) return;
  int changed = imageFlag;
  PictureFileKept kept;
  CmdLineName(droppedName);
  if (filePath[0]) changeDiskDir(filePath);
  namePtr = fileName;
  int kind = KindOfName(fileName);
  int loaded = LoadKind(hwnd, kind);
  if (!loaded && loadCancelled) {
    imageFlag = changed;
    return;
  }
  kept.Saved();
  OpenedNamed(loaded, kind);
}

// The end of an open by name (the command line's, a drop's).
static void OpenedNamed(int loaded, int kind) {
  if (loaded) {
    wFileType = kind;
    KeepNameUnlessCut();
    FirstPrint = 1;
    ResetPaintWindow();
  } else {
    fileName[0] = 0;
    SetTitle(noFile);
  }
  imageFlag = 0;
}

// Open: the save question, the file dialog, and the loader of the kind
// it chose.
static void OpenCmd(HWND hwnd) {
  if (!SaveQuestion(hwnd)) return;
  helpnumber = 13;
  fileMode = 1;
  // A picture whose changes were not saved stays changed when no file is
  // opened after all, so that closing still asks.
  int changed = imageFlag;
  imageFlag = 0;
  // A file whose question (which page, how to make it black and white) is
  // cancelled leaves the picture as it was, with its name and kind.
  PictureFileKept kept;
  int result = LnDialogBox(hwnd, IDD_FILEOPEN, lpFileDlg);
  if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
  if (result != 1) {
    imageFlag = changed;
    return;
  }
  int loaded = LoadKind(hwnd, wFileType);
  if (!loaded && loadCancelled) {
    imageFlag = changed;
    return;
  }
  kept.Saved();
  if (loaded) {
    FirstPrint = 1;
    KeepNameUnlessCut();
    ResetPaintWindow();
  } else {
    fileName[0] = 0;
    SetTitle(noFile);
  }
}

// Save and Save As: the file dialog when there is no name (or always for
// Save As), then the writer of the kind. A save that fails leaves the
// picture's own file named, whatever kind the dialog chose.
static void SaveCmd(HWND hwnd, WORD id) {
  helpnumber = id == IDM_SAVE ? 15 : 16;
  {
    WaitCursor wait;
    Terminatewnd();
    if (!UpdatImg()) return;  // the file would miss what is on the screen
    if (filePath[0]) changeDiskDir(filePath);
  }
  PictureFileKept kept;
  if (id == IDM_SAVEAS || !fileName[0]) {
    wildCard = MaskFromName(namePtr, 1);
    namePtr = fileName;
    pathPtr = filePath;
    fileMode = 0;
    int result = LnDialogBox(hwnd, IDD_FILESAVE, lpFileDlg);
    if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    if (result != 1) return;
  }
  WaitCursor wait;
  // Zoomed out, the savers give 0 on success.
  if (SavePicture(hwnd) || bZoomedOut) kept.Saved();
}

// New: the save question, then the new-picture dialog, which makes the
// picture itself.
static void NewCmd(HWND hwnd) {
  WaitCursor wait;
  Terminatewnd();
  UpdatImg();
  if (SaveQuestion(hwnd)) {
    int result = LnDialogBox(hwnd, IDD_NEWPICTURE, lpClearDlg);
    if (result == 1) {
      FirstPrint = 1;
      fileName[0] = 0;
      SetTitle(noFile);
      ResetPaintWindow();
      imageFlag = 0;
    } else if (result == -1) {
      SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    }
  }
  // The window under the pointer gets a fresh mouse move.
  POINT pt;
  GetCursorPos(&pt);
  SetCursorPos(pt.x, pt.y);
}

// Print, Page Setup and Printer Setup: the view written back, then the dialog.
static void PrintCommand(HWND hwnd, WORD id) {
  {
    WaitCursor wait;
    Terminatewnd();
    UpdatImg();
  }
  int result = id == IDM_PRINT       ? LnDialogBox(hwnd, IDD_PRINT, lpPrintDlg)
               : id == IDM_PAGESETUP ? LnDialogBox(hwnd, IDD_PAGESETUP, lpPageSetDlg)
                                     : LnDialogBox(hwnd, IDD_PRINTERSETUP, lpPrinterSetDlg);
  if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
}

static void ShowScreen() {
  WaitCursor wait;
  Terminatewnd();
  UpdatImg();
  fullWnd = CreateWindow("lnFull", NULL, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                         GetSystemMetrics(SM_CYSCREEN), HWND(), HMENU(), hInst, NULL);
  if (!fullWnd) return;
  ShowWindow(fullWnd, SW_SHOWNORMAL);
  UpdateWindow(fullWnd);
  SetFocus(fullWnd);
}

static void AcceptUndo(HMENU hMenu, WORD id) {
  int accept = id == IDM_ACCEPT;
  if (inMagnify) {
    SendMessage(limnarWnd[PAINTWND], accept ? PM_ZOOMACCEPT : PM_ZOOMUNDO, 0, 0);
    if (inMagnify) return;  // the store could not take the edits: still zoomed
    Terminatewnd();
    if (accept) UpdatImg();
    inMagnify = 0;
    if (!mouseFlag) CheckMenuItem(hMenu, IDM_MOUSEPOS, MF_UNCHECKED);
  } else if (bZoomedOut) {
    if (accept) SendMessage(zoomOutWnd, WM_COMMAND, IDM_ACCEPT, 0);
    SendMessage(zoomOutWnd, WM_COMMAND, IDM_UNDO, 0);
    if (accept) {
      Terminatewnd();
      UpdatImg();
    }
  } else if (accept) {
    Terminatewnd();
    UpdatImg();
  } else {
    WaitCursor wait;
    Terminatewnd();
    UndoImg();
  }
}

static void MoveToRect(int i, BOOL repaint) {
  const RECT& r = limnarRct[i];
  MoveWindow(limnarWnd[i], r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

static void ShowTools(int how) {
  ShowWindow(limnarWnd[TOOLWND], how);
  ShowWindow(limnarWnd[SIZEWND], how);
}

static void DisplayCmd(HMENU hMenu, WORD id) {
  HWND paint = limnarWnd[PAINTWND];
  Terminatewnd();
  UpdatImg();
  BringWindowToTop(paint);

  switch (id) {
    case IDM_TOOLS:
      if (GetMenuState(hMenu, IDM_TOOLS, MF_BYCOMMAND) & MF_CHECKED) {
        CheckMenuItem(hMenu, IDM_TOOLS, MF_UNCHECKED);
        ShowTools(SW_HIDE);
        CalcWnds(0, 0, 2, 2);
      } else {
        CheckMenuItem(hMenu, IDM_TOOLS, MF_CHECKED);
        CalcWnds(1, 1, 2, 2);
        MoveToRect(PAINTWND, TRUE);
        ShowTools(SW_SHOWNA);
      }
      break;
    case IDM_PALETTE:
      if (GetMenuState(hMenu, IDM_PALETTE, MF_BYCOMMAND) & MF_CHECKED) {
        CheckMenuItem(hMenu, IDM_PALETTE, MF_UNCHECKED);
        ShowWindow(limnarWnd[COLORWND], SW_HIDE);
        CalcWnds(2, 2, 0, 2);
        InvalidateRect(paint, NULL, TRUE);
        UpdateWindow(paint);
      } else {
        CalcWnds(2, 2, 1, 2);
        MoveToRect(PAINTWND, TRUE);
        ShowWindow(limnarWnd[COLORWND], SW_SHOWNA);
        InvalidateRect(limnarWnd[PARENTWND], NULL, TRUE);
        UpdateWindow(limnarWnd[PARENTWND]);
        CheckMenuItem(hMenu, IDM_PALETTE, MF_CHECKED);
      }
      break;
    case IDM_DISPLAYALL:
      CheckMenuItem(hMenu, IDM_TOOLS, MF_CHECKED);
      CheckMenuItem(hMenu, IDM_PALETTE, MF_CHECKED);
      CalcWnds(1, 1, 1, 1);
      MoveToRect(PAINTWND, TRUE);
      ShowTools(SW_SHOWNA);
      ShowWindow(limnarWnd[COLORWND], SW_SHOWNA);
      break;
    case IDM_DISPLAYNONE:
      CheckMenuItem(hMenu, IDM_TOOLS, MF_UNCHECKED);
      CheckMenuItem(hMenu, IDM_PALETTE, MF_UNCHECKED);
      ShowTools(SW_HIDE);
      ShowWindow(limnarWnd[COLORWND], SW_HIDE);
      CalcWnds(0, 0, 0, 1);
      break;
  }

  for (int i = TOOLWND; i <= COLORWND; i++) {
    MoveToRect(i, IsWindowVisible(limnarWnd[i]));
    UpdateWindow(limnarWnd[i]);
  }
  PlacePaintWindow(TRUE);
  if (bZoomedOut) {
    const RECT& r = limnarRct[PAINTWND];
    MoveWindow(zoomOutWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    UpdateWindow(zoomOutWnd);
  }
  // The view is painted again from the picture at its new size.
  updateFlag = 1;
  UndoImg();
}

static void MousePosCmd(HMENU hMenu) {
  if (mouseFlag) {
    CheckMenuItem(hMenu, IDM_MOUSEPOS, MF_UNCHECKED);
    DestroyWindow(mouseWnd);
    mouseWnd = HWND();
    mouseFlag = 0;
    return;
  }
  CheckMenuItem(hMenu, IDM_MOUSEPOS, MF_CHECKED);
  mouseWnd = CreateDialog(hInst, MAKEINTRESOURCE(IDD_MOUSEPOS), limnarWnd[PARENTWND], lpMouseDlg);
  if (!mouseWnd) {
    CheckMenuItem(hMenu, IDM_MOUSEPOS, MF_UNCHECKED);
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    return;
  }
  mouseFlag = 1;
  // The box records where it is, so that a drag onto the paint window
  // brings it back there.
  SendMessage(mouseWnd, PM_MOUSEBOXCMD, SC_MOVE, 0);
  SetActiveWindow(limnarWnd[PARENTWND]);
}

// Get Patterns and Save Patterns: the file dialog in the palette files'
// directory, then the palette read or written. The picture's own file
// keeps its kind, which the dialog sets for the name it was given.
static void PatternFileCmd(HWND hwnd, WORD id) {
  int open = id == IDM_GETPATTERNS;
  helpnumber = open ? 74 : 75;
  Terminatewnd();
  UpdatImg();
  if (!open) tempName[0] = 0;
  wildCard = "*.PAL";
  namePtr = tempName;
  pathPtr = colorPath;
  fileMode = open;
  int kind = wFileType;
  int result = LnDialogBox(hwnd, open ? IDD_GETPATTERNS : IDD_SAVEPATTERNS, lpFileDlg);
  wFileType = kind;
  if (result == 1) {
    WaitCursor wait;
    if (open)
      LoadColr(hwnd, tempName);
    else
      SaveColr(hwnd, tempName);
  } else if (result == -1) {
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
  }
}

static void PickClearCmd(HMENU hMenu) {
  clearFlag = !clearFlag;
  CheckMenuItem(hMenu, IDM_PICKCLEAR, clearFlag ? MF_CHECKED : MF_UNCHECKED);
}

// --- Edit: the clipboard and cut-out files ----------------------------------------

// The window that takes the clipboard and cut-out commands.
static HWND CutoutWindow() { return bZoomedOut ? zoomOutWnd : limnarWnd[PAINTWND]; }

// The pick, chosen as a click on its button (the first row's right one).
static void ChoosePick() {
  RECT r;
  GetClientRect(limnarWnd[TOOLWND], &r);
  SendMessage(limnarWnd[TOOLWND], WM_LBUTTONDOWN, 0, MAKELPARAM(r.right / 2 + 1, 0));
}

// What the paint window can paste: a bitmap, or a metafile picture it plays
// into a cut-out. Zoomed out, only a bitmap.
static int ClipboardHasPicture(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return 0;
  int has = IsClipboardFormatAvailable(CF_BITMAP) ||
            (!bZoomedOut && IsClipboardFormatAvailable(CF_METAFILEPICT));
  CloseClipboard();
  return has;
}

static void PasteCmd(HWND hwnd) {
  {
    WaitCursor wait;
    Terminatewnd();
    UpdatImg();
    if (!ClipboardHasPicture(hwnd)) return;
    if (!bZoomedOut) ChoosePick();
  }
  SendMessage(CutoutWindow(), WM_PASTE, 0, 0);
}

// The mask of a cut-out file dialog from the name the file dialog had last.
static LPCSTR ClipMask(LPCSTR name, int bitmaps) {
  static const char* const masks[] = {"*.LMR", "*.TIF", "*.BMP", "*.BM2", "*.BM4"};
  int len = name ? lstrlen(name) : 0;
  if (len <= (bitmaps ? 4 : 3)) return masks[0];
  for (int i = 0; i < (bitmaps ? 5 : 2); i++)
    if (!strcmp(name + len - 4, masks[i] + 1)) return masks[i];
  return masks[0];
}

// Copy To: the cut-out's tool runs the save dialog; the cut-out stays.
static void CopyToCmd() {
  wildCard = ClipMask(namePtr, 1);
  clipName[0] = 0;
  namePtr = clipName;
  pathPtr = clipPath;
  fileMode = 0;
  helpnumber = 30;
  if (clipPath[0]) changeDiskDir(clipPath);
  SendMessage(CutoutWindow(), PM_COPYTO, 0, 0);
}

static void PasteFromCmd(HWND hwnd) {
  helpnumber = 31;
  WaitCursor wait;
  Terminatewnd();
  UpdatImg();
  if (!bZoomedOut) ChoosePick();
  wildCard = ClipMask(namePtr, 0);
  namePtr = clipName;
  pathPtr = clipPath;
  fileMode = 1;
  if (clipPath[0]) changeDiskDir(clipPath);
  int pictureKind = wFileType;
  int result = LnDialogBox(hwnd, IDD_FILEOPEN, lpFileDlg);
  if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
  if (result != 1) return;
  if (bZoomedOut) {
    SendMessage(zoomOutWnd, PM_PASTEDONE, 0, 0);
    return;
  }
  int loaded = LoadClipFile(hwnd);
  // The dialog said the cut-out file's kind; the picture keeps its own.
  wFileType = pictureKind;
  if (loaded) SendMessage(limnarWnd[PAINTWND], PM_PASTEDONE, 0, 0);
}

LRESULT MenuCmd(HWND hwnd, WORD id) {
  // The menu is the parent's, whichever window the command came through.
  HMENU hMenu = GetMenu(limnarWnd[PARENTWND]);

  // No tool outline may stay on the picture while a command runs.
  // A tool that drew its outline over a hidden pointer sets its cursor up
  // anew at the next move in the paint window, so that the arrow shown now
  // gives way to the outline again.
  if (cursorHidden) CursorStat &= ~CSR_SETUP;
  SendMessage(limnarWnd[PAINTWND], PM_HIDECURSOR, 0, 0);
  SetCursorOn();
  if (removeScanMenuItem) {
    ChangeMenu(hMenu, IDM_SCAN, NULL, 0, MF_DELETE);
    removeScanMenuItem = 0;
  }
  if (ZoomCommand(hwnd, id)) return 0;  // the zoom's commands, and what a zoom view refuses
  // A face, a style or a size.
  if (FontCmd(hMenu, id)) return 0;
  if (!CommandBuilt(id)) return 0;

  switch (id) {
    case IDM_CLEAR: ClearCmd(hwnd); break;
    case IDM_SHOWSCREEN: ShowScreen(); break;
    case IDM_OPENCMDLINE: CmdLineOpen(hwnd); break;
    case IDM_OPENDROPPED: DropOpen(hwnd, hMenu); break;
    case IDM_OPEN: OpenCmd(hwnd); break;
    case IDM_SAVE:
    case IDM_SAVEAS: SaveCmd(hwnd, id); break;
    case IDM_NEW: NewCmd(hwnd); break;
    case IDM_EXIT: return SendMessage(limnarWnd[PARENTWND], WM_SYSCOMMAND, SC_CLOSE, 0);
    case IDM_EDITPATTERNS: EditPatternsCmd(); break;
    case IDM_GETPATTERNS:
    case IDM_SAVEPATTERNS: PatternFileCmd(hwnd, id); break;
    case IDM_PRINT:
    case IDM_PAGESETUP:
    case IDM_PRINTERSETUP: PrintCommand(hwnd, id); break;
    case IDM_BRUSHSHAPES:
      Terminatewnd();
      UpdatImg();
      if (LnDialogBox(hwnd, IDD_BRUSHSHAPES, lpBrushDlg) == -1)
        SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
      break;
    case IDM_ABOUT:
      if (LnDialogBox(hwnd, IDD_ABOUT, lpAboutDlg) == -1)
        SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
      break;
    case IDM_UNDO:
    case IDM_ACCEPT: AcceptUndo(hMenu, id); break;
    case IDM_HELP: HELPBOX(limnarWnd[PARENTWND], 20); break;
    case IDM_HELPINDEX: HELPBOX(limnarWnd[PARENTWND], 0); break;
    case IDM_CUT:
    case IDM_COPY: SendMessage(CutoutWindow(), id == IDM_CUT ? WM_CUT : WM_COPY, 0, 0); break;
    case IDM_PASTE: PasteCmd(hwnd); break;
    case IDM_COPYTO: CopyToCmd(); break;
    case IDM_PASTEFROM: PasteFromCmd(hwnd); break;
    case IDM_FLIPHORZ:
    case IDM_FLIPVERT:
    case IDM_INVERSE:
    case IDM_SHRINKGROW:
    case IDM_TILT: SendMessage(limnarWnd[PAINTWND], id + 431, 0, 0); break;
    case IDM_PICKCLEAR: PickClearCmd(hMenu); break;
    case IDM_MOUSEPOS: MousePosCmd(hMenu); break;
    case IDM_TOOLS:
    case IDM_PALETTE:
    case IDM_DISPLAYALL:
    case IDM_DISPLAYNONE: DisplayCmd(hMenu, id); break;
    case IDM_SCAN: ScanCmd(hwnd); break;
  }
  return 0;
}
