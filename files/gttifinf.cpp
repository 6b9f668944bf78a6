// GTTIFINF: the header of a TIFF file without its image, for the file
// dialog's information box and the zoomed-out view.
#include "limnar.h"

static int Supported(WORD compression) {
  return compression == TIFF_NONE || compression == TIFF_LZW || compression == TIFF_PACKBITS;
}

void TiffHeaderMessage(int result, LPCSTR name) {
  if (result == TIFF_UNSUPPORTED && (ts.tiled || !Supported(ts.compression))) {
    // Compressions 2, 3 and 4 and 32771 are the CCITT fax codes.
    WORD c = ts.compression;
    int fax = (c >= 2 && c <= 4) || c == 32771;
    int id = ts.tiled ? IDS_TIFFTILES : fax ? IDS_TIFFFAX : IDS_TIFFCOMPRESSION;
    SimpleMessage(id, name, MB_ICONEXCLAMATION);
    return;
  }
  SimpleMessage(IDS_CANTREADHEADER, name, MB_ICONHAND);
}

int GetTiffFileInfo(HWND hwnd, LPCSTR name) {
  (void)hwnd;
  WaitCursor wait;
  int result;
  {
    TiffReading file(name);
    if (!file.opened()) {
      SimpleMessage(IDS_CANTOPEN, name, MB_ICONHAND);
      return 0;
    }
    result = file.ReadHeader();
  }
  if (result) {
    TiffHeaderMessage(result, name);
    return 0;
  }
  return 1;
}

int GetTiffInfo(HWND hDlg) {
  char name[PATHLEN];
  GetDlgItemText(hDlg, IDC_FILENAME, name, sizeof name);
  return GetTiffFileInfo(hDlg, name);
}
