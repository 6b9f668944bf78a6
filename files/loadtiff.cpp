// LOADTIFF: opening a TIFF file as the picture, one strip at a time.
#include "limnar.h"

// Strips larger than this are refused: the strip passes through the file
// strip's buffer in the local heap.
#define MAX_STRIP 32000

// After a failure before any row was read: the blank default picture.
static int LoadFailed() {
  AllocImg(defaultWid, defaultHgt, 1, 1, 1);
  ResetPaintWindow();
  imageFlag = 0;
  return 0;
}

static void CloseTiff(int headerRead) {
  if (headerRead) ENDTIFFREAD(&ts);
  _lclose(ts.hFile);
  ts.hFile = HFILE_ERROR;
}

// The bytes of one strip. The strip bitmap of a black-and-white image is
// monochrome whatever the display, so this is what it holds.
static DWORD StripSize() { return ts.rowsPerStrip * ts.samplesPerPixel * ts.rowSize; }

// Whether a bitmap of a few strips can be made (it is deleted at once).
static int StripsFit() {
  DWORD h = 20000 / StripSize();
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

// The strips into the picture; 0 when one cannot be read or decoded.
static int ReadStrips() {
  int spread = fileByteWid - (int)ts.rowSize;
  for (DWORD k = 0; k < ts.stripsPerPlane; k++) {
    int top = (int)(k * ts.rowsPerStrip);
    if (top >= imageHgt) break;  // a picture of reduced height
    if (READTIFFSTRIP(&ts, (BYTE*)fileBuff, k, 0, spread)) return 0;
    SetBitmapBits(fileBitmap, (DWORD)imagePlanes * ts.rowsPerStrip * imageByteWid, fileBuff);
    int rows = (int)ts.rowsPerStrip;
    if (rows > imageHgt - top) rows = imageHgt - top;
    PageOut(0, top, imageWid, rows, fileDC, 0, 0);
  }
  return 1;
}

int LoadTiff(HWND hwnd) {
  (void)hwnd;
  WaitCursor wait;
  OFSTRUCT of;
  ts.hFile = OpenFile(namePtr, &of, OF_READ);
  if (ts.hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTOPEN, namePtr, MB_ICONHAND);
    return LoadFailed();
  }
  if (READTIFFHEADER(&ts)) {
    CloseTiff(0);
    SimpleMessage(IDS_CANTREADHEADER, namePtr, MB_ICONHAND);
    return LoadFailed();
  }
  if (ts.samplesPerPixel != 1 || ts.bitsPerSample != 1) {
    CloseTiff(1);
    LimnarOkError(IDS_BLACKWHITEONLY, MB_ICONEXCLAMATION);
    return LoadFailed();
  }
  if (!AllocImg((int)ts.width, (int)ts.length, 1, 1, 0)) {
    CloseTiff(1);
    SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
    return LoadFailed();
  }
  rgbColor = bwColor;
  InvalidateRect(limnarWnd[COLORWND], NULL, TRUE);
  if (StripSize() > MAX_STRIP ||
      !AllocTemp((int)ts.width, (int)ts.rowsPerStrip, ts.samplesPerPixel, ts.bitsPerSample) ||
      !StripsFit()) {
    FreeTemp();
    CloseTiff(1);
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return LoadFailed();
  }

  int ok = ReadStrips();
  FreeTemp();
  CloseTiff(1);
  imageFlag = 0;
  if (!ok) {
    SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
    ClearImg();
    return 0;
  }
  if (!DosGetCwd(filePath, sizeof filePath)) filePath[0] = 0;
  return 1;
}
