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
  FileStream stream(hFile, "rb");
  BYTE hdr[LMR_HEADER];
  if (LnRead(stream, hdr, LMR_HEADER) != LMR_HEADER) {
    SimpleMessage(IDS_CANTREADHEADER, namePtr, MB_ICONHAND);
    return 0;
  }
  if (!ValidHdr(hwnd, hdr, namePtr)) return 0;
  int bits = hdr[3], planes = hdr[65];
  if (planes != 1 || bits != 1) {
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
    return 0;
  }
  rgbColor = bwColor;
  InvalidateRect(limnarWnd[COLORWND], NULL, TRUE);
  int ok;
  {
    FileStrip strip(width, 1, planes, bits);
    if (!strip) {
      LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
      DefaultPicture();
      return 0;
    }
    WaitCursor wait;
    ok = ReadLmrRows(stream, bytesPerLine, hdr[2] == 2);
  }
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

// Reads the 32-byte header of the file stream is open on (hFile
// HFILE_ERROR: it could not be opened); 0 (message shown) when either
// fails.
static int ReadMspHeader(LNSTREAM* stream, BYTE* hdr) {
  if (stream->hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTOPEN, namePtr, MB_ICONHAND);
    return 0;
  }
  if (LnRead(stream, hdr, MSP_HEADER) != MSP_HEADER) {
    SimpleMessage(IDS_CANTREADHEADER, namePtr, MB_ICONHAND);
    return 0;
  }
  return 1;
}

// The picture of the file's size; 0 (message shown, the blank default
// picture) when it cannot be made.
static int MakeMspPicture(const BYTE* hdr) {
  if (AllocImg(Word(hdr + 4), Word(hdr + 6), 1, 1, 0)) return 1;
  SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
  DefaultPicture();
  return 0;
}

// No strip for the rows: nothing can be read, the picture is shown empty.
static int NoMspStrip() {
  LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
  ClearImg();
  ResetPaintWindow();
  return 0;
}

static void PutMspRow(int row) {
  SetBitmapBits(fileBitmap, (DWORD)imageByteWid * imagePlanes, fileBuff);
  PageOut(0, row, imageWid, 1, fileDC, 0, 0);
}

// The end of both imports, the strip and the stream released: the picture
// cleared after a failure.
static int EndMsp(int ok) {
  imageFlag = 0;
  if (!ok) {
    ClearImg();
    return 0;
  }
  CurrentDir(filePath, sizeof filePath);
  return 1;
}

int LoadMSPImg(HWND hwnd) {
  BYTE hdr[MSP_HEADER];
  int ok = 1;
  {
    FileStream stream(OpenForReading(namePtr), "rb");
    if (!ReadMspHeader(stream, hdr)) return 0;
    if (memcmp(hdr, mspKey1, 4)) {
      stream.Close();
      return LoadMSP2Img(hwnd);
    }
    if (!MakeMspPicture(hdr)) return 0;
    FileStrip strip(imageWid, 1, 1, 1);
    if (!strip) return NoMspStrip();

    DWORD rowBytes = ((DWORD)imageWid + 7) / 8;
    WaitCursor wait;
    for (int row = 0; row < imageHgt && ok; row++) {
      if (LnRead(stream, fileBuff, rowBytes) != rowBytes) {
        SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
        ok = 0;
      } else {
        PutMspRow(row);
      }
    }
  }
  return EndMsp(ok);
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

// The row map into map: the encoded length of every row. 0 (message shown)
// when it cannot be read whole.
static int ReadRowMap(LNSTREAM* stream, int height, WORD* map) {
  for (int i = 0; i < height; i++) {
    BYTE two[2];
    if (LnRead(stream, two, 2) != 2) {
      SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
      return 0;
    }
    map[i] = Word(two);
  }
  return 1;
}

// The rows of a version 2 file. Each row is read whole, however long its
// code, so that the rows after it are read from their own place.
static int ReadMsp2Rows(LNSTREAM* stream, const WORD* map) {
  WORD longest = 0;
  for (int i = 0; i < imageHgt; i++)
    if (map[i] > longest) longest = map[i];
  GlobalBlock code(GMEM_MOVEABLE, (DWORD)longest + 1);
  if (!code) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  int rowBytes = (imageWid + 7) / 8;
  for (int row = 0; row < imageHgt; row++) {
    int n = map[row];
    // A row of length 0, and whatever a row's code leaves out, is white.
    memset(fileBuff, 0xFF, (size_t)imageByteWid);
    if (n > 0) {
      if (LnRead(stream, code.bytes(), (DWORD)n) != (DWORD)n) {
        SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
        return 0;
      }
      Decode2Buf((BYTE*)fileBuff, code.bytes(), n, rowBytes);
    }
    PutMspRow(row);
  }
  return 1;
}

int LoadMSP2Img(HWND hwnd) {
  (void)hwnd;
  BYTE hdr[MSP_HEADER];
  int ok = 0;
  {
    FileStream stream(OpenForReading(namePtr), "rb");
    if (!ReadMspHeader(stream, hdr)) return 0;
    if (memcmp(hdr, mspKey2, 4)) {
      SimpleMessage(IDS_BADHEADER, namePtr, MB_ICONHAND);
      return 0;
    }
    if (!MakeMspPicture(hdr)) return 0;
    FileStrip strip(imageWid, 1, 1, 1);
    if (!strip) return NoMspStrip();

    // The map has an entry for every row of the file, also for rows that a
    // picture of reduced height leaves out.
    int rows = Word(hdr + 6);
    GlobalBlock map(GMEM_FIXED, (DWORD)rows * 2 + 8);
    if (!map) {
      LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    } else if (ReadRowMap(stream, rows, map.as<WORD>())) {
      WaitCursor wait;
      ok = ReadMsp2Rows(stream, map.as<WORD>());
    }
  }
  return EndMsp(ok);
}
