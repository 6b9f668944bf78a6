// SAVEBIT: Windows bitmap files. The picture is written as the standard
// device-independent file that current programs read: "BM", a 40-byte
// information header, one bit per pixel, a black-and-white colour table
// and the rows from the bottom up, each padded to 32 bits. The readers take
// such files (uncompressed, one bit per pixel for pictures) and the older
// 16-byte layout: kind 2, the bitmap record, then the rows from the top.
#include "rowsource.h"

#define BMP_FILEHEADER 14
#define BMP_INFOHEADER 40
#define BMP_CORE 12
#define BMP_SHORTINFO 16  // width, height, planes and bits alone
#define BMP_COLORS 8      // two RGBQUAD entries
#define OLD_HEADER 16
static_assert(BITMAP_HEADER_BYTES == BMP_FILEHEADER + BMP_INFOHEADER + BMP_COLORS);

static WORD Get16(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }
static DWORD Get32(const BYTE* p) {
  return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}
static void Put16(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
static void Put32(BYTE* p, DWORD v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

static int ReadAt(HFILE hFile, DWORD pos, void* dest, DWORD n) {
  return _llseek(hFile, (LONG)pos, 0) == (LONG)pos && _hread(hFile, dest, n) == n;
}

// --- Reading -------------------------------------------------------------------------

// The older layout: kind 2, type 0, a bits pointer of 0.
static int OldHeader(BMFILE* bm, const BYTE* h) {
  if (h[0] != 2 || Get16(h + 2) || Get32(h + 12)) return 0;
  bm->dib = 0;
  bm->width = Get16(h + 4);
  bm->height = Get16(h + 6);
  bm->planes = h[10];
  bm->bits = h[11];
  bm->rowBytes = (DWORD)Get16(h + 8) * bm->planes;
  bm->dataOffset = OLD_HEADER;
  bm->bottomUp = 0;
  bm->invert = 0;
  return 1;
}

static int Brightness(const BYTE* bgr) { return 11 * bgr[0] + 59 * bgr[1] + 30 * bgr[2]; }

// A device-independent file: its geometry, where the rows are, and which
// colour its bits stand for.
static int DibHeader(BMFILE* bm, const BYTE* fh) {
  BYTE info[BMP_INFOHEADER];
  if (!ReadAt(bm->hFile, BMP_FILEHEADER, info, 4)) return 0;
  DWORD size = Get32(info);
  LONG width, height;
  DWORD compression = 0;
  int entry;  // bytes of a colour table entry
  if (size == BMP_CORE) {
    if (!ReadAt(bm->hFile, BMP_FILEHEADER, info, BMP_CORE)) return 0;
    width = Get16(info + 4);
    height = (short)Get16(info + 6);
    bm->planes = Get16(info + 8);
    bm->bits = Get16(info + 10);
    entry = 3;
  } else if (size >= BMP_SHORTINFO && size <= 4096) {
    // The information header, its longer later forms and the shorter start
    // of it that some writers give: the fields it leaves out are 0.
    memset(info, 0, sizeof info);
    if (!ReadAt(bm->hFile, BMP_FILEHEADER, info, size < BMP_INFOHEADER ? size : BMP_INFOHEADER))
      return 0;
    width = (LONG)Get32(info + 4);
    height = (LONG)Get32(info + 8);
    bm->planes = Get16(info + 12);
    bm->bits = Get16(info + 14);
    compression = Get32(info + 16);
    entry = 4;
  } else {
    return 0;
  }
  if (width <= 0 || width > 0xFFFF || height == 0 || height < -0xFFFF || height > 0xFFFF ||
      bm->planes != 1 || !bm->bits || bm->bits > 32)
    return 0;
  // Only uncompressed rows of one bit are read. A picture of more bits is
  // taken for what it is, whatever its compression (newer writers give
  // colour pictures bit fields), so that it is refused for its colours.
  if (bm->bits == 1 && compression != 0) return 0;
  bm->dib = 1;
  bm->width = (int)width;
  bm->bottomUp = height > 0;
  bm->height = (int)(height > 0 ? height : -height);
  bm->rowBytes = (((DWORD)bm->width * bm->bits + 31) / 32) * 4;
  bm->dataOffset = Get32(fh + 10);
  bm->invert = 0;
  if (bm->bits == 1) {
    BYTE colors[8];
    if (!ReadAt(bm->hFile, BMP_FILEHEADER + size, colors, (DWORD)(2 * entry))) return 0;
    bm->invert = Brightness(colors) > Brightness(colors + entry);
  }
  return 1;
}

int BitmapFileOpen(BMFILE* bm, LPCSTR name) {
  OFSTRUCT of;
  bm->hFile = HFILE_ERROR;
  if (OpenFile(name, &of, OF_EXIST) == HFILE_ERROR) return 0;
  DosFile file(OpenFile(name, &of, OF_READ));
  if (!file) return 0;
  bm->hFile = file;
  BYTE h[OLD_HEADER];
  int ok = ReadAt(bm->hFile, 0, h, OLD_HEADER);
  if (ok) ok = h[0] == 'B' && h[1] == 'M' ? DibHeader(bm, h) : OldHeader(bm, h);
  if (!ok) {
    bm->hFile = HFILE_ERROR;  // closed with file
    return -1;
  }
  file.Release();  // the open file's from now on
  return 1;
}

int BitmapFileRow(BMFILE* bm, int y, BYTE* dest) {
  if (y < 0 || y >= bm->height) return 0;
  DWORD row = (DWORD)(bm->bottomUp ? bm->height - 1 - y : y);
  uint64_t pos = bm->dataOffset + (uint64_t)row * bm->rowBytes;
  if (pos > 0x7FFFFFFF || !ReadAt(bm->hFile, (DWORD)pos, dest, bm->rowBytes)) return 0;
  if (bm->invert)
    for (DWORD i = 0; i < bm->rowBytes; i++) dest[i] = (BYTE)~dest[i];
  return 1;
}

void BitmapFileClose(BMFILE* bm) {
  if (bm->hFile != HFILE_ERROR) _lclose(bm->hFile);
  bm->hFile = HFILE_ERROR;
}

// The file's header described as the 16-byte layout, into BitmapHeader.
static int HeaderInfo(LPCSTR name, int whole) {
  BitmapFile file(name);
  const BMFILE& bm = file.bm;
  if (!file.opened) {
    SimpleMessage(IDS_CANTOPEN, name, MB_ICONEXCLAMATION);
    return 0;
  }
  if (file.opened < 0) {
    // Too short for a header is another matter than a header of another kind.
    OFSTRUCT of;
    DosFile again(OpenFile(name, &of, OF_READ));
    BYTE h[OLD_HEADER];
    int got = again ? (int)_lread(again, h, OLD_HEADER) : 0;
    again.Close();
    if (got != OLD_HEADER) SimpleMessage(IDS_CANTREADHEADER, name, MB_ICONEXCLAMATION);
    return 0;
  }
  if (whole) {
    BitmapHeader.kind = 2;
    BitmapHeader.flags = 0x80;
    BitmapHeader.type = 0;
    BitmapHeader.widthBytes = (WORD)(bm.rowBytes / (bm.planes ? bm.planes : 1));
    BitmapHeader.bits = 0;
  }
  BitmapHeader.width = (WORD)bm.width;
  BitmapHeader.height = (WORD)bm.height;
  BitmapHeader.planes = (BYTE)bm.planes;
  BitmapHeader.bitsPixel = (BYTE)bm.bits;
  return 1;
}

int GetBitmapFileInfo(HWND hwnd, LPCSTR name) {
  (void)hwnd;
  return HeaderInfo(name, 0);
}

int GetBitmapInfo(HWND hDlg) {
  // A buffer of its own: the picture's name must not change by looking.
  char name[PATHLEN];
  if (!GetDlgItemText(hDlg, IDC_FILENAME, name, sizeof name) || !name[0]) return 0;
  return HeaderInfo(name, 1);
}

// --- Loading -------------------------------------------------------------------------

static int LoadFailed() {
  AllocImg(defaultWid, defaultHgt, 1, 1, 1);
  ResetPaintWindow();
  imageFlag = 0;
  return 0;
}

// The rows of the file into the picture, through a row of the file's size
// and the strip: 1; 0 when the memory for those cannot be had, -1 when a
// row cannot be read.
static int ReadBitmapRows(BMFILE* bm) {
  // The row as the file has it, then as the strip bitmap takes it.
  GlobalBlock row(GMEM_MOVEABLE, bm->rowBytes);
  FileStrip strip(bm->width, 1, 1, 1);
  if (!row || !strip) return 0;
  WaitCursor wait;
  DWORD take = (DWORD)fileByteWid < bm->rowBytes ? (DWORD)fileByteWid : bm->rowBytes;
  for (int y = 0; y < imageHgt; y++) {
    if (!BitmapFileRow(bm, y, row.bytes())) return -1;
    memcpy(fileBuff, row.bytes(), take);
    SetBitmapBits(fileBitmap, (DWORD)imageByteWid * imagePlanes, fileBuff);
    PageOut(0, y, imageWid, 1, fileDC, 0, 0);
  }
  return 1;
}

// The rows of a black-and-white file into the picture: 1; 0 with the
// message shown (the picture as the failure leaves it).
static int LoadBitmapRows(BMFILE* bm) {
  if (bm->planes != 1 || bm->bits != 1) {
    LimnarOkError(IDS_BLACKWHITEONLY, MB_ICONEXCLAMATION);
    return LoadFailed();
  }
  if (bm->rowBytes < ((DWORD)bm->width + 7) / 8) {  // rows shorter than the width
    SimpleMessage(IDS_BADHEADER, namePtr, MB_ICONEXCLAMATION);
    return 0;
  }
  if (!AllocImg(bm->width, bm->height, 1, 1, 0)) {
    SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
    return LoadFailed();
  }
  rgbColor = bwColor;
  InvalidateRect(limnarWnd[COLORWND], NULL, TRUE);
  int ok = ReadBitmapRows(bm);
  if (!ok) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return LoadFailed();
  }
  imageFlag = 0;
  if (ok < 0) {
    SimpleMessage(IDS_BADIMAGEDATA, namePtr, MB_ICONEXCLAMATION);
    ClearImg();
    return 0;
  }
  CurrentDir(filePath, sizeof filePath);
  return 1;
}

int LoadBitmapFile(HWND hwnd) {
  loadCancelled = 0;
  {
    BitmapFile file(namePtr);
    BMFILE* bm = &file.bm;
    if (!file.opened) {
      SimpleMessage(IDS_CANTOPEN, namePtr, MB_ICONHAND);
      return 0;
    }
    if (file.opened < 0) {
      SimpleMessage(IDS_BADHEADER, namePtr, MB_ICONEXCLAMATION);
      return 0;
    }
    // A device-independent file of more bits is converted.
    if (!bm->dib || bm->planes != 1 || bm->bits == 1) return LoadBitmapRows(bm);
  }
  return LoadRows(hwnd, OpenBitmapSource(namePtr), namePtr);
}

// --- Saving --------------------------------------------------------------------------

// Pixels per metre of a resolution in dots per inch.
static DWORD PerMetre(int dpi) { return dpi > 0 ? (DWORD)((dpi * 10000L + 127) / 254) : 0; }

void BuildBitmapHeader(BYTE* h, int width, int height, DWORD stride) {
  DWORD image = stride * (DWORD)height;
  DWORD offBits = BMP_FILEHEADER + BMP_INFOHEADER + BMP_COLORS;
  memset(h, 0, offBits);
  h[0] = 'B';
  h[1] = 'M';
  Put32(h + 2, offBits + image);
  Put32(h + 10, offBits);
  BYTE* info = h + BMP_FILEHEADER;
  Put32(info, BMP_INFOHEADER);
  Put32(info + 4, (DWORD)width);
  Put32(info + 8, (DWORD)height);  // positive: the bottom row first
  Put16(info + 12, 1);
  Put16(info + 14, 1);
  Put32(info + 20, image);
  Put32(info + 24, PerMetre(nHorizRes));
  Put32(info + 28, PerMetre(nVertRes));
  Put32(info + 32, 2);
  Put32(info + 36, 2);
  // Colour 0 black, colour 1 white, as the picture's bits.
  BYTE* colors = info + BMP_INFOHEADER;
  colors[4] = colors[5] = colors[6] = 0xFF;
}

// The rows from the bottom up. 1; 0 when a row could not be written
// (message shown); -1 when it could not be taken from the picture.
static int WriteRows(LNSTREAM* stream, int left, int top, int width, int height, DWORD stride,
                     BYTE* row) {
  DWORD have = (DWORD)fileByteWid < stride ? (DWORD)fileByteWid : stride;
  BYTE lastMask = (BYTE)(width % 8 ? 0xFF << (8 - width % 8) : 0xFF);
  DWORD used = ((DWORD)width + 7) / 8;
  for (int y = height - 1; y >= 0; y--) {
    if (!PageIn(fileDC, 0, 0, width, 1, left, top + y, SRCCOPY)) return -1;
    if (!GetBitmapBits(fileBitmap, fileByteWid, fileBuff)) return -1;
    memset(row, 0, stride);
    memcpy(row, fileBuff, have);
    // The bits past the picture's right edge are padding.
    row[used - 1] &= lastMask;
    if (used < stride) memset(row + used, 0, stride - used);
    if (LnWrite(stream, row, stride) != stride) {
      SimpleMessage(IDS_DISKFULL, fileName, MB_ICONEXCLAMATION);
      return 0;
    }
  }
  return 1;
}

// The file written through the strip, a row of the file's size and the
// temporary file; 0 (message shown, the target as it was) when it failed.
static int WriteBitmap(int left, int top, int width, int height) {
  FileStrip strip(width, 1, 1, 1);
  if (!strip) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  DWORD stride = (((DWORD)width + 31) / 32) * 4;
  GlobalBlock row(GMEM_MOVEABLE, stride);
  if (!row) {
    strip.Free();
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  SafeFile save(fileName);
  if (save.handle() == HFILE_ERROR) {
    SimpleMessage(IDS_CANTCREATE, fileName, MB_ICONEXCLAMATION);
    return 0;
  }
  FileStream stream(save.handle(), "wb", true);
  BYTE h[BITMAP_HEADER_BYTES];
  BuildBitmapHeader(h, width, height, stride);
  int ok = LnWrite(stream, h, sizeof h) == sizeof h && !LnStreamFlush(stream);
  if (!ok) {
    SimpleMessage(IDS_CANTSAVEHEADER, fileName, MB_ICONEXCLAMATION);
  } else {
    WaitCursor wait;
    ok = WriteRows(stream, left, top, width, height, stride, row.bytes());
  }
  row.Free();
  strip.Free();
  return SafeFinishStream(save, stream, ok);
}

int SaveBitmapFile(HWND hwnd, int left, int top, int width, int height, int bytesPerRow) {
  (void)hwnd;
  (void)bytesPerRow;  // a device-independent row is as long as its width needs
  if (!WriteBitmap(left, top, width, height)) return 0;
  return SavedAs();
}
