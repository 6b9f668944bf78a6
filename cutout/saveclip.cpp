// SAVECLIP: writing a cut-out to a file of its own. The kind follows the
// name: LMR (any other ending), TIFF, Windows bitmap, icon, cursor, PNG or
// netpbm. The image moves one row at a time through the file strip, and
// the file is written beside its target and put in place only when
// complete, so that a failed Copy To leaves an existing file as it was.
#include "limnar.h"

static void Put16(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
static void Put32(BYTE* p, DWORD v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

int ClipKind(LPCSTR name) {
  static const struct {
    const char* tail;
    int kind;
  } kinds[] = {{"BMP", CLIP_BMP}, {"BM2", CLIP_BM2}, {"ICO", CLIP_ICO},
               {"CUR", CLIP_CUR}, {"BM4", CLIP_BM4}, {"TIF", CLIP_TIF}};
  int other = OtherKindOf(name);
  if (other >= 0) return other == KIND_PNG ? CLIP_PNG : CLIP_PNM;
  size_t len = strlen(name);
  if (len < 3) return CLIP_LMR;
  for (const auto& k : kinds)
    if (!strcmp(name + len - 3, k.tail)) return k.kind;
  return CLIP_LMR;
}

// Row y of the image into the file strip's buffer.
static void FetchRow(HDC hdc, int width, int y) {
  BitBlt(fileDC, 0, 0, width, 1, hdc, 0, y, SRCCOPY);
  GetBitmapBits(fileBitmap, (LONG)fileByteWid * filePlanes, fileBuff);
}

// --- LMR -----------------------------------------------------------------------------

int SaveLmrClip(HDC hdc, const BITMAP* bm, int width, int height, int kind, LNSTREAM* stream) {
  (void)kind;
  // A line holds the cut-out's own width, whatever the bitmap it was
  // composed in.
  int bytesPerLine = ((width + 15) / 16) * 2;
  if (bytesPerLine > fileByteWid) bytesPerLine = fileByteWid;
  BYTE hdr[LMR_HEADER];
  memset(hdr, 0, sizeof hdr);
  hdr[0] = LMR_MANUFACTURER;
  hdr[1] = 3;
  hdr[2] = 1;
  hdr[3] = (BYTE)bm->bmBitsPixel;
  Put16(hdr + 8, (DWORD)(width - 1));
  Put16(hdr + 10, (DWORD)(height - 1));
  HWND parent = limnarWnd[PARENTWND];
  HDC screen = GetDC(parent);
  if (screen) {
    Put16(hdr + 12, (DWORD)GetDeviceCaps(screen, HORZRES));
    Put16(hdr + 14, (DWORD)GetDeviceCaps(screen, VERTRES));
    ReleaseDC(parent, screen);
  }
  hdr[65] = (BYTE)imagePlanes;
  Put16(hdr + 66, (DWORD)bytesPerLine);
  if (LnWrite(stream, hdr, sizeof hdr) != sizeof hdr) return 1;
  for (int y = 0; y < height; y++) {
    FetchRow(hdc, width, y);
    if (!PackBuff((BYTE*)fileBuff, 0, bytesPerLine, stream)) return 1;
  }
  return 0;
}

// --- TIFF ----------------------------------------------------------------------------

int SaveTiffClip(HDC hdc, const BITMAP* bm, int width, int height, int kind, LNSTREAM* stream) {
  (void)kind;
  ts.hFile = stream->hFile;
  ts.width = (DWORD)width;
  ts.length = (DWORD)height;
  // The samples are the bitmap's, whatever the display shows.
  ts.bitsPerSample = (WORD)bm->bmBitsPixel;
  ts.samplesPerPixel = (WORD)imagePlanes;
  ts.rowsPerStrip = 1;
  ts.xRes = (WORD)nHorizRes;
  ts.yRes = (WORD)nVertRes;
  ts.compress = wFileType == 1;
  ts.separatePlanes = imagePlanes > 1;
  ts.paletteSize = 0;
  ts.grey = 0;
  if (WRITETIFFHEADER(&ts)) return 1;
  DWORD stride = (ts.rowSize + 1) & ~1u;
  for (int y = 0; y < height; y++) {
    FetchRow(hdc, width, y);
    for (DWORD p = 0; p < ts.samplesPerPixel; p++) {
      if (WRITETIFFSTRIP(&ts, (BYTE*)fileBuff + p * stride, (DWORD)y, p, 1)) {
        ENDTIFFWRITE(&ts);
        return 1;
      }
    }
  }
  return ENDTIFFWRITE(&ts) ? 1 : 0;
}

// --- Icons and cursors ---------------------------------------------------------------
// The icon and cursor files of the system: a directory of one image, a
// one-bit bitmap of 64 x 64 (icons) or 32 x 32 (cursors, the hot spot in the
// middle) and its mask. The image is the cut-out's top left; whatever lies
// beyond the cut-out's edges is transparent.

#define ICON_DIR 6
#define ICON_ENTRY 16
#define ICON_INFO 40
#define ICON_COLORS 8

int SaveBitClip(HDC hdc, const BITMAP* bm, int width, int height, int kind, LNSTREAM* stream) {
  (void)bm;
  int size = kind == CLIP_ICO ? 64 : 32;
  DWORD rowBytes = (DWORD)size / 8;  // a multiple of 4: no padding
  DWORD image = rowBytes * size;
  BYTE h[ICON_DIR + ICON_ENTRY + ICON_INFO + ICON_COLORS];
  memset(h, 0, sizeof h);
  Put16(h + 2, kind == CLIP_ICO ? 1 : 2);
  Put16(h + 4, 1);
  BYTE* e = h + ICON_DIR;
  e[0] = e[1] = (BYTE)size;
  e[2] = 2;
  if (kind == CLIP_ICO) {
    Put16(e + 4, 1);  // planes
    Put16(e + 6, 1);  // bits per pixel
  } else {
    Put16(e + 4, (DWORD)size / 2);  // the hot spot
    Put16(e + 6, (DWORD)size / 2);
  }
  Put32(e + 8, ICON_INFO + ICON_COLORS + 2 * image);
  Put32(e + 12, ICON_DIR + ICON_ENTRY);
  BYTE* info = e + ICON_ENTRY;
  Put32(info, ICON_INFO);
  Put32(info + 4, (DWORD)size);
  Put32(info + 8, 2 * (DWORD)size);  // the image and its mask
  Put16(info + 12, 1);
  Put16(info + 14, 1);
  Put32(info + 20, 2 * image);
  BYTE* colors = info + ICON_INFO;
  colors[4] = colors[5] = colors[6] = 0xFF;  // 0 black, 1 white
  if (LnWrite(stream, h, sizeof h) != sizeof h) return 1;

  int w = min(width, size);
  BYTE row[8];
  // Both blocks from the bottom row up: the pixels, then the mask (0 where
  // the cut-out covers the icon).
  for (int block = 0; block < 2; block++) {
    for (int y = size - 1; y >= 0; y--) {
      for (int i = 0; i < (int)rowBytes; i++) {
        int from = i * 8, n = max(0, min(8, w - from));
        BYTE inside = (BYTE)(n ? 0xFF << (8 - n) : 0);
        if (y >= height) inside = 0;
        BYTE bits = 0;
        if (block == 0 && inside) {
          if (i == 0) FetchRow(hdc, width, y);
          bits = i < fileByteWid ? ((BYTE*)fileBuff)[i] : 0;
        }
        row[i] = block == 0 ? (BYTE)(bits & inside) : (BYTE)~inside;
      }
      if (LnWrite(stream, row, rowBytes) != rowBytes) return 1;
    }
  }
  return 0;
}

// --- Saving ----------------------------------------------------------------------------

// Ends the save: the file in place when everything was written, else
// dropped with the message that says why (a saver's failure below 0 has
// said it). 1 when the file is in place.
static int FinishClip(SAFESAVE* save, LNSTREAM* stream, int failed) {
  if ((LnStreamFlush(stream) || LnError(stream)) && !failed) failed = 1;
  stream->hFile = HFILE_ERROR;  // the save's handle: the save closes it
  if (failed) {
    SafeAbort(save);
    if (failed > 0) SimpleMessage(IDS_DISKFULL, clipName, MB_ICONEXCLAMATION);
    return 0;
  }
  if (!SafeCommit(save)) {
    SimpleMessage(save->flushFailed ? IDS_DISKFULL : IDS_CANTCREATE, clipName, MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

int SaveClip(HDC hdc, HBITMAP bitmap, int width, int height) {
  int kind = ClipKind(clipName);
  // PNG and netpbm files are black and white: the strip of one bit makes
  // the rows so.
  int other = kind == CLIP_PNG || kind == CLIP_PNM;
  if (!AllocTemp(width, 1, other ? 1 : imagePlanes, other ? 1 : imagePixels)) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  SAFESAVE save;
  HFILE hFile = SafeCreate(&save, clipName);
  if (hFile == HFILE_ERROR) {
    SimpleMessage(IDS_CANTCREATE, clipName, MB_ICONEXCLAMATION);
    FreeTemp();
    return 0;
  }
  LNSTREAM stream;
  LnStreamOpen(&stream, hFile, "wb");

  int failed;
  {
    WaitCursor wait;
    BITMAP bm;
    if (GetObject(bitmap, sizeof bm, &bm) <= 0) {
      SafeAbort(&save);
      FreeTemp();
      SimpleMessage(IDS_CANTCREATE, clipName, MB_ICONEXCLAMATION);
      return 0;
    }
    switch (kind) {
      case CLIP_BMP:
      case CLIP_BM2:
      case CLIP_BM4: failed = SaveBitmapClip(hdc, &bm, width, height, kind, &stream); break;
      case CLIP_ICO:
      case CLIP_CUR: failed = SaveBitClip(hdc, &bm, width, height, kind, &stream); break;
      case CLIP_TIF: failed = SaveTiffClip(hdc, &bm, width, height, kind, &stream); break;
      case CLIP_PNG:
      case CLIP_PNM: failed = SavePngClip(hdc, &bm, width, height, kind, &stream); break;
      default: failed = SaveLmrClip(hdc, &bm, width, height, kind, &stream); break;
    }
    FreeTemp();
  }
  return FinishClip(&save, &stream, failed);
}
