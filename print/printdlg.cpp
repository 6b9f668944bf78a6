// PRINTDLG: the printer's capabilities and the page geometry, and the
// three dialogs of printing: Print (copies, quality, whole or partial),
// Page Setup (the margins in centimetres, inches or printer units) and
// Printer Setup (the printer for the rest of the run).
#include <math.h>

#include "limnar.h"

int prtrBitpxl, prtrPlanes, prtrNumclr;
double pageLeftMM, pageTopMM, pageWidthMM, pageHeightMM;
int printCopies = 1, printWindow = IDC_WHOLE, printQuality = IDC_PROOF;
int pageUnits;

// Text of a printer entry: a device name, its driver and ports.
#define ENTRYLEN (PATHLEN + 256)

// --- Capabilities and page geometry --------------------------------------------------

static void ReadCaps(HDC hdc, int printer) {
  hSizePrt = GetDeviceCaps(hdc, HORZSIZE);
  vSizePrt = GetDeviceCaps(hdc, VERTSIZE);
  hResPrt = GetDeviceCaps(hdc, HORZRES);
  vResPrt = GetDeviceCaps(hdc, VERTRES);
  prtrBitpxl = GetDeviceCaps(hdc, BITSPIXEL);
  prtrPlanes = GetDeviceCaps(hdc, PLANES);
  prtrNumclr = GetDeviceCaps(hdc, NUMCOLORS);
  int query = GETSCALINGFACTOR;
  POINT factor = {0, 0};
  if (printer && Escape(hdc, QUERYESCSUPPORT, sizeof query, (LPCSTR)&query, NULL) > 0 &&
      Escape(hdc, GETSCALINGFACTOR, 0, NULL, &factor) > 0 && (factor.x || factor.y)) {
    hResPrt /= 1 << factor.x;
    vResPrt /= 1 << factor.y;
  }
  // The conversions divide by these: a device that reports nothing counts
  // as one unit per millimetre.
  if (hSizePrt <= 0 || hResPrt <= 0) hSizePrt = hResPrt = 1;
  if (vSizePrt <= 0 || vResPrt <= 0) vSizePrt = vResPrt = 1;
}

void GetPrintParms(HMENU hMenu) {
  HWND parent = limnarWnd[PARENTWND];
  HDC printer = GetPrtDC();
  if (hMenu) EnableMenuItem(hMenu, IDM_PRINT, printer ? MF_ENABLED : MF_GRAYED);
  HDC hdc = printer ? printer : GetDC(parent);
  if (!hdc) return;
  // The printout keeps its place and size in printer units.
  const int rescale = !FirstPrint && hResPrt > 0 && vResPrt > 0;
  if (rescale) {
    pageWidthMM *= hResPrt;
    pageLeftMM *= hResPrt;
    pageHeightMM *= vResPrt;
    pageTopMM *= vResPrt;
  }
  ReadCaps(hdc, printer != HDC());
  if (rescale) {
    pageWidthMM /= hResPrt;
    pageLeftMM /= hResPrt;
    pageHeightMM /= vResPrt;
    pageTopMM /= vResPrt;
  }
  if (printer)
    DeleteDC(printer);
  else
    ReleaseDC(parent, hdc);
}

void DbgPrintInfo(HWND owner) {
  char text[128];
  snprintf(text, sizeof text, "bpixel %d, planes %d, numclr %d, VertRes %d, HorizRes %d",
           prtrBitpxl, prtrPlanes, prtrNumclr, vResPrt, hResPrt);
  MessageBox(owner, text, "PrinterInfo", MB_ICONINFORMATION);
}

// Truncated, but a whole number of units that the round trip through
// millimetres left a hair short of itself stays whole.
static int Units(double v) { return (int)(v + 1e-6); }

