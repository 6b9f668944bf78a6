// Per-instance work: the start values, the parent window and its children,
// the first picture, the printer and screen resolutions, the clipboard
// viewer chain, and the file named on the command line.
#include "limnar.h"

// Longest command line taken as a file name.
#define CMDLINE_NAME 89

// The cursor names by cursor index (see cuArray): normal screens, and the
// "x" variants for a screen of about 200 lines.
static const struct {
  int index;
  const char* normal;
  const char* low;
} cursorNames[] = {
    {0, "scissor", "xscissor"},  {1, "pick", "xpick"},    {2, "crossh", "xcrossh"},
    {3, "text", "xtext"},        {6, "flood", "xflood"},  {8, "curve", "xcurve"},
    {9, "line", "xline"},        {10, "ebox", "xebox"},   {11, "fbox", "xfbox"},
    {12, "erbox", "xerbox"},     {13, "frbox", "xfrbox"}, {14, "ecircle", "xecircle"},
    {15, "fcircle", "xfcircle"}, {16, "epoly", "xepoly"}, {17, "fpoly", "xfpoly"},
    {20, "hand", "xhand"},
};

int IsLowScreen() { return GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU) <= 245; }

static void FillCursorNames() {
  int low = IsLowScreen();
  for (int i = 0; i <= 17; i++) cuArray[i] = NULL;
  for (const auto& c : cursorNames) cuArray[c.index] = low ? c.low : c.normal;
}

static void SetStartValues(HINSTANCE hInstance) {
  lpAboutDlg = MakeProcInstance(AboutDlg, hInstance);
  lpMouseDlg = MakeProcInstance(MouseDlg, hInstance);
  lpFileDlg = MakeProcInstance(FILEDLG, hInstance);
  lpInfoDlg = MakeProcInstance(INFODLG, hInstance);
  lpClearDlg = MakeProcInstance(ClearDlg, hInstance);
  lpBrushDlg = MakeProcInstance(BrushDlg, hInstance);
  lpColorDlg = MakeProcInstance(ColorDlg, hInstance);
  lpFontMenu = MakeProcInstance(FontMenu, hInstance);
  lpFontInfo = MakeProcInstance(FontInfo, hInstance);
  lpFontInf2 = MakeProcInstance(FontInf2, hInstance);
  lpPrintDlg = MakeProcInstance(PrintDlg, hInstance);
  lpPageSetDlg = MakeProcInstance(PageSetDlg, hInstance);
  lpPrinterSetDlg = MakeProcInstance(PrinterSetDlg, hInstance);
  lpTiltBlt = MakeProcInstance(TILTBLT, hInstance);

  inMagnify = drawing = bZoomedOut = wFileType = theForeg = theBrush = 0;
  theTool = cursTool = 7;
  DrawProc = BrushDP;
  theBackg = 1;
  theSize = 2;
  aspect[0] = aspect[1] = 3;
  CursorStat = (CursorStat | CSR_REAL) & ~CSR_SETUP;
  memcpy(bwColor, defltBW, sizeof bwColor);
}

static void SetFontStart() {
  memset(&theFont, 0, sizeof theFont);
  theFont.lfHeight = sizeArray[0];
  theFont.lfWidth = theFont.lfHeight >> 1;
  theFont.lfWeight = 500;
  theFont.lfQuality = DRAFT_QUALITY;
  FontHeight = sizeArray[0];
}

// deviceStr holds "name,driver,port"; the three pointers point into it.
// A missing part points to an empty string, never to stale text.
void SplitDeviceStr() {
  static char empty[1];
  deviceName = driverName = portName = empty;
  if (!deviceStr[0]) {
    deviceName = driverName = portName = deviceStr;
    return;
  }
  char* part = strtok(deviceStr, ",;");
  if (part) deviceName = part;
  part = strtok(NULL, ",;");
  if (part) driverName = part;
  part = strtok(NULL, ",;");
  if (part) portName = part;
}

