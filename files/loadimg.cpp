// LOADIMG: opening an LMR file as the picture, and the import of the old
// MSP pictures (version 1 uncompressed, version 2 run-length encoded).
#include "limnar.h"

// After a failure that leaves no picture worth showing: the blank default
// picture, shown.
static void DefaultPicture() {
  AllocImg(defaultWid, defaultHgt, 1, 1, 1);
  ResetPaintWindow();
  imageFlag = 0;
}

static WORD Word(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }

static HFILE OpenForReading(LPCSTR name) {
  OFSTRUCT of;
  return OpenFile(name, &of, OF_READ);
}

// --- LMR ---------------------------------------------------------------------------

// One uncoded row of an ".LMQ" file (one plane): its length and its bytes.
// Bytes beyond the row are dropped; a row the file does not hold is white.
// A length other than the header's is no row of such a file.
static int ReadRawRow(BYTE* line, int bytesPerLine, LNSTREAM* stream) {
  memset(line, 0xFF, (size_t)fileByteWid);
  BYTE two[2];
  DWORD got = LnRead(stream, two, 2);
  if (LnError(stream)) return 0;
  if (got < 2) return 1;
  if (Word(two) != bytesPerLine) return 0;
  DWORD keep = (DWORD)(bytesPerLine < fileByteWid ? bytesPerLine : fileByteWid);
  if (LnRead(stream, line, keep) < keep) return !LnError(stream);
  for (int k = (int)keep; k < bytesPerLine; k++)
    if (LnGetc(stream) < 0) break;
  return !LnError(stream);
}

// The rows of the file into the picture; 0 after a read error (message shown).
static int ReadLmrRows(LNSTREAM* stream, int bytesPerLine, int raw) {
  for (int row = 0; row < imageHgt; row++) {
    int ok = raw ? ReadRawRow((BYTE*)fileBuff, bytesPerLine, stream)
                 : UnpkBuff((BYTE*)fileBuff, 0, bytesPerLine, stream);
    if (!ok) {
      SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
      return 0;
    }
    SetBitmapBits(fileBitmap, (DWORD)imageByteWid * imagePlanes, fileBuff);
    PageOut(0, row, imageWid, 1, fileDC, 0, 0);
  }
  return 1;
}

int LoadImg(HWND hwnd) {
  // A name from the command line keeps the letter case it was typed in.
  if (EndsWithNoCase(namePtr, ".MSP")) {
    if (SimpleMessage(IDS_OLDFORMAT, NULL, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) return 0;
    int result = LoadMSPImg(hwnd);
    // The translated picture is new and unsaved, under the LMR name.
    lstrcpy(namePtr + strlen(namePtr) - 4, ".LMR");
    imageFlag = 1;
    return result;
  }

  HFILE hFile = OpenForReading(namePtr);
  if (hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTOPEN, namePtr, MB_ICONHAND);
    return 0;
  }
  LNSTREAM stream;
  LnStreamOpen(&stream, hFile, "rb");
  BYTE hdr[LMR_HEADER];
  if (LnRead(&stream, hdr, LMR_HEADER) != LMR_HEADER) {
    SimpleMessage(IDS_CANTREADHEADER, namePtr, MB_ICONHAND);
    LnStreamClose(&stream);
    return 0;
  }
  if (!ValidHdr(hwnd, hdr, namePtr)) {
    LnStreamClose(&stream);
    return 0;
  }
  int bits = hdr[3], planes = hdr[65];
  if (planes != 1 || bits != 1) {
    LnStreamClose(&stream);
    LimnarOkError(IDS_BLACKWHITEONLY, MB_ICONEXCLAMATION);
    DefaultPicture();
    return 0;
  }

  // Left and top are no position: the picture starts at the top left.
  int width = (int)Word(hdr + 8) - (int)Word(hdr + 4) + 1;
  int height = (int)Word(hdr + 10) - (int)Word(hdr + 6) + 1;
  int bytesPerLine = Word(hdr + 66);
  if (!AllocImg(width, height, 1, 1, 0)) {
    SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
    DefaultPicture();
    LnStreamClose(&stream);
    return 0;
  }
  rgbColor = bwColor;
  InvalidateRect(limnarWnd[COLORWND], NULL, TRUE);
  if (!AllocTemp(width, 1, planes, bits)) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    DefaultPicture();
    LnStreamClose(&stream);
    return 0;
  }

  int ok;
  {
    WaitCursor wait;
    ok = ReadLmrRows(&stream, bytesPerLine, hdr[2] == 2);
  }
  FreeTemp();
  LnStreamClose(&stream);
  imageFlag = 0;
  if (!ok) {
    ClearImg();
    return 0;
  }
  CurrentDir(filePath, sizeof filePath);
  return 1;
}

// --- MSP ---------------------------------------------------------------------------

#define MSP_HEADER 32
static const BYTE mspKey1[4] = {0x44, 0x61, 0x6E, 0x4D};
static const BYTE mspKey2[4] = {0x4C, 0x69, 0x6E, 0x53};

// Opens namePtr and reads the 32-byte header; 0 (message shown) when either fails.
static int OpenMsp(LNSTREAM* stream, BYTE* hdr) {
  HFILE hFile = OpenForReading(namePtr);
  if (hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTOPEN, namePtr, MB_ICONHAND);
    return 0;
  }
  LnStreamOpen(stream, hFile, "rb");
  if (LnRead(stream, hdr, MSP_HEADER) != MSP_HEADER) {
    SimpleMessage(IDS_CANTREADHEADER, namePtr, MB_ICONHAND);
    LnStreamClose(stream);
    return 0;
  }
  return 1;
}

