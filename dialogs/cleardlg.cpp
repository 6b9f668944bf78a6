// CLEARDLG: the size of a new picture, typed in centimetres, inches or
// pels (printer units, so that a picture printed at one pixel per printer
// unit has the size typed), and the new picture made from it.
#include <math.h>

#include "limnar.h"

static int FirstClear = 1;  // no picture was made through the dialog yet
static int clearUnit;       // the unit the dialog opens in
static int clearShownUnit;  // the unit the fields show now

// --- Printer capabilities -------------------------------------------------------------

// Printing keeps them current (read at start, and again whenever the
// printer changes); here they are only read when nothing has read them.
void ReadPrinterCaps() {
  if (hResPrt > 0 && vResPrt > 0 && hSizePrt > 0 && vSizePrt > 0) return;
  GetPrintParms(HMENU());
}

// --- Units --------------------------------------------------------------------------------

void SetDlgUnit(HWND hDlg, int id, int unit, double mm, int horizontal) {
  char text[32];
  if (unit == UNIT_PELS) {
    double perMM = horizontal ? (double)hResPrt / hSizePrt : (double)vResPrt / vSizePrt;
    // Printed from the double: a size typed in inches can be far more pels
    // than an int holds, and the limits are checked when the dialog ends.
    snprintf(text, sizeof text, "%6.0f", floor(mm * perMM + 0.5));
  } else {
    snprintf(text, sizeof text, "%6.2f", unit == UNIT_CM ? mm / 10 : mm / 25.4);
  }
  SetDlgItemText(hDlg, id, text);
}

int GetDlgUnit(HWND hDlg, int id, int unit, double* mm, int horizontal) {
  char text[9];
  GetDlgItemText(hDlg, id, text, sizeof text);
  if (!StrNum(text)) return 0;
  double value = strtod(text, NULL);
  if (unit == UNIT_PELS)
    *mm = horizontal ? value * hSizePrt / hResPrt : value * vSizePrt / vResPrt;
  else
    *mm = unit == UNIT_CM ? value * 10 : value * 25.4;
  return 1;
}

// Shows both fields in another unit, as the unit buttons do. 0 when a
// field holds no number (message shown, nothing changed).
static int SwitchUnit(HWND hDlg, int unit) {
  if (unit == clearShownUnit) return 1;
  double width, height;
  if (!GetDlgUnit(hDlg, IDC_NEWWIDTH, clearShownUnit, &width, 1)) {
    LimnarOkError(IDS_LRMARGINS, MB_ICONHAND);
    return 0;
  }
  if (!GetDlgUnit(hDlg, IDC_NEWHEIGHT, clearShownUnit, &height, 0)) {
    LimnarOkError(IDS_TBMARGINS, MB_ICONHAND);
    return 0;
  }
  SetDlgUnit(hDlg, IDC_NEWWIDTH, unit, width, 1);
  SetDlgUnit(hDlg, IDC_NEWHEIGHT, unit, height, 0);
  clearShownUnit = unit;
  CheckRadioButton(hDlg, UNIT_CM, UNIT_PELS, unit);
  return 1;
}

static void FullScreenSize(HWND hDlg) {
  SetDlgItemInt(hDlg, IDC_NEWWIDTH, (WORD)GetSystemMetrics(SM_CXFULLSCREEN), FALSE);
  SetDlgItemInt(hDlg, IDC_NEWHEIGHT, (WORD)GetSystemMetrics(SM_CYFULLSCREEN), FALSE);
}

static void InitDialog(HWND hDlg) {
  ReadPrinterCaps();
  if (FirstClear) {
    FullScreenSize(hDlg);
    clearShownUnit = UNIT_PELS;
    SwitchUnit(hDlg, UNIT_INCH);
    clearUnit = UNIT_INCH;
  } else {
    SetDlgItemInt(hDlg, IDC_NEWWIDTH, (WORD)imageWid, FALSE);
    SetDlgItemInt(hDlg, IDC_NEWHEIGHT, (WORD)imageHgt, FALSE);
    double width = 0, height = 0;
    GetDlgUnit(hDlg, IDC_NEWWIDTH, UNIT_PELS, &width, 1);
    GetDlgUnit(hDlg, IDC_NEWHEIGHT, UNIT_PELS, &height, 0);
    SetDlgUnit(hDlg, IDC_NEWWIDTH, clearUnit, width, 1);
    SetDlgUnit(hDlg, IDC_NEWHEIGHT, clearUnit, height, 0);
  }
  CheckRadioButton(hDlg, UNIT_CM, UNIT_PELS, clearUnit);
  clearShownUnit = clearUnit;
}

static void DefaultCommand(HWND hDlg) {
  int unit = clearShownUnit;
  SwitchUnit(hDlg, UNIT_PELS);
  FullScreenSize(hDlg);
  SwitchUnit(hDlg, unit);
}

static void OkCommand(HWND hDlg) {
  WaitCursor wait;
  int unit = clearShownUnit;
  SwitchUnit(hDlg, UNIT_PELS);
  BOOL wOk, hOk;
  WORD width = GetDlgItemInt(hDlg, IDC_NEWWIDTH, &wOk, FALSE);
  WORD height = GetDlgItemInt(hDlg, IDC_NEWHEIGHT, &hOk, FALSE);
  if (width <= 16) width = 16;
  if (height <= 16) height = 16;
  if (!wOk || !hOk || width > 32767 || height > 32767) {
    SwitchUnit(hDlg, unit);
    LimnarOkError(IDS_INVALIDENTRY, MB_ICONHAND);
    return;
  }
  clearUnit = unit;
  SwitchUnit(hDlg, unit);
  rgbColor = bwColor;
  InvalidateRect(limnarWnd[COLORWND], NULL, FALSE);

  if (AllocImg(width, height, 1, 1, 1)) {
    InvalidateRect(limnarWnd[PARENTWND], &limnarRct[PAINTWND], FALSE);
    FirstClear = 0;
    EndDialog(hDlg, 1);
  } else {
    LimnarOkError(IDS_NOIMAGEMEMORY, MB_ICONEXCLAMATION);
    InvalidateRect(limnarWnd[PARENTWND], &limnarRct[PAINTWND], FALSE);
    AllocImg(defaultWid, defaultHgt, 1, 1, 1);
  }
  ResetPaintWindow();
}

BOOL ClearDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG: InitDialog(hDlg); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case UNIT_CM:
        case UNIT_INCH:
        case UNIT_PELS: SwitchUnit(hDlg, (int)wParam); break;
        case IDC_DEFAULT: DefaultCommand(hDlg); break;
        case IDOK: OkCommand(hDlg); break;
        case IDCANCEL: EndDialog(hDlg, 0); break;
        case IDC_HELP: HELPBOX(hDlg, 11); break;
      }
      return TRUE;
  }
  return FALSE;
}
