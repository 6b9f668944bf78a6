// SAVETIFF: writing the picture, or a rectangle of it, as a TIFF file of
// one row per strip: bilevel pictures PackBits-compressed or uncompressed,
// pictures of more planes or bits with the display's palette.
#include "limnar.h"

// The display's colour of a palette index; 0 when it cannot be had.
static int DisplayColor(HDC hdc, int index, COLORREF* color) {
  WORD i = (WORD)index;
  return Escape(hdc, GETCOLORTABLE, sizeof i, (LPCSTR)&i, color) > 0;
}

// The palette of a picture of several planes or bits: the display's colours,
// grey when they all are.
static void TakeDisplayPalette(HWND hwnd) {
  WindowDC hdc(hwnd);
  ts.paletteSize = 0;
  ts.grey = 0;
  if (!hdc) return;
  int colors = GetDeviceCaps(hdc, NUMCOLORS);
  ts.paletteSize = colors > 0 ? (DWORD)colors : 0;
  ts.grey = 1;
  for (int i = 0; i < colors; i++) {
    COLORREF c;
    if (!DisplayColor(hdc, i, &c)) {
      ts.paletteSize = 0;
      ts.grey = 0;
      break;
    }
    if (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c)) {
      ts.grey = 0;
      break;
    }
  }
}

static void WriteDisplayPalette(HWND hwnd) {
  WindowDC hdc(hwnd);
  if (!hdc) return;
  for (DWORD i = 0; i < ts.paletteSize; i++) {
    COLORREF c;
    if (!DisplayColor(hdc, (int)i, &c)) break;
    WRITETIFFPALETTE(&ts, (WORD)(GetRValue(c) * 257), i, 0);
    WRITETIFFPALETTE(&ts, (WORD)(GetGValue(c) * 257), i, 1);
    WRITETIFFPALETTE(&ts, (WORD)(GetBValue(c) * 257), i, 2);
  }
}

// The rows of the rectangle, one strip each. 1; 0 when a strip could not
// be written (message shown); -1 when a row could not be taken from the
// picture.
static int WriteStrips(int left, int top, int height) {
  DWORD stride = (ts.rowSize + 1) & ~1u;
  for (int r = 0; r < height; r++) {
    if (!PageIn(fileDC, 0, 0, (int)ts.width, 1, left, top + r, SRCCOPY)) return -1;
    if (!GetBitmapBits(fileBitmap, (LONG)(stride * ts.samplesPerPixel), fileBuff)) return -1;
    for (DWORD p = 0; p < ts.planes; p++) {
      if (WRITETIFFSTRIP(&ts, (BYTE*)fileBuff + p * stride, (DWORD)r, p, 1)) {
        SimpleMessage(IDS_DISKFULL, fileName, MB_ICONEXCLAMATION);
        return 0;
      }
    }
  }
  return 1;
}

// The record's tables and coder from WRITETIFFHEADER to ENDTIFFWRITE,
// released when the writing stops on the way.
class TiffWriting {
 public:
  TiffWriting() = default;
  TiffWriting(const TiffWriting&) = delete;
  TiffWriting& operator=(const TiffWriting&) = delete;
  ~TiffWriting() {
    if (begun_) ENDTIFFWRITE(&ts);
  }
  int Begin() {  // 1 when the header is written
    begun_ = WRITETIFFHEADER(&ts) == TIFF_OK;
    return begun_;
  }
  int End() {  // 1 when the tables are written
    begun_ = 0;
    return ENDTIFFWRITE(&ts) == TIFF_OK;
  }

 private:
  int begun_ = 0;
};

// The file written and put in place; 0 (message shown, the target as it
// was) when something failed.
static int WriteTiff(HWND hwnd, int left, int top, int width, int height) {
  SafeFile save(fileName);
  if (save.handle() == HFILE_ERROR) {
    SimpleMessage(IDS_CANTOPEN, fileName, MB_ICONHAND);
    return 0;
  }
  ts.hFile = save.handle();  // the save's
  ts.width = (DWORD)width;
  ts.length = (DWORD)height;
  ts.bitsPerSample = (WORD)imagePixels;
  ts.samplesPerPixel = (WORD)imagePlanes;
  ts.rowsPerStrip = 1;
  ts.xRes = (WORD)nHorizRes;
  ts.yRes = (WORD)nVertRes;
  ts.compress = wFileType == 1;
  ts.separatePlanes = imagePlanes > 1;
  ts.paletteSize = 0;
  ts.grey = 0;
  if (imagePixels > 1 || imagePlanes > 1) TakeDisplayPalette(hwnd);

  FileStrip strip(width, 1, imagePlanes, imagePixels);
  if (!strip) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  TiffWriting writing;
  if (!writing.Begin()) {
    strip.Free();
    SimpleMessage(IDS_CANTSAVEHEADER, fileName, MB_ICONEXCLAMATION);
    return 0;
  }
  if (WriteStrips(left, top, height) <= 0) return 0;
  if ((imagePixels > 1 || imagePlanes > 1) && ts.paletteSize) WriteDisplayPalette(hwnd);
  if (!writing.End()) {
    strip.Free();
    SimpleMessage(IDS_CANTSAVEHEADER, fileName, MB_ICONEXCLAMATION);
    return 0;
  }
  strip.Free();
  if (!SafeCommit(save)) {
    // A disk that did not take the file is a write that failed.
    if (save.flushFailed())
      SimpleMessage(IDS_DISKFULL, fileName, MB_ICONEXCLAMATION);
    else
      SimpleMessage(IDS_CANTOPEN, fileName, MB_ICONHAND);
    return 0;
  }
  return 1;
}

int SaveTiff(HWND hwnd, int left, int top, int width, int height) {
  WaitCursor wait;
  int written = WriteTiff(hwnd, left, top, width, height);
  ts.hFile = HFILE_ERROR;  // closed by the save, or dropped with it
  if (!written) return 0;
  return SavedAs();
}
