// CVTBW: a picture of greys (or colours, taken as their greys) becomes
// black and white, row by row, after the question "Convert to black and
// white?": by a threshold at middle grey, by the 8 x 8 patterns that the
// palette's greys are painted with, or by error diffusion, which keeps the
// fine shades of a photograph.
#include "cvtbw.h"

#include <new>

// The method chosen last; the question offers it again. The first time it
// offers the one that WIN.INI names ("convert" in [Limnar]), else diffusion.
static int lastMethod = -1;
static const char* questionName;

static int SettingMethod() {
  char value[32];
  GetProfileString("Limnar", "convert", "", value, sizeof value);
  if (!lstrcmpi(value, "threshold")) return CVT_THRESHOLD;
  if (!lstrcmpi(value, "patterns")) return CVT_PATTERN;
  return CVT_DIFFUSE;
}

static const int methodButtons[] = {IDC_CVTTHRESHOLD, IDC_CVTPATTERN, IDC_CVTDIFFUSE};

BOOL CVTDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG: {
      char text[PATHLEN + 64];
      wsprintf(text, GetFarString(IDS_CONVERTWHY), (LPSTR)(questionName ? questionName : ""));
      SetDlgItemText(hDlg, IDC_CVTNAME, text);
    }
      CheckRadioButton(hDlg, IDC_CVTTHRESHOLD, IDC_CVTDIFFUSE, methodButtons[lastMethod]);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_CVTTHRESHOLD:
        case IDC_CVTPATTERN:
        case IDC_CVTDIFFUSE:
          CheckRadioButton(hDlg, IDC_CVTTHRESHOLD, IDC_CVTDIFFUSE, (int)wParam);
          break;
        case IDOK:
          for (int m = 0; m < 3; m++)
            if (IsDlgButtonChecked(hDlg, methodButtons[m])) lastMethod = m;
          EndDialog(hDlg, 1);
          break;
        case IDCANCEL: EndDialog(hDlg, 0); break;
      }
      return TRUE;
  }
  return FALSE;
}

int AskConversion(HWND hwnd, LPCSTR name) {
  if (lastMethod < 0) lastMethod = SettingMethod();
  questionName = name;
  int result = DialogBox(hInst, MAKEINTRESOURCE(IDD_CONVERT), hwnd, CVTDLG);
  questionName = NULL;
  if (result == -1) {
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    return -1;
  }
  return result == 1 ? lastMethod : -1;
}

// --- The patterns -------------------------------------------------------------------

// The pattern of every grey, as a solid brush of that grey paints it on a
// black-and-white bitmap: pixel (x, y) of a converted picture is white when
// the pattern of its grey is white at (x mod 8, y mod 8), so that a picture
// of one grey becomes that grey's palette pattern.
static int MakePatterns(BYTE patterns[256][8]) {
  GdiObject<HBITMAP> bm(CreateBitmap(8, 8, 1, 1, NULL));
  MemoryDC dc{HDC()};
  if (!bm || !dc) return 0;
  Selection<HBITMAP> sel(dc, bm);
  for (int g = 0; g < 256; g++) {
    GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(g, g, g)));
    if (!brush) return 0;
    Selection<HBRUSH> use(dc, brush);
    PatBlt(dc, 0, 0, 8, 8, PATCOPY);
    BYTE bits[16];  // rows of a word each
    GetBitmapBits(bm, sizeof bits, bits);
    for (int y = 0; y < 8; y++) patterns[g][y] = bits[2 * y];
  }
  return 1;
}

// --- Converting -------------------------------------------------------------------

int Converter::Begin(int method, int width) {
  method_ = method;
  width_ = width;
  rows_ = 0;
  if (method == CVT_PATTERN) return MakePatterns(patterns_);
  if (method == CVT_DIFFUSE) {
    // One more entry at each end: the errors that fall off the row.
    try {
      errors_.assign(2 * ((size_t)width + 2), 0);
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }
  return 1;
}

void Converter::Row(const BYTE* grey, int y, BYTE* bits) {
  DWORD bytes = ((DWORD)width_ + 7) / 8;
  memset(bits, 0, bytes);
  switch (method_) {
    case CVT_THRESHOLD:
      for (int x = 0; x < width_; x++)
        if (grey[x] >= 128) bits[x >> 3] |= (BYTE)(0x80 >> (x & 7));
      break;
    case CVT_PATTERN: {
      for (int x = 0; x < width_; x++)
        if (patterns_[grey[x]][y & 7] & (0x80 >> (x & 7))) bits[x >> 3] |= (BYTE)(0x80 >> (x & 7));
      break;
    }
    case CVT_DIFFUSE: Diffuse(grey, bits); break;
  }
  rows_++;
}

// Floyd and Steinberg's weights, 7/16 ahead, 3, 5 and 1/16 on the next row;
// the rows go left to right and right to left by turns, so that the errors
// leave no drift in one direction. At the ends of a row the error goes to
// the neighbours there are, in the same proportions: none of it is lost,
// so that a narrow picture keeps its tone too.
void Converter::Diffuse(const BYTE* grey, BYTE* bits) {
  int* cur = errors_.data() + ((rows_ & 1) ? (size_t)width_ + 2 : 0) + 1;
  int* next = errors_.data() + ((rows_ & 1) ? 0 : (size_t)width_ + 2) + 1;
  for (int x = -1; x <= width_; x++) next[x] = 0;
  int step = (rows_ & 1) ? -1 : 1;
  int x = step > 0 ? 0 : width_ - 1;
  for (int i = 0; i < width_; i++, x += step) {
    // Errors are kept in 256ths of a grey step, and shared out whole.
    int want = grey[x] * 256 + cur[x];
    int white = want >= 128 * 256;
    if (white) bits[x >> 3] |= (BYTE)(0x80 >> (x & 7));
    int err = want - (white ? 255 * 256 : 0);
    int hasAhead = i + 1 < width_, hasBehind = i > 0;
    int total = 5 + (hasAhead ? 7 + 1 : 0) + (hasBehind ? 3 : 0);
    int ahead = hasAhead ? err * 7 / total : 0;
    int aheadBelow = hasAhead ? err / total : 0;
    int behind = hasBehind ? err * 3 / total : 0;
    cur[x + step] += ahead;
    next[x + step] += aheadBelow;
    next[x - step] += behind;
    next[x] += err - ahead - aheadBelow - behind;
  }
}
