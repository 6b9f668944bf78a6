// LOADCLIP: reading a cut-out file, LMR or TIFF, either into a new cut-out
// (Paste From) or straight into the picture store (the zoomed-out view's
// paste). The image moves one row (LMR) or one strip (TIFF) at a time
// through the file strip; the strip and the file are released before the
// reader returns, on every path.
#include "limnar.h"

// TIFF strips up to this size pass through the file strip's buffer; larger
// ones are decoded into global memory and handed on in pieces.
#define MAX_STRIP 32000

static WORD Word(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }

// --- Where the rows go ----------------------------------------------------------

int ClipRows(const CLIPSINK* sink, int top, int n) {
  if (!sink->toStore) {
    BitBlt(pickDC, 0, top, pickWid, n, fileDC, 0, 0, SRCCOPY);
    return 1;
  }
  // Into the picture: rows above skipY and columns left of skipX stay out,
  // and so does whatever falls beyond the picture's edges.
  int w = min(pickWid - sink->skipX, imageWid - sink->x);
  for (int i = 0; i < n; i++) {
    int row = top + i;
    if (row < sink->skipY) continue;
    int y = sink->y + row - sink->skipY;
    if (y >= imageHgt) return 0;
    if (w > 0 && y >= 0) PageOut(sink->x, y, w, 1, fileDC, sink->skipX, i);
  }
  return 1;
}

// The cut-out's bitmaps, after the strip is made: 1, or 0 with the message
// shown. The store needs none.
int MakeClipTarget(const CLIPSINK* sink) {
  if (sink->toStore) return 1;
  HWND parent = limnarWnd[PARENTWND];
  HDC hdc = GetDC(parent);
  int made = hdc && AlocPick(hdc);
  if (hdc) ReleaseDC(parent, hdc);
  if (!made) {
    LimnarOkError(IDS_NOIMAGEMEMORY, MB_ICONEXCLAMATION);
    return 0;
  }
  PatBlt(pickDC, 0, 0, pickWid, pickHgt, WHITENESS);  // rows a file lacks are white
  return 1;
}

// The end of a read: the strip released, and after a failure no cut-out
// left behind. 1 when the read succeeded.
int EndClipRead(const CLIPSINK* sink, int ok) {
  FreeTemp();
  if (!ok) {
    if (!sink->toStore) FreePick();
    return 0;
  }
  CurrentDir(clipPath, sizeof clipPath);
  return 1;
}

// --- LMR -------------------------------------------------------------------------

// One uncoded row of an ".LMQ" file: its length, then its bytes.
static int ReadRawRow(BYTE* line, int bytesPerLine, LNSTREAM* stream) {
  memset(line, 0xFF, (size_t)fileByteWid);
  BYTE two[2];
  DWORD got = LnRead(stream, two, 2);
  if (LnError(stream)) return 0;
  if (got < 2) return 1;  // past the end: white
  if (Word(two) != bytesPerLine) return 0;
  DWORD keep = (DWORD)min(bytesPerLine, fileByteWid);
  if (LnRead(stream, line, keep) < keep) return !LnError(stream);
  for (int k = (int)keep; k < bytesPerLine; k++) LnGetc(stream);
  return !LnError(stream);
}

