// SAVECOLR: the palette written to a palette file. The file is written
// beside its target and put in place only when the disk took all of it, so
// a save that fails leaves an older file of the name as it was.
#include "limnar.h"

// Writes n bytes and hands them to the disk: 0 when it did not take them.
static int WriteBlock(LNSTREAM* stream, const void* bytes, DWORD n) {
  return LnWrite(stream, bytes, n) == n && !LnStreamFlush(stream) && !LnError(stream);
}

int SaveColr(HWND hwnd, LPCSTR name) {
  (void)hwnd;
  SAFESAVE save;
  HFILE hFile = SafeCreate(&save, name);
  if (hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTCREATE, name, MB_ICONEXCLAMATION);
    return 0;
  }
  LNSTREAM stream;
  LnStreamOpen(&stream, hFile, "wb");
  BYTE header[PAL_HEADER] = {PAL_MARK, NUMPALETTE, 0};
  BYTE entries[PAL_ENTRIES];
  for (int i = 0; i < NUMPALETTE; i++) {
    COLORREF c = rgbColor[i];
    entries[4 * i] = GetRValue(c);
    entries[4 * i + 1] = GetGValue(c);
    entries[4 * i + 2] = GetBValue(c);
    entries[4 * i + 3] = 0;
  }
  int message = 0;
  if (!WriteBlock(&stream, header, sizeof header))
    message = IDS_CANTSAVEHEADER;
  else if (!WriteBlock(&stream, entries, sizeof entries))
    message = IDS_DISKFULL;
  stream.hFile = HFILE_ERROR;  // the save's handle, closed by the save
  if (!message && !SafeCommit(&save)) message = save.flushFailed ? IDS_DISKFULL : IDS_CANTCREATE;
  if (message) {
    SafeAbort(&save);
    SimpleMessage(message, name, MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}
