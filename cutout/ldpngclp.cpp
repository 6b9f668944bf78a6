// LDPNGCLP: PNG and netpbm cut-out files, read through the picture files'
// readers into a new cut-out or straight into the picture store. A file of
// greys or colours becomes black and white as the picture loaders' question
// says; Cancel pastes nothing. The rows move one at a time through the file
// strip.
#include <memory>

#include "files/cvtbw.h"
#include "files/rowsource.h"

// The reader of clipName's kind (message shown when there is none).
static std::unique_ptr<RowSource> OpenClipSource() {
  return std::unique_ptr<RowSource>(wFileType == KIND_PNG ? OpenPngSource(clipName)
                                                          : OpenPnmSource(clipName));
}

// The question, with its row of greys: a CONVERT_ value or a method.
static int Conversion(HWND hwnd, RowSource* src) {
  GlobalBlock grey(GMEM_MOVEABLE, src->format == ROWS_GREY ? (DWORD)src->width : 1);
  if (!grey) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return CONVERT_FAILED;
  }
  return ChooseConversion(hwnd, src, clipName, grey.bytes());
}

int PngClipConversion(HWND hwnd) {
  std::unique_ptr<RowSource> src = OpenClipSource();
  return src ? Conversion(hwnd, src.get()) : CONVERT_FAILED;
}

// The rows of src, converted by method (CONVERT_NONE: bits as they are), to
// the sink. 1, or 0 with the message shown.
static int ReadRows(const CLIPSINK* sink, RowSource* src, int method) {
  if (src->width > 0x7FFF || src->height > 0x7FFF) {
    LimnarOkError(IDS_NOIMAGEMEMORY, MB_ICONEXCLAMATION);  // no cut-out can be that large
    return 0;
  }
  pickWid = src->width;
  pickHgt = src->height;
  GlobalBlock grey(GMEM_MOVEABLE, method >= 0 ? (DWORD)src->width : 1);
  Converter conv;
  if (!grey || (method >= 0 && !conv.Begin(method, src->width)) ||
      !AllocTemp(src->width, 1, 1, 1)) {
    FreeTemp();
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  if (!MakeClipTarget(sink)) {
    FreeTemp();
    return 0;
  }
  int ok = 1;
  {
    WaitCursor wait;
    BYTE* line = (BYTE*)fileBuff;
    for (int k = 0; k < src->height; k++) {
      int y = src->bottomUp ? src->height - 1 - k : k;
      ok = src->Next(method >= 0 ? grey.bytes() : line);
      if (!ok) {
        SimpleMessage(IDS_BADIMAGEDATA, clipName, MB_ICONEXCLAMATION);
        break;
      }
      if (method >= 0) conv.Row(grey.bytes(), y, line);
      SetBitmapBits(fileBitmap, (DWORD)fileByteWid, fileBuff);
      // Below the picture the rest need not be read (from the top down).
      if (!ClipRows(sink, y, 1) && !src->bottomUp) break;
    }
  }
  return EndClipRead(sink, ok);
}

// The file to the sink; method CONVERT_FAILED: not asked yet.
static int ReadPng(HWND hwnd, const CLIPSINK* sink, int method) {
  std::unique_ptr<RowSource> src = OpenClipSource();
  if (!src) return 0;
  // Bits want no method; greys one, asked for now when the file was not
  // asked about before (or was bits then).
  if (src->format != ROWS_GREY)
    method = CONVERT_NONE;
  else if (method < 0)
    method = Conversion(hwnd, src.get());
  if (method == CONVERT_CANCELLED || method == CONVERT_FAILED) return 0;
  return ReadRows(sink, src.get(), method);
}

int LoadPngClip(HWND hwnd) {
  CLIPSINK sink = {0, 0, 0, 0, 0};
  return ReadPng(hwnd, &sink, CONVERT_FAILED);
}

int ZLoadPngClip(HWND hwnd, int x, int y, int skipX, int skipY, int method) {
  CLIPSINK sink = {1, x, y, max(0, skipX), max(0, skipY)};
  return ReadPng(hwnd, &sink, method);
}
