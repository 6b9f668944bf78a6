// SAVEIMG: writing the picture, or a rectangle of it, as an LMR file.
#include "limnar.h"

static void PutWord(BYTE* p, int v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}

// The 128-byte header; the colour map and the rest stay zero.
static void BuildHeader(BYTE* hdr, HWND hwnd, int width, int height, int bytesPerLine,
                        int encoding) {
  memset(hdr, 0, LMR_HEADER);
  hdr[0] = LMR_MANUFACTURER;
  hdr[1] = 3;
  hdr[2] = (BYTE)encoding;
  hdr[3] = (BYTE)imagePixels;
  PutWord(hdr + 8, width - 1);
  PutWord(hdr + 10, height - 1);
  WindowDC hdc(hwnd);
  if (hdc) {
    PutWord(hdr + 12, GetDeviceCaps(hdc, HORZRES));
    PutWord(hdr + 14, GetDeviceCaps(hdc, VERTRES));
  }
  hdr[65] = (BYTE)imagePlanes;
  PutWord(hdr + 66, bytesPerLine);
}

// A file whose name ends in "LMQ" keeps its rows uncoded: for each row and
// plane a block of the line's length (16 bits) and its bytes (encoding 2,
// which the loader reads back).
static int PutRawRow(const BYTE* buff, int bytesPerLine, LNSTREAM* stream) {
  for (int i = 0; i < filePlanes; i++) {
    BYTE len[2];
    PutWord(len, bytesPerLine);
    LnWrite(stream, len, 2);
    LnWrite(stream, buff + (DWORD)LmrPlane(i, filePlanes) * fileByteWid, (DWORD)bytesPerLine);
  }
  return !LnError(stream);
}

// The rows of the rectangle; 0 when a row could not be taken from the
// picture (-1) or written (0, message shown).
static int WriteRows(LNSTREAM* stream, int left, int top, int width, int height, int bytesPerLine,
                     int raw) {
  for (int row = top; row < top + height; row++) {
    if (!PageIn(fileDC, 0, 0, width, 1, left, row, SRCCOPY)) return -1;
    if (!GetBitmapBits(fileBitmap, (LONG)fileByteWid * filePlanes, fileBuff)) return -1;
    int ok = raw ? PutRawRow((BYTE*)fileBuff, bytesPerLine, stream)
                 : PackBuff((BYTE*)fileBuff, 0, bytesPerLine, stream);
    if (!ok) {
      SimpleMessage(IDS_DISKFULL, fileName, MB_ICONEXCLAMATION);
      return 0;
    }
  }
  return 1;
}

// The file written, the strip and the temporary file held: 1; 0 when it
// failed before the rows, -1 in the rows or in putting the file in place
// (message shown, the target as it was).
static int WriteLmr(HWND hwnd, int left, int top, int width, int height, int bytesPerLine) {
  FileStrip strip(width, 1, imagePlanes, imagePixels);
  if (!strip) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  // A line is never longer than a row of the strip: the header says what
  // the rows hold.
  if (bytesPerLine > fileByteWid) bytesPerLine = fileByteWid;

  SafeFile save(fileName);
  if (save.handle() == HFILE_ERROR) {
    strip.Free();
    SimpleMessage(IDS_CANTCREATE, fileName, MB_ICONEXCLAMATION);
    return 0;
  }
  FileStream stream(save.handle(), "wb", true);
  size_t len = strlen(fileName);
  int raw = len >= 3 && !strcmp(fileName + len - 3, "LMQ");
  BYTE hdr[LMR_HEADER];
  BuildHeader(hdr, hwnd, width, height, bytesPerLine, raw ? 2 : 1);
  if (LnWrite(stream, hdr, LMR_HEADER) != LMR_HEADER || LnStreamFlush(stream)) {
    strip.Free();
    SimpleMessage(IDS_CANTSAVEHEADER, fileName, MB_ICONEXCLAMATION);
    return 0;
  }
  int ok;
  {
    WaitCursor wait;
    ok = WriteRows(stream, left, top, width, height, bytesPerLine, raw);
  }
  strip.Free();
  return SafeFinishStream(save, stream, ok) ? 1 : -1;
}

int SaveImg(HWND hwnd, int left, int top, int width, int height, int bytesPerLine) {
  int written = WriteLmr(hwnd, left, top, width, height, bytesPerLine);
  if (!written) ResetPaintWindow();
  if (written <= 0) return 0;
  return SavedAs();
}
