// VALIDHDR: the check of an LMR header before anything is read after it.
#include "limnar.h"

int ValidHdr(HWND hwnd, const BYTE* hdr, LPCSTR name) {
  (void)hwnd;
  // Encoding 1 is run-length coded rows, 2 the uncoded rows of an ".LMQ" file.
  if (hdr[0] == LMR_MANUFACTURER && (hdr[2] == 1 || hdr[2] == 2)) return 1;
  SimpleMessage(IDS_BADHEADER, name, MB_ICONEXCLAMATION);
  return 0;
}
