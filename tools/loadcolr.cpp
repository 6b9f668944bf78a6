// LOADCOLR: a palette file read into the palette. The palette changes only
// once the whole file was read and its header is right.
#include "limnar.h"

// The grey of an RGB entry, by the brightness of its three parts.
static COLORREF Grey(const BYTE* e) {
  int g = (30 * e[0] + 59 * e[1] + 11 * e[2]) / 100;
  return RGB(g, g, g);
}

int LoadColr(HWND hwnd, LPCSTR name) {
  OFSTRUCT of;
  HFILE hFile = OpenFile(name, &of, OF_READ);
  if (hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTOPEN, name, MB_ICONEXCLAMATION);
    return 0;
  }
  LNSTREAM stream;
  LnStreamOpen(&stream, hFile, "rb");
  BYTE header[PAL_HEADER], entries[PAL_ENTRIES];
  int message = 0;
  if (LnRead(&stream, header, sizeof header) != sizeof header)
    message = IDS_CANTREADHEADER;
  else if (header[0] != PAL_MARK || (header[1] | header[2] << 8) != NUMPALETTE)
    message = IDS_BADHEADER;
  else if (LnRead(&stream, entries, sizeof entries) != sizeof entries)
    message = IDS_BADIMAGEDATA;
  LnStreamClose(&stream);
  if (message) {
    SimpleMessage(message, name, MB_ICONEXCLAMATION);
    return 0;
  }
  for (int i = 0; i < NUMPALETTE; i++) rgbColor[i] = Grey(entries + 4 * i);
  (void)hwnd;
  InvalidateRect(limnarWnd[COLORWND], NULL, TRUE);
  UpdateWindow(limnarWnd[COLORWND]);
  CurrentDir(colorPath, sizeof colorPath);
  return 1;
}
