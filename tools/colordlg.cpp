// COLORDLG: the modeless Edit Patterns dialog. Three sliders and three
// number fields edit the red, green and blue of the foreground entry; the
// sample shows its pattern. The sliders move together, so the entry stays a
// grey. The palette window stays usable while the dialog is open and a
// click there edits another entry; Cancel puts back every entry as it was
// at opening.
#include "limnar.h"

static COLORREF savedTable[NUMPALETTE];  // the palette at opening
static BOOL greyLink = TRUE;             // a number typed into one field goes into all three

static const int bars[3] = {IDC_REDBAR, IDC_GREENBAR, IDC_BLUEBAR};
static const int fields[3] = {IDC_REDEDIT, IDC_GREENEDIT, IDC_BLUEEDIT};

static HWND Bar(HWND hDlg, int i) { return GetDlgItem(hDlg, bars[i]); }
static int BarPos(HWND hDlg, int i) { return LOBYTE(GetScrollPos(Bar(hDlg, i), SB_CTL)); }

static COLORREF SliderColour(HWND hDlg) {
  return RGB(BarPos(hDlg, 0), BarPos(hDlg, 1), BarPos(hDlg, 2));
}

static void RepaintPalette(BOOL now) {
  HWND palette = limnarWnd[COLORWND];
  InvalidateRect(palette, NULL, FALSE);
  if (now) UpdateWindow(palette);
}

// 124: the colour's red, green and blue on the sliders.
static void SetSliders(HWND hDlg, COLORREF rgb) {
  SetScrollPos(Bar(hDlg, 0), SB_CTL, GetRValue(rgb), TRUE);
  SetScrollPos(Bar(hDlg, 1), SB_CTL, GetGValue(rgb), TRUE);
  SetScrollPos(Bar(hDlg, 2), SB_CTL, GetBValue(rgb), TRUE);
}

// 125: the sliders' colour into the foreground entry, and its sample.
static void StoreColour(HWND hDlg) {
  COLORREF rgb = SliderColour(hDlg);
  rgbColor[theForeg] = rgb;
  HWND sample = GetDlgItem(hDlg, IDC_SAMPLE);
  WindowDC hdc(sample);
  if (!hdc) return;
  GdiObject<HBRUSH> hbr(CREATECOMPATIBLEBWBRUSH(rgb));
  if (!hbr) {
    SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
    return;
  }
  Selection<HBRUSH> brush(hdc, hbr);
  RECT rc;
  GetClientRect(sample, &rc);
  Rectangle(hdc, 0, 0, rc.right - 3, rc.bottom - 3);
}

// 155: the sliders' positions into the number fields.
static void ShowNumbers(HWND hDlg) {
  for (int i = 0; i < 3; i++) SetDlgItemInt(hDlg, fields[i], (WORD)BarPos(hDlg, i), FALSE);
}

static void InitColorDlg(HWND hDlg) {
  memcpy(savedTable, rgbColor, sizeof savedTable);
  for (int i = 0; i < 3; i++) SetScrollRange(Bar(hDlg, i), SB_CTL, 0, 255, FALSE);
  SendMessage(hDlg, WM_COMMAND, PCM_SETSLIDERS, (LPARAM)rgbColor[theForeg]);
  SendMessage(hDlg, WM_COMMAND, PCM_STORECOLOR, 0);
  SendMessage(hDlg, WM_COMMAND, PCM_SHOWNUMBERS, 0);
}

static void SliderScroll(HWND hDlg, WPARAM code, LPARAM lParam) {
  int p = GetScrollPos(HWND(HIWORD(lParam)), SB_CTL);
  switch (code) {
    case SB_LINEUP: p = max(p - 1, 0); break;
    case SB_LINEDOWN: p = min(p + 1, 255); break;
    case SB_PAGEUP: p = max(p - 10, 0); break;
    case SB_PAGEDOWN: p = min(p + 10, 255); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = LOWORD(lParam); break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = 255; break;
  }
  // All three, so that the entry stays a grey.
  SetScrollPos(Bar(hDlg, 0), SB_CTL, p, TRUE);
  SetScrollPos(Bar(hDlg, 2), SB_CTL, p, TRUE);
  SetScrollPos(Bar(hDlg, 1), SB_CTL, p, TRUE);
  SendMessage(hDlg, WM_COMMAND, PCM_STORECOLOR, 0);
  SendMessage(hDlg, WM_COMMAND, PCM_SHOWNUMBERS, 0);
  // The palette follows at the end of a slider action, not while the thumb
  // is dragged.
  if (code == SB_THUMBPOSITION || code == SB_ENDSCROLL) RepaintPalette(TRUE);
}

// A number (digits between blanks) that does not fit 16 bits.
static BOOL TooLarge(HWND hDlg, int id) {
  char text[32];
  GetDlgItemText(hDlg, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ' || *p == '\t') p++;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') p++;
  if (p == digits) return FALSE;
  while (*p == ' ' || *p == '\t') p++;
  return *p == 0;
}