void PageRect(RECT* page) {
  page->left = Units(pageLeftMM * hResPrt / hSizePrt);
  page->top = Units(pageTopMM * vResPrt / vSizePrt);
  page->right = Units((pageLeftMM + pageWidthMM) * hResPrt / hSizePrt);
  page->bottom = Units((pageTopMM + pageHeightMM) * vResPrt / vSizePrt);
}

// A new picture prints at one picture pixel per printer unit, top left.
static void ResetPrintSettings() {
  printCopies = 1;
  printWindow = IDC_WHOLE;
  printQuality = IDC_PROOF;
}

static BOOL MarginDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(hDlg, 0);
    return TRUE;
  }
  return FALSE;
}

// Dialog 14: the printout is wider or taller than the paper.
static void MarginWarning(HWND owner) {
  DialogBox(hInst, MAKEINTRESOURCE(IDD_MARGINWARNING), owner, MarginDlg);
}

// --- The Print dialog ---------------------------------------------------------------------

static int workCopies, workWindow, workQuality;

static void PrintInit(HWND hDlg) {
  WaitCursor wait;
  GetPrintParms(GetMenu(limnarWnd[PARENTWND]));
  if (FirstPrint) {
    ResetPrintSettings();
    pageWidthMM = (double)imageWid * hSizePrt / hResPrt;
    pageHeightMM = (double)imageHgt * vSizePrt / vResPrt;
    pageLeftMM = pageTopMM = 0;
  }
  workCopies = printCopies;
  workWindow = printWindow;
  workQuality = printQuality;
  SetDlgItemInt(hDlg, IDC_COPIES, (WORD)workCopies, FALSE);
  CheckRadioButton(hDlg, IDC_DRAFT, IDC_PROOF, workQuality);
  CheckRadioButton(hDlg, IDC_WHOLE, IDC_PARTIAL, workWindow);
  // The area is marked in the zoom-out view, when the program has it.
  if (!CommandBuilt(IDM_ZOOMOUT)) {
    EnableWindow(GetDlgItem(hDlg, IDC_PARTIAL), FALSE);
    workWindow = IDC_WHOLE;
    CheckRadioButton(hDlg, IDC_WHOLE, IDC_PARTIAL, workWindow);
  }
}

static void PrintOk(HWND hDlg) {
  WaitCursor wait;
  BOOL ok;
  WORD copies = GetDlgItemInt(hDlg, IDC_COPIES, &ok, FALSE);
  if (!ok || (short)copies < 0) {
    LimnarOkError(IDS_BADCOPIES, MB_ICONHAND);
    return;
  }
  RECT page;
  PageRect(&page);
  if (page.right > hResPrt || page.bottom > vResPrt) {
    MarginWarning(hDlg);
    return;
  }
  printCopies = copies;
  printQuality = workQuality;
  printWindow = workWindow;
  if (workWindow == IDC_PARTIAL) {
    DrawProc = PrintDP;
    DrawCursor = IDC_ARROW;
    partialRect = page;
    partialcopies = copies;
    partialquality = workQuality == IDC_DRAFT;
    EndDialog(hDlg, 1);
    SendMessage(limnarWnd[PARENTWND], WM_COMMAND, IDM_ZOOMOUT, 0);
  } else {
    SetRect(&imageRect, 0, 0, imageWid, imageHgt);
    EndDialog(hDlg, 1);
    // The dialog goes when this returns: until then it must neither show
    // nor take a click that would start another job inside this one.
    ShowWindow(hDlg, SW_HIDE);
    PrintImg(&imageRect, &page, workQuality == IDC_DRAFT, copies);
  }
}