// The printer's resolution gives the tools and the printing their scale.
// A printer that cannot do BitBlt is no printer here; without one the
// screen's resolution is taken, and 300 dots per inch when not even a
// screen DC can be had.
static void ScreenResolution(HWND hwnd) {
  WindowDC hdc(hwnd);
  if (hdc) {
    nHorizRes = GetDeviceCaps(hdc, LOGPIXELSX);
    nVertRes = GetDeviceCaps(hdc, LOGPIXELSY);
  } else {
    nHorizRes = nVertRes = 300;
  }
}

static void InitPrinter(HWND hwnd) {
  GetProfileString("windows", "device", "", deviceStr, sizeof deviceStr);
  SplitDeviceStr();
  HDC hdc = GetPrtDC();
  if (hdc && (GetDeviceCaps(hdc, RASTERCAPS) & RC_BITBLT)) {
    nHorizRes = GetDeviceCaps(hdc, LOGPIXELSX);
    nVertRes = GetDeviceCaps(hdc, LOGPIXELSY);
    DeleteDC(hdc);
    return;
  }
  if (hdc) {
    DeleteDC(hdc);
    portName[0] = 0;  // later attempts find no printer
  }
  ScreenResolution(hwnd);
}

// The Font menu: every face the display offers, by enumeration; the first
// one is the face the text starts with, and the Size menu is made for it.
static void InitFonts(HMENU hMenu) {
  numFaces = 0;
  ClearFontMenu();
  // Should no face be found, the one item is blank and grayed.
  ChangeMenu(hMenu, IDM_FONTFIRST, " ", IDM_FONTFIRST, MF_CHANGE | MF_GRAYED);
  FillFontMenu();
  CheckMenuItem(hMenu, IDM_FONTFIRST, MF_CHECKED);
  char face[LF_FACESIZE];
  if (GetMenuString(hMenu, IDM_FONTFIRST, face, sizeof face, MF_BYCOMMAND) <= 0) face[0] = 0;
  lstrcpy(theFont.lfFaceName, face);
  BuildFontMenu(hMenu);
}

// Pixels per millimetre of the screen, for the aspect correction.
static void InitScreenGeometry(HWND hwnd) {
  WindowDC hdc(hwnd);
  horzDotsMM = vertDotsMM = 1.0;  // square pixels when the screen cannot be asked
  if (!hdc) return;
  int hsize = GetDeviceCaps(hdc, HORZSIZE), vsize = GetDeviceCaps(hdc, VERTSIZE);
  if (hsize > 0 && vsize > 0) {
    horzDotsMM = (double)GetDeviceCaps(hdc, HORZRES) / hsize;
    vertDotsMM = (double)GetDeviceCaps(hdc, VERTRES) / vsize;
  }
}

