// Saving without losing the previous file: the picture is written to a new
// temporary file in the target's directory (so that putting it in place is
// a rename within one disk), and only a complete file replaces the old one.
#include "limnar.h"

HFILE SafeCreate(SAFESAVE* save, LPCSTR name) {
  save->hFile = HFILE_ERROR;
  save->temp[0] = 0;
  OFSTRUCT of;
  if (OpenFile(name, &of, OF_PARSE) != 0) return HFILE_ERROR;
  lstrcpy(save->target, of.szPathName);

  // The directory part, with its closing backslash.
  char dir[MAX_DOS_PATH];
  lstrcpy(dir, save->target);
  char* cut = strrchr(dir, '\\');
  if (!cut) cut = strrchr(dir, ':');
  if (cut)
    cut[1] = 0;
  else
    dir[0] = 0;
  if (strlen(dir) + 16 >= sizeof save->temp) return HFILE_ERROR;

  // The first name of the series that is not there yet.
  for (int i = 0; i < 256; i++) {
    snprintf(save->temp, sizeof save->temp, "%s~LN%04X.TMP", dir, i);
    OFSTRUCT probe;
    if (OpenFile(save->temp, &probe, OF_EXIST) != HFILE_ERROR) continue;
    if (probe.nErrCode != 2) break;  // anything but "not found": the directory is the matter
    save->hFile = OpenFile(save->temp, &probe, OF_CREATE | OF_WRITE);
    if (save->hFile == HFILE_ERROR) break;
    lstrcpy(save->temp, probe.szPathName);
    HoldTempFile(save->temp);  // a save cut short by a kill leaves nothing behind
    return save->hFile;
  }
  save->temp[0] = 0;
  return HFILE_ERROR;
}

int SafeCommit(SAFESAVE* save) {
  save->hFile = HFILE_ERROR;
  if (!save->temp[0]) return 0;
  if (DosRename(save->temp, save->target)) {
    save->temp[0] = 0;
    return 1;
  }
  SafeAbort(save);
  return 0;
}

void SafeAbort(SAFESAVE* save) {
  if (save->hFile != HFILE_ERROR) _lclose(save->hFile);
  save->hFile = HFILE_ERROR;
  if (save->temp[0]) DosDelete(save->temp);
  save->temp[0] = 0;
}

int SafeFinishStream(SAFESAVE* save, LNSTREAM* stream, int ok) {
  int closed = LnStreamClose(stream);
  save->hFile = HFILE_ERROR;
  if (closed && ok > 0) {
    // The last rows could not be written when the stream was flushed.
    SimpleMessage(IDS_DISKFULL, fileName, MB_ICONEXCLAMATION);
    ok = 0;
  }
  if (ok <= 0) {
    SafeAbort(save);
    return 0;
  }
  if (!SafeCommit(save)) {
    SimpleMessage(IDS_CANTCREATE, fileName, MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

int SavedAs() {
  if (bZoomedOut) return 0;
  imageFlag = 0;
  SetTitle(fileName);
  return 1;
}
