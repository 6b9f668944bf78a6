// GTTIFINF: the header of a TIFF file without its image, for the file
// dialog's information box and the zoomed-out view.
#include "limnar.h"

int GetTiffFileInfo(HWND hwnd, LPCSTR name) {
  (void)hwnd;
  WaitCursor wait;
  OFSTRUCT of;
  ts.hFile = OpenFile(name, &of, OF_READ);
  if (ts.hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTOPEN, name, MB_ICONHAND);
    return 0;
  }
  int result = READTIFFHEADER(&ts);
  if (!result) ENDTIFFREAD(&ts);
  _lclose(ts.hFile);
  ts.hFile = HFILE_ERROR;
  if (result) {
    SimpleMessage(IDS_CANTREADHEADER, name, MB_ICONHAND);
    return 0;
  }
  return 1;
}

int GetTiffInfo(HWND hDlg) {
  char name[PATHLEN];
  GetDlgItemText(hDlg, IDC_FILENAME, name, sizeof name);
  return GetTiffFileInfo(hDlg, name);
}