static int ReadLmr(const CLIPSINK* sink) {
  HFILE hFile;
  {
    OFSTRUCT of;
    hFile = OpenFile(clipName, &of, OF_READ);
  }
  if (hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTCREATE, clipName, MB_ICONEXCLAMATION);
    return 0;
  }
  LNSTREAM stream;
  LnStreamOpen(&stream, hFile, "rb");
  BYTE hdr[LMR_HEADER];
  if (LnRead(&stream, hdr, LMR_HEADER) != LMR_HEADER) {
    SimpleMessage(IDS_CANTREADHEADER, clipName, MB_ICONHAND);
    LnStreamClose(&stream);
    return 0;
  }
  if (!ValidHdr(limnarWnd[PARENTWND], hdr, clipName)) {
    LnStreamClose(&stream);
    return 0;
  }
  int bits = hdr[3], planes = hdr[65];
  if (planes != 1 || bits != 1) {
    LnStreamClose(&stream);
    LimnarOkError(IDS_BLACKWHITEONLY, MB_ICONEXCLAMATION);
    return 0;
  }
  int width = (int)Word(hdr + 8) - (int)Word(hdr + 4) + 1;
  int height = (int)Word(hdr + 10) - (int)Word(hdr + 6) + 1;
  if (width <= 0 || height <= 0) {
    LnStreamClose(&stream);
    SimpleMessage(IDS_BADHEADER, clipName, MB_ICONEXCLAMATION);
    return 0;
  }
  pickWid = width;
  pickHgt = height;
  if (!AllocTemp(width, 1, planes, bits)) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    LnStreamClose(&stream);
    return 0;
  }
  if (!MakeClipTarget(sink)) {
    FreeTemp();
    LnStreamClose(&stream);
    return 0;
  }
  int bytesPerLine = Word(hdr + 66), raw = hdr[2] == 2;
  int ok = 1;
  {
    WaitCursor wait;
    for (int y = 0; y < height; y++) {
      ok = raw ? ReadRawRow((BYTE*)fileBuff, bytesPerLine, &stream)
               : UnpkBuff((BYTE*)fileBuff, 0, bytesPerLine, &stream);
      if (!ok) {
        SimpleMessage(IDS_BADIMAGEDATA, clipName, MB_ICONEXCLAMATION);
        break;
      }
      SetBitmapBits(fileBitmap, (DWORD)fileByteWid * filePlanes, fileBuff);
      if (!ClipRows(sink, y, 1)) break;  // the picture ends here
    }
  }
  LnStreamClose(&stream);
  return EndClipRead(sink, ok);
}

int LoadClip(HWND hwnd) {
  (void)hwnd;
  CLIPSINK sink = {0, 0, 0, 0, 0};
  return ReadLmr(&sink);
}

int ZLoadClip(HWND hwnd, int x, int y, int skipX, int skipY) {
  // Icons and cursors come this way too: the zoomed-out view knows only
  // the picture kinds.
  if (IsIconName(clipName)) return ZLoadIconClip(hwnd, x, y, skipX, skipY);
  CLIPSINK sink = {1, x, y, max(0, skipX), max(0, skipY)};
  return ReadLmr(&sink);
}

// --- TIFF -------------------------------------------------------------------------

static DWORD StripSize() { return ts.rowsPerStrip * ts.samplesPerPixel * ts.rowSize; }

// Whether a bitmap of a few strips can be made (it is deleted at once).
static int StripsFit() {
  DWORD h = 20000 / max(StripSize(), (DWORD)1);
  if (h < 1) h = 1;
  for (;;) {
    HBITMAP probe = CreateBitmap((int)ts.width, (int)(h * ts.rowsPerStrip), 1, 1, NULL);
    if (probe) {
      DeleteObject(probe);
      return 1;
    }
    if (h == 1) return 0;
    h = h > 2 ? h / 3 : 1;
  }
}

// Every strip decoded into strip and handed on pieceRows rows at a time.
// 0 when one cannot be read or decoded (message shown), 1 otherwise.
static int ReadStrips(const CLIPSINK* sink, BYTE* strip, int pieceRows) {
  int spread = fileByteWid - (int)ts.rowSize;
  for (DWORD k = 0; k < ts.stripsPerPlane; k++) {
    int top = (int)(k * ts.rowsPerStrip);
    if (top >= pickHgt) break;
    if (READTIFFSTRIP(&ts, strip, k, 0, spread)) {
      SimpleMessage(IDS_BADIMAGEDATA, clipName, MB_ICONEXCLAMATION);
      return 0;
    }
    int rows = min((int)ts.rowsPerStrip, pickHgt - top);
    for (int r = 0; r < rows; r += pieceRows) {
      int n = min(rows - r, pieceRows);
      SetBitmapBits(fileBitmap, (DWORD)n * fileByteWid, strip + (DWORD)r * fileByteWid);
      if (!ClipRows(sink, top + r, n)) return 1;
    }
  }
  return 1;
}

