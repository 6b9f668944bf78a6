// Saving without losing the previous file: the picture is written to a new
// temporary file in the target's directory (so that putting it in place is
// a rename within one disk), and only a complete file replaces the old one.
#include "rowsource.h"

HFILE SafeCreate(SAFESAVE* save, LPCSTR name) {
  save->hFile = HFILE_ERROR;
  save->temp[0] = 0;
  save->flushFailed = 0;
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

#define DOS_WRITE_FAULT 29  // DosReplaceFile: renamed, but the entry not committed

// The durable order: the file's bytes reach the disk before its name
// replaces the target's, and the new entry reaches it after, so that a
// power cut leaves the old file or the whole new one.
int SafeCommit(SAFESAVE* save) {
  save->flushFailed = 0;
  if (!save->temp[0]) {
    SafeAbort(save);
    return 0;
  }
  HFILE h = save->hFile;
  save->hFile = HFILE_ERROR;
  OFSTRUCT of;
  if (h == HFILE_ERROR) h = OpenFile(save->temp, &of, OF_READ);  // closed already
  int flushed = h != HFILE_ERROR && DosCommitFile(h);
  if (h != HFILE_ERROR && _lclose(h) == HFILE_ERROR) flushed = 0;
  if (!flushed) {
    save->flushFailed = 1;
    SafeAbort(save);
    return 0;
  }
  int error = DosReplaceFile(save->temp, save->target);
  if (error == DOS_WRITE_FAULT) {
    save->flushFailed = 1;  // renamed, the entry not committed
    save->temp[0] = 0;
    return 0;
  }
  if (error) {
    SafeAbort(save);
    return 0;
  }
  save->temp[0] = 0;
  return 1;
}

void SafeAbort(SAFESAVE* save) {
  if (save->hFile != HFILE_ERROR) _lclose(save->hFile);
  save->hFile = HFILE_ERROR;
  if (save->temp[0]) DosDelete(save->temp);
  save->temp[0] = 0;
}

int SafeFinishStream(SAFESAVE* save, LNSTREAM* stream, int ok) {
  int written = !LnStreamFlush(stream) && !LnError(stream);
  stream->hFile = HFILE_ERROR;  // the save's handle, closed by the save
  if (!written && ok > 0) {
    // The last rows could not be written when the stream was flushed.
    SimpleMessage(IDS_DISKFULL, fileName, MB_ICONEXCLAMATION);
    ok = 0;
  }
  if (ok <= 0) {
    SafeAbort(save);
    return 0;
  }
  if (!SafeCommit(save)) {
    SimpleMessage(save->flushFailed ? IDS_DISKFULL : IDS_CANTCREATE, fileName, MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

void WriteFailureMessage(int result, LPCSTR name) {
  switch (result) {
    case WRITE_FAILED: SimpleMessage(IDS_DISKFULL, name, MB_ICONEXCLAMATION); break;
    case WRITE_NOMEMORY: LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND); break;
    case WRITE_NOHEADER: SimpleMessage(IDS_CANTSAVEHEADER, name, MB_ICONEXCLAMATION); break;
  }
}

int SavedAs() {
  if (bZoomedOut) return 0;
  imageFlag = 0;
  SetTitle(fileName);
  return 1;
}

int WritePictureFile(int left, int top, int width, int height, ROWWRITER write) {
  FileStrip strip(width, 1, 1, 1);
  if (!strip) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  SafeFile save(fileName);
  if (save.handle() == HFILE_ERROR) {
    SimpleMessage(IDS_CANTCREATE, fileName, MB_ICONEXCLAMATION);
    return 0;
  }
  FileStream stream(save.handle(), "wb", true);
  PictureBits rows(left, top, width);
  int ok;
  {
    WaitCursor wait;
    ok = write(stream, width, height, &rows);
  }
  WriteFailureMessage(ok, fileName);
  return SafeFinishStream(save, stream, ok);
}