BOOL PrintDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG: PrintInit(hDlg); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_DRAFT:
        case IDC_PROOF:
          workQuality = (int)wParam;
          CheckRadioButton(hDlg, IDC_DRAFT, IDC_PROOF, workQuality);
          break;
        case IDC_WHOLE:
        case IDC_PARTIAL:
          workWindow = (int)wParam;
          CheckRadioButton(hDlg, IDC_WHOLE, IDC_PARTIAL, workWindow);
          break;
        case IDC_PRINTINFO: DbgPrintInfo(hDlg); break;
        case IDC_HELP: {
          WaitCursor wait;
          HELPBOX(hDlg, 18);
          break;
        }
        case IDOK: PrintOk(hDlg); break;
        case IDCANCEL: EndDialog(hDlg, 0); break;
      }
      return TRUE;
  }
  return FALSE;
}

// --- Page Setup -------------------------------------------------------------------------------

// The working copies that follow the fields (millimetres), and the units
// the fields show.
static double workLeft, workTop, workWidth, workHeight;
static int shownUnits;

// The fields show two decimals (or whole pels): each margin remembers the
// exact size behind the text the dialog wrote, so that a margin the user
// leaves as it is keeps that size instead of its rounded text.
static const int marginIds[4] = {IDC_LEFTMARGIN, IDC_TOPMARGIN, IDC_RIGHTMARGIN, IDC_BOTTOMMARGIN};
static struct {
  char text[32];
  int units;
  double mm;
} shownMargin[4];

static int MarginSlot(int id) {
  for (int i = 0; i < 4; i++)
    if (marginIds[i] == id) return i;
  return -1;
}

static void SetMargin(HWND hDlg, int id, int units, double mm, int horizontal) {
  SetDlgUnit(hDlg, id, units, mm, horizontal);
  int i = MarginSlot(id);
  if (i < 0) return;
  GetDlgItemText(hDlg, id, shownMargin[i].text, sizeof shownMargin[i].text);
  shownMargin[i].units = units;
  shownMargin[i].mm = mm;
}

static int GetMargin(HWND hDlg, int id, int units, double* mm, int horizontal) {
  int i = MarginSlot(id);
  if (i >= 0 && shownMargin[i].units == units) {
    char text[32];
    GetDlgItemText(hDlg, id, text, sizeof text);
    if (!strcmp(text, shownMargin[i].text)) {
      *mm = shownMargin[i].mm;
      return 1;
    }
  }
  return GetDlgUnit(hDlg, id, units, mm, horizontal);
}

// Width or height of the printout from the margins typed: the left (top)
// margin, then the right (bottom) one; a field that is no number stops it.
static void RecalcWidth(HWND hDlg) {
  double right;
  if (!GetMargin(hDlg, IDC_LEFTMARGIN, shownUnits, &workLeft, 1)) return;
  if (!GetMargin(hDlg, IDC_RIGHTMARGIN, shownUnits, &right, 1)) return;
  workWidth = hSizePrt - right - workLeft;
  SetDlgUnit(hDlg, IDC_PAGEWIDTH, shownUnits, workWidth, 1);
}

static void RecalcHeight(HWND hDlg) {
  double bottom;
  if (!GetMargin(hDlg, IDC_TOPMARGIN, shownUnits, &workTop, 0)) return;
  if (!GetMargin(hDlg, IDC_BOTTOMMARGIN, shownUnits, &bottom, 0)) return;
  workHeight = vSizePrt - bottom - workTop;
  SetDlgUnit(hDlg, IDC_PAGEHEIGHT, shownUnits, workHeight, 0);
}