// The picture of the file's size and the one-row strip. 0 (message shown,
// stream closed) when either cannot be made.
static int MakeMspPicture(LNSTREAM* stream, const BYTE* hdr) {
  int width = Word(hdr + 4), height = Word(hdr + 6);
  if (!AllocImg(width, height, 1, 1, 0)) {
    SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
    DefaultPicture();
    LnStreamClose(stream);
    return 0;
  }
  if (!AllocTemp(width, 1, 1, 1)) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    ClearImg();  // no rows can be read: show the picture empty
    ResetPaintWindow();
    LnStreamClose(stream);
    return 0;
  }
  return 1;
}

static void PutMspRow(int row) {
  SetBitmapBits(fileBitmap, (DWORD)imageByteWid * imagePlanes, fileBuff);
  PageOut(0, row, imageWid, 1, fileDC, 0, 0);
}

// The end of both imports: the strip and the stream released, the picture
// cleared after a failure.
static int EndMsp(LNSTREAM* stream, int ok) {
  FreeTemp();
  LnStreamClose(stream);
  imageFlag = 0;
  if (!ok) {
    ClearImg();
    return 0;
  }
  CurrentDir(filePath, sizeof filePath);
  return 1;
}

int LoadMSPImg(HWND hwnd) {
  LNSTREAM stream;
  BYTE hdr[MSP_HEADER];
  if (!OpenMsp(&stream, hdr)) return 0;
  if (memcmp(hdr, mspKey1, 4)) {
    LnStreamClose(&stream);
    return LoadMSP2Img(hwnd);
  }
  if (!MakeMspPicture(&stream, hdr)) return 0;

  DWORD rowBytes = ((DWORD)imageWid + 7) / 8;
  int ok = 1;
  {
    WaitCursor wait;
    for (int row = 0; row < imageHgt && ok; row++) {
      if (LnRead(&stream, fileBuff, rowBytes) != rowBytes) {
        SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
        ok = 0;
      } else {
        PutMspRow(row);
      }
    }
  }
  return EndMsp(&stream, ok);
}

void Decode2Buf(BYTE* dest, const BYTE* data, int n, int destLen) {
  int out = 0;
  while (n > 0) {
    int b = data[0];
    if (b) {
      // b bytes to copy, as far as the data and the row go.
      int take = b < n - 1 ? b : n - 1;
      int put = out < destLen ? (take < destLen - out ? take : destLen - out) : 0;
      if (put > 0) memcpy(dest + out, data + 1, (size_t)put);
      out += b;
      data += b + 1;
      n -= b + 1;
    } else {
      if (n < 3) break;  // a record cut off by the end of the row
      int count = data[1];
      int put = out < destLen ? (count < destLen - out ? count : destLen - out) : 0;
      if (put > 0) memset(dest + out, data[2], (size_t)put);
      out += count;
      data += 3;
      n -= 3;
    }
  }
}

// The row map: the encoded length of every row. 0 (message shown) when it
// cannot be allocated or read whole.
static HANDLE ReadRowMap(LNSTREAM* stream, int height, WORD** map) {
  HANDLE hMap = GlobalAlloc(GMEM_FIXED, (DWORD)height * 2 + 8);
  *map = hMap ? (WORD*)GlobalLock(hMap) : NULL;
  if (!*map) {
    if (hMap) GlobalFree(hMap);
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return HANDLE();
  }
  for (int i = 0; i < height; i++) {
    BYTE two[2];
    if (LnRead(stream, two, 2) != 2) {
      SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
      GlobalUnlock(hMap);
      GlobalFree(hMap);
      *map = NULL;
      return HANDLE();
    }
    (*map)[i] = Word(two);
  }
  return hMap;
}

// The rows of a version 2 file. Each row is read whole, however long its
// code, so that the rows after it are read from their own place.
static int ReadMsp2Rows(LNSTREAM* stream, const WORD* map) {
  WORD longest = 0;
  for (int i = 0; i < imageHgt; i++)
    if (map[i] > longest) longest = map[i];
  HANDLE hCode = GlobalAlloc(GMEM_MOVEABLE, (DWORD)longest + 1);
  BYTE* code = hCode ? (BYTE*)GlobalLock(hCode) : NULL;
  if (!code) {
    if (hCode) GlobalFree(hCode);
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  int ok = 1;
  int rowBytes = (imageWid + 7) / 8;
  for (int row = 0; row < imageHgt && ok; row++) {
    int n = map[row];
    // A row of length 0, and whatever a row's code leaves out, is white.
    memset(fileBuff, 0xFF, (size_t)imageByteWid);
    if (n > 0) {
      if (LnRead(stream, code, (DWORD)n) != (DWORD)n) {
        SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
        ok = 0;
        break;
      }
      Decode2Buf((BYTE*)fileBuff, code, n, rowBytes);
    }
    PutMspRow(row);
  }
  GlobalUnlock(hCode);
  GlobalFree(hCode);
  return ok;
}

int LoadMSP2Img(HWND hwnd) {
  (void)hwnd;
  LNSTREAM stream;
  BYTE hdr[MSP_HEADER];
  if (!OpenMsp(&stream, hdr)) return 0;
  if (memcmp(hdr, mspKey2, 4)) {
    SimpleMessage(IDS_BADHEADER, namePtr, MB_ICONHAND);
    LnStreamClose(&stream);
    return 0;
  }
  if (!MakeMspPicture(&stream, hdr)) return 0;

  // The map has an entry for every row of the file, also for rows that a
  // picture of reduced height leaves out.
  WORD* map;
  HANDLE hMap = ReadRowMap(&stream, Word(hdr + 6), &map);
  int ok = 0;
  if (hMap) {
    WaitCursor wait;
    ok = ReadMsp2Rows(&stream, map);
    GlobalUnlock(hMap);
    GlobalFree(hMap);
  }
  return EndMsp(&stream, ok);
}