// The file strip of the TIFF image, then the cut-out: -1 when memory is
// short (message shown), 0 when the cut-out cannot be made (message
// shown), else the rows of a piece, with *hStrip a global block for the
// strips that do not fit the file strip's buffer (0 when they do).
static int MakeTiffStrip(const CLIPSINK* sink, HANDLE* hStrip) {
  *hStrip = HANDLE();
  int pieceRows = (int)ts.rowsPerStrip;
  if (StripSize() > MAX_STRIP) {
    pieceRows = (int)min((DWORD)pieceRows, MAX_STRIP / max(ts.rowSize, (DWORD)1));
    if (pieceRows >= 1)
      *hStrip = GlobalAlloc(GMEM_MOVEABLE, ts.rowsPerStrip * (DWORD)(((ts.width + 15) / 16) * 2));
    if (!*hStrip || !AllocTemp((int)ts.width, pieceRows, 1, 1)) {
      if (*hStrip) GlobalFree(*hStrip);
      *hStrip = HANDLE();
      FreeTemp();
      LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
      return -1;
    }
  } else if (!AllocTemp((int)ts.width, pieceRows, 1, 1) || !StripsFit()) {
    FreeTemp();
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return -1;
  }
  if (!MakeClipTarget(sink)) {
    if (*hStrip) GlobalFree(*hStrip);
    *hStrip = HANDLE();
    FreeTemp();
    return 0;
  }
  return pieceRows;
}

static int ReadTiff(const CLIPSINK* sink) {
  WaitCursor wait;
  OFSTRUCT of;
  ts.hFile = OpenFile(clipName, &of, OF_READ);
  if (ts.hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTCREATE, clipName, MB_ICONEXCLAMATION);
    return 0;
  }
  int result = 0;
  if (READTIFFHEADER(&ts)) {
    SimpleMessage(IDS_CANTREADHEADER, clipName, MB_ICONHAND);
    _lclose(ts.hFile);
    ts.hFile = HFILE_ERROR;
    return 0;
  }
  if (ts.samplesPerPixel != 1 || ts.bitsPerSample != 1) {
    LimnarOkError(IDS_BLACKWHITEONLY, MB_ICONEXCLAMATION);
  } else if (ts.width > 0x7FFF || ts.length > 0x7FFF) {
    LimnarOkError(IDS_NOIMAGEMEMORY, MB_ICONEXCLAMATION);  // no cut-out can be that large
  } else {
    pickWid = (int)ts.width;
    pickHgt = (int)ts.length;
    HANDLE hStrip;
    int pieceRows = MakeTiffStrip(sink, &hStrip);
    if (pieceRows > 0) {
      BYTE* strip = hStrip ? (BYTE*)GlobalLock(hStrip) : (BYTE*)fileBuff;
      int ok = strip && ReadStrips(sink, strip, pieceRows);
      if (hStrip) {
        if (strip) GlobalUnlock(hStrip);
        GlobalFree(hStrip);
      }
      result = EndClipRead(sink, ok);
    }
  }
  ENDTIFFREAD(&ts);
  _lclose(ts.hFile);
  ts.hFile = HFILE_ERROR;
  return result;
}

int LoadTiffClip(HWND hwnd) {
  (void)hwnd;
  CLIPSINK sink = {0, 0, 0, 0, 0};
  return ReadTiff(&sink);
}

int ZLoadTiffClip(HWND hwnd, int x, int y, int skipX, int skipY) {
  (void)hwnd;
  CLIPSINK sink = {1, x, y, max(0, skipX), max(0, skipY)};
  return ReadTiff(&sink);
}

int IsIconName(LPCSTR name) { return EndsWithNoCase(name, ".ICO") || EndsWithNoCase(name, ".CUR"); }

// --- Paste From ---------------------------------------------------------------------

int LoadClipFile(HWND hwnd) {
  if (wFileType == 1 || wFileType == 2) return LoadTiffClip(hwnd);
  if (wFileType == KIND_PNG || wFileType == KIND_NETPBM) return LoadPngClip(hwnd);
  if (IsIconName(clipName)) return LoadIconClip(hwnd);
  if (wFileType == 3) return LoadBitmapClip(hwnd);
  return LoadClip(hwnd);
}
