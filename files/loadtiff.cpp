// LOADTIFF: opening a TIFF file as the picture, one strip at a time. The
// files that this reader does not take (fax and other compressions, tiles,
// other orientations, greys and colours, pages after the first) go to the
// reader through libtiff.
#include "rowsource.h"
#include "tifflib.h"

// Strips up to this size pass through the file strip's buffer in the local
// heap. A larger strip (many writers put a whole picture in one) is decoded
// into global memory and paged out through a file strip of fewer rows.
#define MAX_STRIP 32000

// After a failure before any row was read: the blank default picture.
static int LoadFailed() {
  AllocImg(defaultWid, defaultHgt, 1, 1, 1);
  ResetPaintWindow();
  imageFlag = 0;
  return 0;
}

// The bytes of one strip. The strip bitmap of a black-and-white image is
// monochrome whatever the display, so this is what it holds.
static DWORD StripSize() { return ts.rowsPerStrip * ts.samplesPerPixel * ts.rowSize; }

// Whether a bitmap of a few strips can be made (it is deleted at once).
static int StripsFit() {
  DWORD h = 20000 / StripSize();
  if (h < 1) h = 1;
  for (;;) {
    GdiObject<HBITMAP> probe(CreateBitmap((int)ts.width, (int)(h * ts.rowsPerStrip), 1, 1, NULL));
    if (probe) return 1;
    if (h == 1) return 0;
    h = h > 2 ? h / 3 : 1;
  }
}

// The strips into the picture, each decoded into strip and paged out
// pieceRows rows at a time; 0 when one cannot be read or decoded.
static int ReadStrips(BYTE* strip, int pieceRows) {
  int spread = fileByteWid - (int)ts.rowSize;
  for (DWORD k = 0; k < ts.stripsPerPlane; k++) {
    int top = (int)(k * ts.rowsPerStrip);
    if (top >= imageHgt) break;  // a picture of reduced height
    if (READTIFFSTRIP(&ts, strip, k, 0, spread)) return 0;
    int rows = (int)ts.rowsPerStrip;
    if (rows > imageHgt - top) rows = imageHgt - top;
    for (int r = 0; r < rows; r += pieceRows) {
      int n = rows - r < pieceRows ? rows - r : pieceRows;
      SetBitmapBits(fileBitmap, (DWORD)imagePlanes * n * fileByteWid,
                    strip + (DWORD)r * imagePlanes * fileByteWid);
      PageOut(0, top + r, imageWid, n, fileDC, 0, 0);
    }
  }
  return 1;
}

// A strip too large for the file strip: decoded into a global block, paged
// out through a file strip of as many rows as fit.
static int ReadLargeStrips() {
  int pieceRows = (int)(MAX_STRIP / ts.rowSize);
  if (pieceRows > (int)ts.rowsPerStrip) pieceRows = (int)ts.rowsPerStrip;
  if (pieceRows < 1) return -1;
  FileStrip strip((int)ts.width, pieceRows, ts.samplesPerPixel, ts.bitsPerSample);
  if (!strip) return -1;
  GlobalBlock block(GMEM_MOVEABLE, (DWORD)ts.rowsPerStrip * imagePlanes * fileByteWid);
  if (!block) return -1;
  return ReadStrips(block.bytes(), pieceRows);
}

// The strips into the picture through a file strip of a strip's rows: 1;
// 0 when one cannot be read or decoded, -1 when memory is short.
static int ReadSmallStrips() {
  FileStrip strip((int)ts.width, (int)ts.rowsPerStrip, ts.samplesPerPixel, ts.bitsPerSample);
  if (!strip || !StripsFit()) return -1;
  return ReadStrips((BYTE*)fileBuff, (int)ts.rowsPerStrip);
}

// Whether this reader's refusal of a file (its header result) is for
// something that libtiff reads: a compression it knows, tiles, more than
// one bit a pixel, another orientation, or a page of a document.
int TiffForLibtiff(int result, const TIFFPROBE* probe) {
  if (result == TIFF_OK)
    return ts.samplesPerPixel != 1 || ts.bitsPerSample != 1 || probe->orientation != 1;
  if (result == TIFF_UNSUPPORTED) return probe->codec;
  // A page of a document is no reduced image.
  const TIFFTAG& subfile = ts.tags[TT_NEWSUBFILE];
  return result == TIFF_INVALID && subfile.tag && subfile.value && !(subfile.value & 1);
}

// Which reader opens the file named, and which page: 0 this one, 1
// libtiff's, -1 none (the question of the page was cancelled).
static int ChooseReader(HWND hwnd, int* page) {
  *page = 0;
  TIFFPROBE probe;
  if (!TiffProbe(namePtr, &probe)) return 0;  // this reader says what is wrong
  int result;
  {
    TiffReading file(namePtr);
    if (!file.opened()) return 0;
    result = file.ReadHeader();
  }
  if (probe.pages > 1) {
    *page = AskTiffPage(hwnd, namePtr, probe.pages);
    if (*page < 0) return -1;
    if (*page > 0) return 1;
  }
  return TiffForLibtiff(result, &probe);
}

int LoadTiff(HWND hwnd) {
  loadCancelled = 0;
  int page;
  int reader = ChooseReader(hwnd, &page);
  if (reader < 0) {
    loadCancelled = 1;
    return 0;
  }
  if (reader > 0) {
    RowSource* source = OpenTiffSource(namePtr, page);
    if (!source) return LoadFailed();
    return LoadRows(hwnd, source, namePtr);
  }
  WaitCursor wait;
  int ok;
  {
    TiffReading file(namePtr);
    if (!file.opened()) {
      SimpleMessage(IDS_CANTOPEN, namePtr, MB_ICONHAND);
      return LoadFailed();
    }
    int header = file.ReadHeader();
    if (header) {
      TiffHeaderMessage(header, namePtr);
      return LoadFailed();
    }
    // From here the header's tables go before the blank picture is made.
    if (ts.samplesPerPixel != 1 || ts.bitsPerSample != 1) {
      file.End();
      LimnarOkError(IDS_BLACKWHITEONLY, MB_ICONEXCLAMATION);
      return LoadFailed();
    }
    if (!AllocImg((int)ts.width, (int)ts.length, 1, 1, 0)) {
      file.End();
      SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
      return LoadFailed();
    }
    rgbColor = bwColor;
    InvalidateRect(limnarWnd[COLORWND], NULL, TRUE);
    ok = StripSize() > MAX_STRIP ? ReadLargeStrips() : ReadSmallStrips();
  }
  if (ok < 0) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return LoadFailed();
  }
  imageFlag = 0;
  if (!ok) {
    SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
    ClearImg();
    return 0;
  }
  CurrentDir(filePath, sizeof filePath);
  return 1;
}
