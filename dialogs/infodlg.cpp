// INFODLG: the width, height, colours, planes and pages of the file whose
// header the file dialog has just read.
#include "limnar.h"

// 2 to the power n, as text (numbers too large for a field as the power).
static void ShowColors(HWND hDlg, unsigned n) {
  char text[32];
  if (n < 64)
    snprintf(text, sizeof text, "%llu", 1ull << n);
  else
    snprintf(text, sizeof text, "2^%u", n);
  SetDlgItemText(hDlg, IDC_INFOCOLORS, text);
}

static void ShowNumber(HWND hDlg, int id, unsigned long value) {
  char text[16];
  snprintf(text, sizeof text, "%lu", value);
  SetDlgItemText(hDlg, id, text);
}

static void FillFields(HWND hDlg, int kind) {
  // Every kind but TIFF holds one picture.
  ShowNumber(hDlg, IDC_INFOPAGES, kind == 1 || kind == 2 ? (unsigned long)picInfo.pages : 1);
  if (kind == KIND_PNG || kind == KIND_NETPBM) {
    ShowNumber(hDlg, IDC_INFOWIDTH, picInfo.width);
    ShowNumber(hDlg, IDC_INFOHEIGHT, picInfo.height);
    if (picInfo.colors) {
      char text[32];
      snprintf(text, sizeof text, "%llu", picInfo.colors);
      SetDlgItemText(hDlg, IDC_INFOCOLORS, text);
    } else {
      ShowColors(hDlg, (unsigned)picInfo.colorBits);
    }
    ShowNumber(hDlg, IDC_INFOPLANES, picInfo.planes);
  } else if (kind == 1 || kind == 2) {
    ShowNumber(hDlg, IDC_INFOWIDTH, ts.width);
    ShowNumber(hDlg, IDC_INFOHEIGHT, ts.length);
    ShowColors(hDlg, (unsigned)ts.bitsPerSample * ts.samplesPerPixel);
    ShowNumber(hDlg, IDC_INFOPLANES, ts.samplesPerPixel);
  } else if (kind == 3) {
    ShowNumber(hDlg, IDC_INFOWIDTH, BitmapHeader.width);
    ShowNumber(hDlg, IDC_INFOHEIGHT, BitmapHeader.height);
    ShowColors(hDlg, (unsigned)BitmapHeader.planes * BitmapHeader.bitsPixel);
    ShowNumber(hDlg, IDC_INFOPLANES, BitmapHeader.planes);
  } else {
    WORD left = (WORD)(imageHdr[4] | imageHdr[5] << 8),
         top = (WORD)(imageHdr[6] | imageHdr[7] << 8);
    WORD right = (WORD)(imageHdr[8] | imageHdr[9] << 8),
         bottom = (WORD)(imageHdr[10] | imageHdr[11] << 8);
    ShowNumber(hDlg, IDC_INFOWIDTH, (WORD)(right - left + 1));
    ShowNumber(hDlg, IDC_INFOHEIGHT, (WORD)(bottom - top + 1));
    ShowColors(hDlg, (unsigned)imageHdr[3] * imageHdr[65]);
    ShowNumber(hDlg, IDC_INFOPLANES, imageHdr[65]);
  }
}

BOOL INFODLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // lParam: the kind of header read, plus 1; 0 for the kind in wFileType.
      FillFields(hDlg, lParam ? (int)lParam - 1 : wFileType);
      return TRUE;
    case WM_COMMAND:
      // Help shows its topic; anything else closes.
      if (wParam == IDC_HELP)
        HELPBOX(hDlg, 49);
      else
        EndDialog(hDlg, 1);
      return TRUE;
  }
  return FALSE;
}
