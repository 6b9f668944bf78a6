// GETINFO: the header of an LMR file without its picture, for the file
// dialog's information box and the zoomed-out view.
#include "limnar.h"

int GetFileInfo(HWND hwnd, LPCSTR name) {
  OFSTRUCT of;
  HFILE hFile = HFILE_ERROR;
  if (OpenFile(name, &of, OF_EXIST) != HFILE_ERROR) hFile = OpenFile(name, &of, OF_READ);
  if (hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTOPEN, name, MB_ICONEXCLAMATION);
    return 0;
  }
  int got;
  {
    FileStream stream(hFile, "rb");
    got = (int)LnRead(stream, imageHdr, LMR_HEADER);
  }
  if (got != LMR_HEADER) {
    SimpleMessage(IDS_CANTREADHEADER, name, MB_ICONEXCLAMATION);
    return 0;
  }
  return ValidHdr(hwnd, imageHdr, name);
}

int GetInfo(HWND hDlg) {
  char name[PATHLEN];
  GetDlgItemText(hDlg, IDC_FILENAME, name, sizeof name);
  return GetFileInfo(hDlg, name);
}