// The four margins shown in other units, through millimetres and what is
// shown. 0 when a margin is no number (told; the units stay).
static int SwitchUnits(HWND hDlg, int units) {
  if (units == shownUnits) return 1;
  double right, bottom, left, top;
  if (!GetMargin(hDlg, IDC_RIGHTMARGIN, shownUnits, &right, 1)) {
    LimnarOkError(IDS_LRMARGINS, MB_ICONHAND);
    return 0;
  }
  if (!GetMargin(hDlg, IDC_BOTTOMMARGIN, shownUnits, &bottom, 0)) {
    LimnarOkError(IDS_TBMARGINS, MB_ICONHAND);
    return 0;
  }
  if (!GetMargin(hDlg, IDC_LEFTMARGIN, shownUnits, &left, 1)) {
    LimnarOkError(IDS_BADLEFTMARGIN, MB_ICONHAND);
    return 0;
  }
  if (!GetMargin(hDlg, IDC_TOPMARGIN, shownUnits, &top, 0)) {
    LimnarOkError(IDS_BADTOPMARGIN, MB_ICONHAND);
    return 0;
  }
  shownUnits = units;
  SetMargin(hDlg, IDC_RIGHTMARGIN, units, right, 1);
  SetMargin(hDlg, IDC_LEFTMARGIN, units, left, 1);
  SetMargin(hDlg, IDC_BOTTOMMARGIN, units, bottom, 0);
  SetMargin(hDlg, IDC_TOPMARGIN, units, top, 0);
  CheckRadioButton(hDlg, IDC_UNITCM, IDC_UNITPELS, units);
  RecalcWidth(hDlg);
  RecalcHeight(hDlg);
  return 1;
}

// The margins of one picture pixel per printer unit at the top left, in
// pels, as signed numbers.
static void PictureMargins(HWND hDlg) {
  SetDlgItemInt(hDlg, IDC_RIGHTMARGIN, (WORD)(hResPrt - imageWid), TRUE);
  SetDlgItemInt(hDlg, IDC_BOTTOMMARGIN, (WORD)(vResPrt - imageHgt), TRUE);
  SetDlgItemInt(hDlg, IDC_TOPMARGIN, 0, TRUE);
  SetDlgItemInt(hDlg, IDC_LEFTMARGIN, 0, TRUE);
}

// The first Page Setup of a picture: the page geometry of the picture's
// own size, read back through the fields in pels; shown in inches.
static void FirstPageSetup(HWND hDlg) {
  ResetPrintSettings();
  pageWidthMM = workWidth = (double)imageWid * hSizePrt / hResPrt;
  pageHeightMM = workHeight = (double)imageHgt * vSizePrt / vResPrt;
  pageLeftMM = pageTopMM = workLeft = workTop = 0;
  pageUnits = shownUnits = IDC_UNITPELS;
  PictureMargins(hDlg);
  double left = 0, top = 0, right = 0, bottom = 0;
  GetMargin(hDlg, IDC_LEFTMARGIN, IDC_UNITPELS, &left, 1);
  GetMargin(hDlg, IDC_TOPMARGIN, IDC_UNITPELS, &top, 0);
  GetMargin(hDlg, IDC_RIGHTMARGIN, IDC_UNITPELS, &right, 1);
  GetMargin(hDlg, IDC_BOTTOMMARGIN, IDC_UNITPELS, &bottom, 0);
  pageLeftMM = left;
  pageTopMM = top;
  pageWidthMM = hSizePrt - right - pageLeftMM;
  pageHeightMM = vSizePrt - bottom - pageTopMM;
  FirstPrint = 0;
  SwitchUnits(hDlg, IDC_UNITINCH);
  pageUnits = IDC_UNITINCH;
}

static void PageInit(HWND hDlg) {
  WaitCursor wait;
  memset(shownMargin, 0, sizeof shownMargin);  // the last opening's, for another printer maybe
  GetPrintParms(GetMenu(limnarWnd[PARENTWND]));
  if (FirstPrint) {
    FirstPageSetup(hDlg);
  } else {
    workLeft = pageLeftMM;
    workTop = pageTopMM;
    workWidth = pageWidthMM;
    workHeight = pageHeightMM;
    // Set first, so that the fields' notifications read them in these units.
    shownUnits = pageUnits;
    SetMargin(hDlg, IDC_RIGHTMARGIN, pageUnits, hSizePrt - pageWidthMM - pageLeftMM, 1);
    SetMargin(hDlg, IDC_BOTTOMMARGIN, pageUnits, vSizePrt - pageHeightMM - pageTopMM, 0);
    SetMargin(hDlg, IDC_LEFTMARGIN, pageUnits, pageLeftMM, 1);
    SetMargin(hDlg, IDC_TOPMARGIN, pageUnits, pageTopMM, 0);
  }
  SetDlgUnit(hDlg, IDC_PAGEWIDTH, pageUnits, pageWidthMM, 1);
  SetDlgUnit(hDlg, IDC_PAGEHEIGHT, pageUnits, pageHeightMM, 0);
  CheckRadioButton(hDlg, IDC_UNITCM, IDC_UNITPELS, pageUnits);
  shownUnits = pageUnits;
}