static void NumberField(HWND hDlg, int id) {
  int i = id == IDC_REDEDIT ? 0 : id == IDC_GREENEDIT ? 1 : 2;
  BOOL isNumber;
  WORD n = GetDlgItemInt(hDlg, id, &isNumber, FALSE);
  // Any number above 255, however large, is 255; text that is no number
  // reads as 0.
  int v = isNumber ? n : TooLarge(hDlg, id) ? 256 : 0;
  if (v > 255) {
    v = 255;
    SetDlgItemInt(hDlg, id, (WORD)v, FALSE);
  }
  SetScrollPos(Bar(hDlg, i), SB_CTL, v, TRUE);
  if (greyLink) {
    greyLink = FALSE;  // the copies must not copy again
    for (int k = 0; k < 3; k++) {
      if (k == i) continue;
      SetScrollPos(Bar(hDlg, k), SB_CTL, v, TRUE);
      SetDlgItemInt(hDlg, fields[k], (WORD)v, FALSE);
    }
    greyLink = TRUE;
  }
  SendMessage(hDlg, WM_COMMAND, PCM_STORECOLOR, 0);
}

// OK: the colour kept, the windows and menus given back, the dialog gone.
static void CloseColorDlg(HWND hDlg) {
  rgbColor[theForeg] = SliderColour(hDlg);
  RepaintPalette(FALSE);
  EnableWindow(limnarWnd[PAINTWND], TRUE);
  EnableWindow(limnarWnd[TOOLWND], TRUE);
  EnableWindow(limnarWnd[SIZEWND], TRUE);
  HMENU hMenu = GetMenu(limnarWnd[PARENTWND]);
  WORD zoomed = bZoomedOut ? MF_GRAYED : MF_ENABLED;
  for (WORD pos = 0; pos <= 7; pos++)
    EnableMenuItem(hMenu, pos, MF_BYPOSITION | (pos == 1 || pos == 2 ? MF_ENABLED : zoomed));
  BOOL pick = (theTool == 0 || theTool == 1) && !bZoomedOut;
  EnableMenuItem(hMenu, 6, MF_BYPOSITION | (pick ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(limnarWnd[PARENTWND]);
  colorWnd = HWND();
  DestroyWindow(hDlg);
  hDlgModeless = HWND();
}

static void ColorCommand(HWND hDlg, WPARAM id, LPARAM lParam) {
  switch (id) {
    case PCM_SETSLIDERS: SetSliders(hDlg, (COLORREF)lParam); break;
    case PCM_STORECOLOR: StoreColour(hDlg); break;
    case PCM_SHOWNUMBERS: ShowNumbers(hDlg); break;
    case IDC_SAMPLE:
      if (HIWORD(lParam) == BN_PAINT) SendMessage(hDlg, WM_COMMAND, PCM_STORECOLOR, 0);
      break;
    case IDC_REDEDIT:
    case IDC_GREENEDIT:
    case IDC_BLUEEDIT: NumberField(hDlg, (int)id); break;
    case IDC_DEFAULT:
      SendMessage(hDlg, WM_COMMAND, PCM_SETSLIDERS, (LPARAM)defltBW[theForeg]);
      SendMessage(hDlg, WM_COMMAND, PCM_STORECOLOR, 0);
      SendMessage(hDlg, WM_COMMAND, PCM_SHOWNUMBERS, 0);
      RepaintPalette(TRUE);
      break;
    case IDOK: CloseColorDlg(hDlg); break;
    case IDCANCEL:
      memcpy(rgbColor, savedTable, sizeof savedTable);
      SendMessage(hDlg, WM_COMMAND, PCM_SETSLIDERS, (LPARAM)rgbColor[theForeg]);
      SendMessage(hDlg, WM_COMMAND, IDOK, 0);
      RepaintPalette(TRUE);
      break;
    case IDC_HELP: ToolHelp(71); break;
  }
}

BOOL ColorDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: InitColorDlg(hDlg); return TRUE;
    case WM_HSCROLL: SliderScroll(hDlg, wParam, lParam); return TRUE;
    case WM_COMMAND: ColorCommand(hDlg, wParam, lParam); return TRUE;
    case WM_DESTROY:
      // Destroyed with its owner: the loop must not serve a window gone.
      if (hDlgModeless == hDlg) hDlgModeless = HWND();
      if (colorWnd == hDlg) colorWnd = HWND();
      return FALSE;
  }
  return FALSE;
}

// Command 704: the dialog for the foreground entry, with the paint window,
// the toolbox, the line-size window and the menus disabled while it is
// open; the palette stays.
void EditPatternsCmd() {
  Terminatewnd();
  UpdatImg();
  HWND parent = limnarWnd[PARENTWND];
  colorWnd = hDlgModeless =
      CreateDialog(hInst, MAKEINTRESOURCE(IDD_EDITPATTERNS), parent, lpColorDlg);
  if (!colorWnd) {
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    return;
  }
  EnableWindow(limnarWnd[PAINTWND], FALSE);
  EnableWindow(limnarWnd[TOOLWND], FALSE);
  EnableWindow(limnarWnd[SIZEWND], FALSE);
  HMENU hMenu = GetMenu(parent);
  for (WORD pos = 0; pos <= 7; pos++) EnableMenuItem(hMenu, pos, MF_BYPOSITION | MF_GRAYED);
  DrawMenuBar(parent);
}
