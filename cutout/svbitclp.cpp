// SVBITCLP: a cut-out as a Windows bitmap file (names ending in "BMP",
// "BM2" or "BM4"). On this system that is the device-independent file that
// current programs read, as the picture's own bitmap files are: "BM", the
// 40-byte information header, one bit per pixel with a black-and-white
// colour table, rows from the bottom up padded to 32 bits. Systems before
// version 3 get the older 16-byte layout.
#include "limnar.h"

#define BMP_FILEHEADER 14
#define BMP_INFOHEADER 40
#define BMP_COLORS 8
#define OLD_HEADER 16

static void Put16(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
static void Put32(BYTE* p, DWORD v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

static DWORD PerMetre(int dpi) { return dpi > 0 ? (DWORD)((dpi * 10000L + 127) / 254) : 0; }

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
  DWORD image = stride * (DWORD)height;
  DWORD offBits = BMP_FILEHEADER + BMP_INFOHEADER + BMP_COLORS;
  BYTE h[BMP_FILEHEADER + BMP_INFOHEADER + BMP_COLORS];
  memset(h, 0, sizeof h);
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
  BYTE* colors = info + BMP_INFOHEADER;
  colors[4] = colors[5] = colors[6] = 0xFF;  // 0 black, 1 white, as the bits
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