static void PageDefault(HWND hDlg) {
  int units = shownUnits;
  SwitchUnits(hDlg, IDC_UNITPELS);
  PictureMargins(hDlg);
  SwitchUnits(hDlg, units);
}

// A margin read at OK: a number not below 0, else the message.
static int OkMargin(HWND hDlg, int id, int horizontal, int message, double* mm) {
  if (GetMargin(hDlg, id, shownUnits, mm, horizontal) && *mm >= 0) return 1;
  SimpleMessage(message, NULL, MB_ICONEXCLAMATION);
  return 0;
}

static void PageOk(HWND hDlg) {
  int units = shownUnits;
  SwitchUnits(hDlg, IDC_UNITPELS);
  double left, top, right, bottom;
  if (!GetDlgDb(hDlg, IDC_LEFTMARGIN, &left) || !GetDlgDb(hDlg, IDC_TOPMARGIN, &top) ||
      !GetDlgDb(hDlg, IDC_RIGHTMARGIN, &right) || !GetDlgDb(hDlg, IDC_BOTTOMMARGIN, &bottom)) {
    LimnarOkError(IDS_BADNUMBER, MB_ICONHAND);
    return;
  }
  SwitchUnits(hDlg, units);
  if ((int)(left + right) > hResPrt || (int)(top + bottom) > vResPrt) {
    MarginWarning(hDlg);
    return;
  }
  pageUnits = units;
  if (!OkMargin(hDlg, IDC_LEFTMARGIN, 1, IDS_BADLEFTMARGIN, &workLeft)) return;
  if (!OkMargin(hDlg, IDC_TOPMARGIN, 0, IDS_BADTOPMARGIN, &workTop)) return;
  if (!OkMargin(hDlg, IDC_RIGHTMARGIN, 1, IDS_BADRIGHTMARGIN, &right)) return;
  workWidth = hSizePrt - right - workLeft;
  if (!OkMargin(hDlg, IDC_BOTTOMMARGIN, 0, IDS_BADBOTTOMMARGIN, &bottom)) return;
  workHeight = vSizePrt - bottom - workTop;
  if (workWidth >= 0 && workHeight >= 0) {
    pageLeftMM = workLeft;
    pageTopMM = workTop;
    pageWidthMM = workWidth;
    pageHeightMM = workHeight;
    EndDialog(hDlg, 0);
    return;
  }
  if (workWidth < 0) SimpleMessage(IDS_LRMARGINS, NULL, MB_ICONEXCLAMATION);
  if (workHeight < 0) SimpleMessage(IDS_TBMARGINS, NULL, MB_ICONEXCLAMATION);
}

BOOL PageSetDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: PageInit(hDlg); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_UNITCM:
        case IDC_UNITINCH:
        case IDC_UNITPELS: SwitchUnits(hDlg, (int)wParam); break;
        // What is typed changes the printout's size at once; the focus
        // coming and going changes nothing.
        case IDC_LEFTMARGIN:
        case IDC_RIGHTMARGIN:
          if (HIWORD(lParam) == EN_CHANGE) RecalcWidth(hDlg);
          break;
        case IDC_TOPMARGIN:
        case IDC_BOTTOMMARGIN:
          if (HIWORD(lParam) == EN_CHANGE) RecalcHeight(hDlg);
          break;
        case IDC_DEFAULT: PageDefault(hDlg); break;
        case IDOK: PageOk(hDlg); break;
        case IDCANCEL: EndDialog(hDlg, 0); break;
        case IDC_HELP: HELPBOX(hDlg, 47); break;
      }
      return TRUE;
  }
  return FALSE;
}

