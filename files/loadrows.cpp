// LOADROWS: a picture from any of the readers of other programs' formats,
// into the band store a strip of rows at a time. A picture whose pixels
// are not all black or white is converted on the way, as the user chooses.
#include <memory>

#include "cvtbw.h"
#include "rowsource.h"

int loadCancelled;

// After a failure that leaves no picture worth showing: the blank default
// picture, shown.
static int DefaultPicture() {
  AllocImg(defaultWid, defaultHgt, 1, 1, 1);
  ResetPaintWindow();
  imageFlag = 0;
  return 0;
}

// So many pixels at most are looked at before the question: a picture
// larger than that is asked about whatever its greys.
#define LOOK_PIXELS (64L * 1024 * 1024)

// Whether every pixel of a grey picture is black or white: 1 yes, 0 no (or
// too large to tell), -1 the rows cannot be read. The reader starts again
// at the top.
static int AllBlackOrWhite(RowSource* src, BYTE* row) {
  if ((uint64_t)src->width * (uint64_t)src->height > (uint64_t)LOOK_PIXELS) return 0;
  int result = 1;
  for (int y = 0; y < src->height && result == 1; y++) {
    if (!src->Next(row)) return -1;
    for (int x = 0; x < src->width; x++)
      if (row[x] != 0 && row[x] != 255) {
        result = 0;
        break;
      }
  }
  return src->Start() ? result : -1;
}

// The rows of the reader into the picture, through the file strip of
// stripRows rows; each row passes through conv when the rows are greys.
// 1, or 0 when a row could not be read.
static int PutRows(RowSource* src, Converter* conv, BYTE* grey, int stripRows) {
  int h = src->height;
  int filled = 0;  // rows of the strip waiting to be paged out
  for (int k = 0; k < h; k++) {
    int y = src->bottomUp ? h - 1 - k : k;
    int slot = src->bottomUp ? stripRows - 1 - filled : filled;
    BYTE* line = (BYTE*)fileBuff + (DWORD)slot * fileByteWid;
    if (conv) {
      if (!src->Next(grey)) return 0;
      conv->Row(grey, y, line);
    } else if (!src->Next(line)) {
      return 0;
    }
    // A picture of reduced height leaves out what lies below its rows.
    if (y >= imageHgt) continue;
    filled++;
    int last = src->bottomUp ? k == h - 1 : y == imageHgt - 1;
    if (filled < stripRows && !last) continue;
    SetBitmapBits(fileBitmap, (DWORD)stripRows * fileByteWid, fileBuff);
    int top = src->bottomUp ? y : y - filled + 1;
    PageOut(0, top, imageWid, filled, fileDC, 0, src->bottomUp ? stripRows - filled : 0);
    filled = 0;
    if (!src->bottomUp && last) break;
  }
  return 1;
}

int ChooseConversion(HWND hwnd, RowSource* src, LPCSTR name, BYTE* grey) {
  if (src->format != ROWS_GREY) return CONVERT_NONE;
  int bw;
  {
    WaitCursor wait;
    bw = AllBlackOrWhite(src, grey);
  }
  if (bw < 0) {
    SimpleMessage(IDS_BADIMAGEDATA, name, MB_ICONEXCLAMATION);
    return CONVERT_FAILED;
  }
  // Black and white in greys loses nothing by the threshold.
  if (bw) return CVT_THRESHOLD;
  int method = AskConversion(hwnd, name);
  return method < 0 ? CONVERT_CANCELLED : method;
}

int LoadRows(HWND hwnd, RowSource* source, LPCSTR name) {
  loadCancelled = 0;
  std::unique_ptr<RowSource> src(source);
  if (!src) return 0;  // the reader has said why; the picture is as it was

  // A row of greys, for the look before and the conversion.
  GlobalBlock grey(GMEM_MOVEABLE, src->format == ROWS_GREY ? (DWORD)src->width : 1);
  if (!grey) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  int method = ChooseConversion(hwnd, src.get(), name, grey.bytes());
  if (method == CONVERT_FAILED) return 0;
  if (method == CONVERT_CANCELLED) {
    loadCancelled = 1;
    return 0;
  }

  if (!AllocImg(src->width, src->height, 1, 1, 0)) {
    SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
    return DefaultPicture();
  }
  rgbColor = bwColor;
  InvalidateRect(limnarWnd[COLORWND], NULL, TRUE);

  int ok;
  {
    // As many rows a strip as fit in 16 KB.
    int stripRows = 16384 / imageByteWid;
    if (stripRows < 1) stripRows = 1;
    if (stripRows > imageHgt) stripRows = imageHgt;
    FileStrip strip(imageWid, stripRows, 1, 1);
    Converter conv;
    if (!strip || (method >= 0 && !conv.Begin(method, src->width))) {
      strip.Free();
      LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
      return DefaultPicture();
    }
    WaitCursor wait;
    ok = PutRows(src.get(), method >= 0 ? &conv : NULL, grey.bytes(), stripRows);
  }
  imageFlag = 0;
  if (!ok) {
    SimpleMessage(IDS_BADIMAGEDATA, name, MB_ICONEXCLAMATION);
    ClearImg();
    return 0;
  }
  CurrentDir(filePath, sizeof filePath);
  return 1;
}
