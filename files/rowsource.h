// Pictures of other programs' formats (PNG, netpbm, TIFF files the own
// reader does not take, bitmap files of more than one bit) read row by row:
// each reader is a RowSource, and one loader (LOADROWS) puts what any of
// them gives into the band store, converting a picture that is not black
// and white on the way (CVTBW). Nothing holds the whole picture: a reader
// keeps a row or a strip, the conversion a row and its errors, and the few
// readers that must see the whole file before the first row (interlaced
// PNG, a turned TIFF) keep it in a RowStore, whose blocks KLVLIB pages to
// its swap files like the picture's own bands.
#pragma once

#include <new>

#include "limnar.h"

// What a reader gives.
enum RowFormat {
  ROWS_BITS,  // packed bits, leftmost pixel in the top bit, 1 = white
  ROWS_GREY,  // one byte a pixel, 0 black to 255 white
};

// A picture file read top to bottom. The geometry is known once the reader
// is made (its Open function); Start may be called again to read the rows
// once more (the conversion looks at the picture before it converts it).
class RowSource {
 public:
  virtual ~RowSource() = default;
  RowSource(const RowSource&) = delete;
  RowSource& operator=(const RowSource&) = delete;

  int width = 0, height = 0;
  RowFormat format = ROWS_BITS;
  // The rows come from the bottom of the picture up (a bitmap file, a TIFF
  // stored from the bottom): the loader puts them in their places.
  int bottomUp = 0;

  // To the top row: 1, or 0 when the file cannot be read (again).
  virtual int Start() = 0;
  // The next row into dest (RowBytes() bytes): 1, or 0 when the file's
  // data is broken or cannot be read.
  virtual int Next(BYTE* dest) = 0;

  DWORD RowBytes() const { return format == ROWS_BITS ? ((DWORD)width + 7) / 8 : (DWORD)width; }

 protected:
  RowSource() = default;
};

// Rows kept for a reader in blocks of the virtual-memory library, paged to
// its swap files when memory is short.
class RowStore {
 public:
  RowStore() = default;
  ~RowStore() { Free(); }
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  // Room for rows of rowBytes each, filled with fill (a block is made when
  // its rows are first asked for). 1, or 0 when the library could never
  // hold them.
  int Make(DWORD rowBytes, int rows, BYTE fill);
  void Free();
  // Row y to or from buf: 1, or 0 when its block cannot be had.
  int Get(int y, BYTE* buf);
  int Put(int y, const BYTE* buf);
  // Rows first to first + n - 1 of the block that holds first, locked: a
  // pointer to row first (rows follow each other), and the rows the block
  // holds from there in *n. Null when the block cannot be had. Unlock with
  // EndRows.
  BYTE* Rows(int first, int* n, int dirty);
  void EndRows(int first);

  DWORD rowBytes() const { return rowBytes_; }
  int rows() const { return rows_; }

 private:
  VHANDLE Block(int b);
  VHANDLE* blocks_ = nullptr;
  int nBlocks_ = 0;
  int perBlock_ = 0;
  int rows_ = 0;
  DWORD rowBytes_ = 0;
  BYTE fill_ = 0;
};

// --- The readers (each opens the file named; null with the message shown
// when the file cannot be taken) ------------------------------------------------

RowSource* OpenPngSource(LPCSTR name);
RowSource* OpenPnmSource(LPCSTR name);
// Page page (0 the first) of a TIFF file through libtiff.
RowSource* OpenTiffSource(LPCSTR name, int page);
// A bitmap file of more than one bit a pixel (BitmapFileOpen found it).
RowSource* OpenBitmapSource(LPCSTR name);

// --- Grey from the samples of other formats --------------------------------------

// The brightness of a colour, as the system's own black-and-white surfaces
// take it.
inline int GreyOf(int r, int g, int b) { return (30 * r + 59 * g + 11 * b) / 100; }
// A grey over white through its alpha (0 clear, 255 opaque).
inline int OverWhite(int grey, int alpha) {
  return (grey * alpha + 255 * (255 - alpha) + 127) / 255;
}
// The bits of a row in the other order: pixel x goes to width - 1 - x.
void MirrorBits(BYTE* row, int width);
void MirrorBytes(BYTE* row, int width);

// The sizes of a PNG and a netpbm file from their headers, without a
// message: 1, or 0 when they cannot be had.
int PngFileSize(LPCSTR name, int* width, int* height);
int PnmFileSize(LPCSTR name, int* width, int* height);

// --- The writers' rows from the picture ------------------------------------------

// The rows of a rectangle of the picture, through the file strip (one row,
// one plane of one bit).
class PictureBits : public BitRows {
 public:
  PictureBits(int left, int top, int width) : left_(left), top_(top), width_(width) {}
  BYTE* Row(int y) override {
    if (!PageIn(fileDC, 0, 0, width_, 1, left_, top_ + y, SRCCOPY) ||
        !GetBitmapBits(fileBitmap, fileByteWid, fileBuff))
      return nullptr;
    return (BYTE*)fileBuff;
  }

 private:
  int left_, top_, width_;
};

// A reader of kind S opened on a file (S's Open takes the arguments): NULL
// when it cannot be, with the message shown.
template <class S, class... Args>
RowSource* OpenSource(Args... args) {
  S* src = new (std::nothrow) S;
  if (!src) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return NULL;
  }
  if (!src->Open(args...)) {
    delete src;
    return NULL;
  }
  return src;
}

// The size a file of kind S says in its header (S's Header): 1, or 0 when
// it cannot be read.
template <class S>
int SourceSize(LPCSTR name, int* width, int* height) {
  S src;
  if (!src.Header(name)) return 0;
  *width = src.width;
  *height = src.height;
  return 1;
}

// --- The loader ------------------------------------------------------------------

// How the rows of src become black and white (a CONVERT_ value or a CVT_
// method of cvtbw.h): CONVERT_NONE for a reader of bits; for greys the
// threshold at once when every pixel is black or white, else the user's
// answer to the question about name (CONVERT_CANCELLED for Cancel).
// CONVERT_FAILED when the rows cannot be read (message shown). grey holds a
// row of greys; the reader starts again at the top.
int ChooseConversion(HWND hwnd, RowSource* src, LPCSTR name, BYTE* grey);

// The picture from a reader (message shown, and the state a failed open
// leaves: see LoadRows in loadrows.cpp). 1 or 0. The reader is deleted.
int LoadRows(HWND hwnd, RowSource* source, LPCSTR name);
