// VALIDHDR: the check of an LMR header before anything is read after it.
#include "limnar.h"

int ValidHdr(HWND hwnd, const BYTE* hdr, LPCSTR name) {
  (void)hwnd;
  if (hdr[0] == LMR_MANUFACTURER && hdr[2] == 1) return 1;
  SimpleMessage(IDS_BADHEADER, name, MB_ICONEXCLAMATION);
  return 0;
}