// --- Printer Setup -------------------------------------------------------------------------

static char chosenEntry[ENTRYLEN];  // as static 141 shows it: device " on " port
static HANDLE hDriverLib;           // the driver loaded for its setup, or 0
static int ignoreNotify;

typedef int (*DEVICEMODEPROC)(HWND hwnd, HANDLE hModule, LPSTR device, LPSTR port);

static void FreeDriver() {
  if (hDriverLib) FreeLibrary(hDriverLib);
  hDriverLib = HANDLE();
}

// The device named by the chosen entry (up to " on ") and its value in
// [devices]; the value is empty when there is none.
static void ChosenDevice(HWND hDlg, char* device, char* value) {
  char on[20];
  LoadString(hInst, IDS_ON, on, sizeof on);
  GetDlgItemText(hDlg, IDC_PRINTERNAME, chosenEntry, sizeof chosenEntry);
  lstrcpy(device, chosenEntry);
  if (char* cut = on[0] ? strstr(device, on) : NULL) *cut = 0;
  GetProfileString("devices", device, "", value, ENTRYLEN);
}

// A device's driver and first port, fields of its value.
static void DriverAndPort(const char* value, char* driver, char* port) {
  size_t n = strcspn(value, ",;");
  snprintf(driver, ENTRYLEN, "%.*s", (int)n, value);
  const char* rest = value[n] ? value + n + 1 : value + n;
  n = strcspn(rest, ",;");
  snprintf(port, ENTRYLEN, "%.*s", (int)n, rest);
}

// Every device of [devices] that has a value, gives a DC and can do BitBlt,
// on its first port.
static void ListPrinters(HWND hDlg) {
  static char devices[16384], value[ENTRYLEN], driver[ENTRYLEN], port[ENTRYLEN];
  char on[20], entry[ENTRYLEN];
  LoadString(hInst, IDS_ON, on, sizeof on);
  SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_RESETCONTENT, 0, 0);
  GetProfileString("devices", NULL, "", devices, sizeof devices);
  for (char* device = devices; *device; device += strlen(device) + 1) {
    if (!GetProfileString("devices", device, "", value, sizeof value)) continue;
    DriverAndPort(value, driver, port);
    HDC hdc = CreateDC(driver, device, port, NULL);
    if (!hdc) continue;
    if ((GetDeviceCaps(hdc, RASTERCAPS) & RC_BITBLT) &&
        strlen(device) + strlen(on) + strlen(port) < sizeof entry) {
      lstrcpy(entry, device);
      lstrcat(entry, on);
      lstrcat(entry, port);
      SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_ADDSTRING, 0, (LPARAM)entry);
    }
    DeleteDC(hdc);
  }
}

static void PrinterInit(HWND hDlg) {
  WaitCursor wait;
  GetPrintParms(GetMenu(limnarWnd[PARENTWND]));
  hDriverLib = HANDLE();
  ListPrinters(hDlg);
  // The printer in use is chosen (none without a device name: an empty
  // prefix would choose the first).
  if (deviceName && deviceName[0]) {
    LRESULT i =
        SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)deviceName);
    if (i != LB_ERR) {
      SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_SETCURSEL, (WPARAM)i, 0);
      SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_GETTEXT, (WPARAM)i, (LPARAM)chosenEntry);
    }
  }
  char device[8], none[100];
  LoadString(hInst, IDS_NODEFPRINTER, none, sizeof none);
  if (!GetProfileString("windows", "device", "", device, sizeof device) &&
      (!chosenEntry[0] || !lstrcmp(chosenEntry, none))) {
    lstrcpy(chosenEntry, none);
    EnableWindow(GetDlgItem(hDlg, IDC_SETUP), FALSE);
  }
  SetDlgItemText(hDlg, IDC_PRINTERNAME, chosenEntry);
  ignoreNotify = 1;
}

