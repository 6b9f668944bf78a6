// SVBITCLP: a cut-out as a Windows bitmap file (names ending in "BMP",
// "BM2" or "BM4"). On this system that is the device-independent file that
// current programs read, as the picture's own bitmap files are: "BM", the
// 40-byte information header, one bit per pixel with a black-and-white
// colour table, rows from the bottom up padded to 32 bits. Systems before
// version 3 get the older 16-byte layout.
#include "limnar.h"

#define OLD_HEADER 16

static void Put16(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}

static void FetchRow(HDC hdc, int width, int y) {
  BitBlt(fileDC, 0, 0, width, 1, hdc, 0, y, SRCCOPY);
  GetBitmapBits(fileBitmap, (LONG)fileByteWid * filePlanes, fileBuff);
}

static int HeaderFailed() {
  SimpleMessage(IDS_CANTSAVEHEADER, clipName, MB_ICONEXCLAMATION);
  return 1;
}

int SaveBitmapClip(HDC hdc, const BITMAP* bm, int width, int height, int kind, LNSTREAM* stream) {
  if (LOBYTE(LOWORD(GetVersion())) < 3)
    return SaveBitmap1Clip(hdc, bm, width, height, kind, stream);
  DWORD stride = (((DWORD)width + 31) / 32) * 4;
  BYTE h[BITMAP_HEADER_BYTES];
  BuildBitmapHeader(h, width, height, stride);
  if (LnWrite(stream, h, sizeof h) != sizeof h || LnStreamFlush(stream)) return HeaderFailed();

  // The padding after the last pixel is 0.
  DWORD used = ((DWORD)width + 7) / 8;
  DWORD have = min((DWORD)fileByteWid, used);
  BYTE lastMask = (BYTE)(width % 8 ? 0xFF << (8 - width % 8) : 0xFF);
  BYTE pad[4] = {0, 0, 0, 0};
  for (int y = height - 1; y >= 0; y--) {
    FetchRow(hdc, width, y);
    BYTE* row = (BYTE*)fileBuff;
    row[have - 1] &= lastMask;
    if (LnWrite(stream, row, have) != have) return 1;
    for (DWORD n = stride - have; n > 0; n -= min(n, (DWORD)4))
      if (LnWrite(stream, pad, min(n, (DWORD)4)) != min(n, (DWORD)4)) return 1;
  }
  return 0;
}

int SaveBitmap1Clip(HDC hdc, const BITMAP* bm, int width, int height, int kind, LNSTREAM* stream) {
  (void)bm;
  (void)kind;
  BYTE h[OLD_HEADER];
  memset(h, 0, sizeof h);
  h[0] = 2;
  h[1] = 0x80;
  Put16(h + 4, (DWORD)width);
  Put16(h + 6, (DWORD)height);
  Put16(h + 8, (DWORD)fileByteWid);
  h[10] = (BYTE)imagePlanes;
  h[11] = (BYTE)imagePixels;
  if (LnWrite(stream, h, sizeof h) != sizeof h || LnStreamFlush(stream)) return HeaderFailed();
  // The rows from the top, as the bitmap's bits give them.
  DWORD bytes = (DWORD)fileByteWid * filePlanes;
  for (int y = 0; y < height; y++) {
    FetchRow(hdc, width, y);
    if (LnWrite(stream, fileBuff, bytes) != bytes) return 1;
  }
  return 0;
}