static void MoveChildren() {
  for (int i = PAINTWND; i < NUMWNDS; i++) {
    const RECT& r = limnarRct[i];
    MoveWindow(limnarWnd[i], r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

static int CreateChildren(HINSTANCE hInstance) {
  for (int i = PAINTWND; i < NUMWNDS; i++) {
    DWORD style = WS_CHILD;
    if (i != TOOLWND) style |= WS_BORDER;
    if (i == PAINTWND) style |= WS_HSCROLL | WS_VSCROLL;
    const RECT& r = limnarRct[i];
    limnarWnd[i] =
        CreateWindow(limnarWndClass[i], NULL, style, r.left, r.top, r.right - r.left,
                     r.bottom - r.top, limnarWnd[PARENTWND], HMENU(WORD(i)), hInstance, NULL);
    if (!limnarWnd[i]) return 0;
    limnarWndState[i] = ShowWindow(limnarWnd[i], SW_SHOWNORMAL);
  }
  return 1;
}

static void InitHelp() {
  GetProfileString("Limnar", "help", "", szHelpPath, sizeof szHelpPath);
  if (!szHelpPath[0]) CurrentDir(szHelpPath, sizeof szHelpPath);
  char path[PATHLEN + 12];
  lstrcpy(path, szHelpPath);
  ensureTrailingSlash(path);
  lstrcat(path, "LIMNAR.HLP");
  INITHELP(path);
}

// A command line names one picture: the whole line, blanks included, up to
// CMDLINE_NAME characters. A directory part becomes filePath (the file is
// opened from there); a name without an extension gets ".LMR". Both "\"
// and "/" separate directories. Returns 1 when a name was taken.
int CmdLineName(LPCSTR lpCmdLine) {
  if (!lpCmdLine || !*lpCmdLine) return 0;
  namePtr = fileName;
  pathPtr = filePath;
  lstrcpy(fileName, "");
  // A longer line that names a file whole (the full path a desktop passes)
  // is that file's name, not the cut of it.
  OFSTRUCT of;
  size_t keep = CMDLINE_NAME;
  if (strlen(lpCmdLine) > CMDLINE_NAME && OpenFile(lpCmdLine, &of, OF_EXIST) != HFILE_ERROR)
    keep = PATHLEN - 1;
  strncat(fileName, lpCmdLine, keep);

  char* slash = NULL;
  for (char* p = fileName; *p; p++)
    if (*p == '\\' || *p == '/') slash = p;
  if (slash && slash > fileName) {
    *slash = 0;
    lstrcpy(filePath, fileName);
    memmove(fileName, slash + 1, strlen(slash + 1) + 1);
  } else {
    CurrentDir(filePath, sizeof filePath);
  }
  if (!strchr(fileName, '.')) lstrcat(fileName, ".LMR");
  return 1;
}

int WndInitGlob(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow) {
  LoadString(hInstance, IDS_UNTITLED, noFile, sizeof noFile);
  LoadString(hInstance, IDS_NOTENOUGHMEM, NotEnoughMem, sizeof NotEnoughMem);
  SetStartValues(hInstance);

  HWND hwnd =
      CreateWindow("VTlnParent", pgmTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                   CW_USEDEFAULT, CW_USEDEFAULT, HWND(), HMENU(), hInstance, NULL);
  limnarWnd[PARENTWND] = hwnd;

  HDC hdc = GetDC(hwnd);
  if (hdc)
    ReleaseDC(hwnd, hdc);
  else
    LimnarOkError(IDS_NODC, MB_ICONHAND);

  SetFontStart();
  SetRect(&limnarRct[PARENTWND], 0, 0, GetSystemMetrics(SM_CXFULLSCREEN),
          GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU));
  CalcWnds(1, 1, 1, 1);

  if (!hwnd) {
    FreeImg();
    LimnarOkError(IDS_NOMEMTORUN, MB_ICONASTERISK);
    return 0;
  }
  HMENU hMenu = GetMenu(hwnd);
  InitMenuState(hMenu);

  FillCursorNames();
  InitPrinter(hwnd);
  InitFonts(hMenu);
  InitScreenGeometry(hwnd);
  GetPrintParms(hMenu);

  limnarWnd[PAINTWND] = HWND();
  CalcWnds(1, 1, 1, 1);
  limnarWndState[PARENTWND] = ShowWindow(hwnd, nCmdShow);
  UpdateWindow(hwnd);

  if (!CreateChildren(hInstance)) {
    FreeImg();
    if (hToolbox) DeleteObject(hToolbox);
    hToolbox = HBITMAP();
    LimnarOkError(IDS_NOMEMTORUN, MB_ICONASTERISK);
    return 0;
  }

  rgbColor = bwColor;
  AllocImg(defaultWid, defaultHgt, 1, 1, 1);
  CalcWnds(1, 1, 1, 1);
  MoveChildren();
  SetTitle(noFile);

  nextViewer = SetClipboardViewer(hwnd);
  SendMessage(hwnd, WM_DRAWCLIPBOARD, 0, 0);

  InitHelp();
  SetScanOption();
  if (removeScanMenuItem) {
    ChangeMenu(hMenu, IDM_SCAN, NULL, 0, MF_DELETE);
    removeScanMenuItem = 0;
  }

  // Started as an icon: no picture is opened.
  if (IsIconic(hwnd)) return 1;
  if (CmdLineName(lpCmdLine)) PostMessage(hwnd, WM_COMMAND, IDM_OPENCMDLINE, 0);
  return 1;
}