static void PrinterListNotify(HWND hDlg, LPARAM lParam) {
  if (HIWORD(lParam) == LBN_DBLCLK) {
    SendMessage(hDlg, WM_COMMAND, IDOK, 0);
  } else if (!ignoreNotify) {
    LRESULT i = SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_GETCURSEL, 0, 0);
    if (i != LB_ERR) {
      SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_GETTEXT, (WPARAM)i, (LPARAM)chosenEntry);
      SetDlgItemText(hDlg, IDC_PRINTERNAME, chosenEntry);
      EnableWindow(GetDlgItem(hDlg, IDC_SETUP), TRUE);
    }
  }
  ignoreNotify = 0;
}

static void PrinterOk(HWND hDlg) {
  WaitCursor wait;
  static char device[ENTRYLEN], value[ENTRYLEN];
  ChosenDevice(hDlg, device, value);
  // An entry that does not fit is refused rather than cut.
  if (value[0] && strlen(device) + 1 + strlen(value) < sizeof deviceStr) {
    lstrcpy(deviceStr, device);
    lstrcat(deviceStr, ",");
    lstrcat(deviceStr, value);
    SplitDeviceStr();
    HWND parent = limnarWnd[PARENTWND];
    if (HDC hdc = GetPrtDC()) {
      nHorizRes = GetDeviceCaps(hdc, LOGPIXELSX);
      nVertRes = GetDeviceCaps(hdc, LOGPIXELSY);
      bIsPrinterDefault = 0;
      DeleteDC(hdc);
    } else if (HDC screen = GetDC(parent)) {
      nHorizRes = GetDeviceCaps(screen, LOGPIXELSX);
      nVertRes = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(parent, screen);
    } else {
      nHorizRes = nVertRes = 300;
    }
  }
  GetPrintParms(GetMenu(limnarWnd[PARENTWND]));
  FreeDriver();
  EndDialog(hDlg, 0);
}

// The driver's setup dialog is running: its library stays until it returns.
static int inDriverSetup;

// The driver's own setup dialog, through its DEVICEMODE entry.
static void PrinterSetup(HWND hDlg) {
  static char device[ENTRYLEN], value[ENTRYLEN], driver[ENTRYLEN], port[ENTRYLEN];
  {
    WaitCursor wait;
    ChosenDevice(hDlg, device, value);
  }
  if (value[0]) {
    DriverAndPort(value, driver, port);
    lstrcat(driver, ".DRV");
    FreeDriver();
    HANDLE h;
    {
      WaitCursor wait;
      h = LoadLibrary(driver);
    }
    if (WORD(h) >= 32) {
      hDriverLib = h;
      if (auto proc = (DEVICEMODEPROC)GetProcAddress(h, "DEVICEMODE")) {
        inDriverSetup = 1;
        proc(hDlg, h, device, port);
        inDriverSetup = 0;
      }
      if (!IsWindow(hDlg)) FreeDriver();  // the dialog went meanwhile
    }
  }
  PostMessage(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
}

BOOL PrinterSetDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: PrinterInit(hDlg); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK: PrinterOk(hDlg); return TRUE;
        case IDCANCEL:
          FreeDriver();
          EndDialog(hDlg, 0);
          return TRUE;
        case IDC_SETUP: PrinterSetup(hDlg); return TRUE;
        case IDC_PRINTERLIST: PrinterListNotify(hDlg, lParam); return TRUE;
        case IDC_HELP: HELPBOX(hDlg, 45); return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Also when the dialog ends without OK or Cancel (the program ends).
      if (!inDriverSetup) FreeDriver();
      return FALSE;
  }
  return FALSE;
}
