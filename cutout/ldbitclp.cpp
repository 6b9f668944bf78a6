// LDBITCLP: cut-out files of the other kinds: Windows bitmap files (one
// bit per pixel, the device-independent file or the older 16-byte layout)
// and icon and cursor files, read into a new cut-out or straight into the
// picture store. An icon's colours become black or white as the display
// shows them on a one-bit surface; its transparent pixels are white.
#include "files/rowsource.h"

#define ICON_DIR 6
#define ICON_ENTRY 16
#define MAX_ICON_DATA (16L << 20)

static WORD Get16(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }
static DWORD Get32(const BYTE* p) {
  return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}

static void SetBit(BYTE* row, int x, int white) {
  BYTE bit = (BYTE)(0x80 >> (x & 7));
  if (white)
    row[x >> 3] |= bit;
  else
    row[x >> 3] &= (BYTE)~bit;
}

// --- Windows bitmap files ----------------------------------------------------------

// Opens and checks the file: 1, or 0 with the message shown.
static int OpenBitmap(BMFILE* bm, LPCSTR name) {
  int opened = BitmapFileOpen(bm, name);
  if (!opened) {
    SimpleMessage(IDS_CANTOPEN, name, MB_ICONHAND);
    return 0;
  }
  if (opened < 0) {
    // A file too short for any header is another matter than a header of
    // another kind.
    OFSTRUCT of;
    HFILE hFile = OpenFile(name, &of, OF_READ);
    BYTE h[16];
    UINT got = hFile != HFILE_ERROR ? _lread(hFile, h, sizeof h) : 0;
    if (hFile != HFILE_ERROR) _lclose(hFile);
    SimpleMessage(got < sizeof h ? IDS_CANTREADHEADER : IDS_NOTABITMAP, name,
                  got < sizeof h ? MB_ICONHAND : MB_ICONASTERISK);
    return 0;
  }
  if (bm->planes != 1 || bm->bits != 1) {
    BitmapFileClose(bm);
    LimnarOkError(IDS_BLACKWHITEONLY, MB_ICONEXCLAMATION);
    return 0;
  }
  if (bm->width <= 0 || bm->height <= 0 || bm->width > 0x7FFF || bm->height > 0x7FFF ||
      bm->rowBytes < ((DWORD)bm->width + 7) / 8) {
    BitmapFileClose(bm);
    SimpleMessage(IDS_NOTABITMAP, name, MB_ICONASTERISK);
    return 0;
  }
  return 1;
}

static int ReadBitmap(const CLIPSINK* sink, LPCSTR name) {
  BMFILE bm;
  if (!OpenBitmap(&bm, name)) return 0;
  pickWid = bm.width;
  pickHgt = bm.height;
  HANDLE hRow = GlobalAlloc(GMEM_MOVEABLE, bm.rowBytes);
  BYTE* row = hRow ? (BYTE*)GlobalLock(hRow) : NULL;
  if (!row || !AllocTemp(bm.width, 1, 1, 1)) {
    if (row) GlobalUnlock(hRow);
    if (hRow) GlobalFree(hRow);
    BitmapFileClose(&bm);
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  int ok = 0;
  if (!MakeClipTarget(sink)) {
    FreeTemp();
  } else {
    WaitCursor wait;
    DWORD take = min((DWORD)fileByteWid, bm.rowBytes);
    for (int y = 0; y < bm.height; y++) {
      ok = BitmapFileRow(&bm, y, row);
      if (!ok) {
        SimpleMessage(IDS_BADIMAGEDATA, name, MB_ICONEXCLAMATION);
        break;
      }
      memcpy(fileBuff, row, take);
      SetBitmapBits(fileBitmap, (DWORD)fileByteWid, fileBuff);
      if (!ClipRows(sink, y, 1)) break;
    }
    ok = EndClipRead(sink, ok);
  }
  GlobalUnlock(hRow);
  GlobalFree(hRow);
  BitmapFileClose(&bm);
  return ok;
}

int LoadBitmapClip(HWND hwnd) {
  (void)hwnd;
  CLIPSINK sink = {0, 0, 0, 0, 0};
  return ReadBitmap(&sink, clipName);
}

int ZLoadBit1Clip(HWND hwnd, int x, int y) {
  (void)hwnd;
  // The file goes in whole, from a place that lies in the picture.
  CLIPSINK sink = {1, max(0, x), max(0, y), 0, 0};
  return ReadBitmap(&sink, namePtr);
}

int ZLoadBitmapClip(HWND hwnd, int x, int y) { return ZLoadBit1Clip(hwnd, x, y); }

// --- Icons and cursors --------------------------------------------------------------

// One image of an icon or cursor file, in memory: a bitmap of 1, 4, 8, 24
// or 32 bits per pixel and its mask, rows from the bottom up.
typedef struct tagICONIMAGE {
  HANDLE hData;
  BYTE* data;
  DWORD size;
  int width, height, bits;
  DWORD xorOff, xorStride, andOff, andStride;
  int hasMask;
  COLORREF colors[256];
  int numColors;
} ICONIMAGE;

static void FreeIcon(ICONIMAGE* im) {
  if (im->data) GlobalUnlock(im->hData);
  if (im->hData) GlobalFree(im->hData);
  im->hData = HANDLE();
  im->data = NULL;
}

static DWORD FileLength(HFILE hFile) {
  LONG end = _llseek(hFile, 0, 2);
  _llseek(hFile, 0, 0);
  return end > 0 ? (DWORD)end : 0;
}

// The entry with the most pixels.
static int ChooseEntry(const BYTE* entries, int count) {
  int best = 0;
  long most = -1;
  for (int i = 0; i < count; i++) {
    const BYTE* e = entries + i * ICON_ENTRY;
    long n = (long)(e[0] ? e[0] : 256) * (e[1] ? e[1] : 256);
    if (n > most) {
      most = n;
      best = i;
    }
  }
  return best;
}

// The image's bitmap header and where its parts lie. 0 when it is not one
// that is read here.
static int ParseImage(ICONIMAGE* im) {
  const BYTE* d = im->data;
  if (im->size < 40) return 0;
  DWORD infoSize = Get32(d);
  LONG width = (LONG)Get32(d + 4), height2 = (LONG)Get32(d + 8);
  im->bits = Get16(d + 14);
  if (infoSize < 40 || infoSize > im->size || width <= 0 || width > 0x7FFF || height2 < 2 ||
      height2 > 2 * 0x7FFF || Get16(d + 12) != 1 || Get32(d + 16) != 0)
    return 0;
  if (im->bits != 1 && im->bits != 4 && im->bits != 8 && im->bits != 24 && im->bits != 32) return 0;
  im->width = (int)width;
  im->height = (int)(height2 / 2);
  im->numColors = 0;
  if (im->bits <= 8) {
    DWORD used = Get32(d + 32);
    im->numColors = used && used <= (1u << im->bits) ? (int)used : 1 << im->bits;
  }
  im->xorOff = infoSize + 4 * (DWORD)im->numColors;
  im->xorStride = (((DWORD)im->width * im->bits + 31) / 32) * 4;
  im->andOff = im->xorOff + im->xorStride * (DWORD)im->height;
  im->andStride = (((DWORD)im->width + 31) / 32) * 4;
  if (im->xorOff > im->size || im->andOff > im->size) return 0;
  im->hasMask = im->andOff + im->andStride * (DWORD)im->height <= im->size;
  for (int i = 0; i < im->numColors; i++) {
    const BYTE* q = d + infoSize + 4 * i;
    im->colors[i] = RGB(q[2], q[1], q[0]);
  }
  return 1;
}

// Opens an icon or cursor file and reads its largest image: 1, or 0 with
// the message shown (quiet: none).
static int OpenIcon(ICONIMAGE* im, LPCSTR name, int quiet) {
  *im = ICONIMAGE();
  OFSTRUCT of;
  HFILE hFile = OpenFile(name, &of, OF_READ);
  if (hFile == HFILE_ERROR) {
    if (!quiet) SimpleMessage(IDS_CANTCREATE, name, MB_ICONEXCLAMATION);
    return 0;
  }
  DWORD length = FileLength(hFile);
  BYTE dir[ICON_DIR];
  int msg = 0;
  if (_lread(hFile, dir, ICON_DIR) != ICON_DIR) {
    msg = IDS_CANTREADHEADER;
  } else {
    int count = Get16(dir + 4), type = Get16(dir + 2);
    static BYTE entries[256 * ICON_ENTRY];
    if (Get16(dir) != 0 || (type != 1 && type != 2) || count < 1 || count > 256) {
      msg = IDS_BADHEADER;
    } else if (_lread(hFile, entries, (UINT)(count * ICON_ENTRY)) != (UINT)(count * ICON_ENTRY)) {
      msg = IDS_CANTREADHEADER;
    } else {
      const BYTE* e = entries + ChooseEntry(entries, count) * ICON_ENTRY;
      DWORD size = Get32(e + 8), offset = Get32(e + 12);
      if (size < 40 || (long)size > MAX_ICON_DATA || offset > length || size > length - offset) {
        msg = IDS_BADHEADER;
      } else {
        im->hData = GlobalAlloc(GMEM_MOVEABLE, size);
        im->data = im->hData ? (BYTE*)GlobalLock(im->hData) : NULL;
        im->size = size;
        if (!im->data) {
          msg = IDS_NOTENOUGHMEM;
        } else if (_llseek(hFile, (LONG)offset, 0) != (LONG)offset ||
                   _hread(hFile, im->data, size) != size) {
          msg = IDS_CANTREADHEADER;
        } else if (!ParseImage(im)) {
          msg = IDS_BADHEADER;  // a compressed (PNG) image among them
        }
      }
    }
  }
  _lclose(hFile);
  if (!msg) return 1;
  FreeIcon(im);
  if (quiet) return 0;
  if (msg == IDS_NOTENOUGHMEM)
    LimnarOkError(msg, MB_SYSTEMMODAL | MB_ICONHAND);
  else
    SimpleMessage(msg, name, msg == IDS_BADHEADER ? MB_ICONEXCLAMATION : MB_ICONHAND);
  return 0;
}

// Whether the colour shows white on a one-bit surface.
static int IsWhite(HDC mono, COLORREF c) { return GetNearestColor(mono, c) != RGB(0, 0, 0); }

// Row y (from the top) as one-bit pixels in row, 1 = white.
static void IconRow(const ICONIMAGE* im, HDC mono, const int* whites, int y, BYTE* row) {
  int from = im->height - 1 - y;
  const BYTE* px = im->data + im->xorOff + im->xorStride * (DWORD)from;
  const BYTE* mask = im->hasMask ? im->data + im->andOff + im->andStride * (DWORD)from : NULL;
  for (int x = 0; x < im->width; x++) {
    int white;
    if (mask && (mask[x >> 3] & (0x80 >> (x & 7)))) {
      white = 1;  // transparent
    } else if (im->bits <= 8) {
      int shift = 8 - im->bits - (x * im->bits) % 8;
      int index = (px[x * im->bits / 8] >> shift) & ((1 << im->bits) - 1);
      white = index < im->numColors ? whites[index] : 1;
    } else {
      const BYTE* q = px + x * (im->bits / 8);
      white = (im->bits == 32 && q[3] == 0) || IsWhite(mono, RGB(q[2], q[1], q[0]));
    }
    SetBit(row, x, white);
  }
}

static int ReadIcon(const CLIPSINK* sink, LPCSTR name) {
  ICONIMAGE im;
  if (!OpenIcon(&im, name, 0)) return 0;
  pickWid = im.width;
  pickHgt = im.height;
  HDC mono = CreateCompatibleDC(HDC());
  HBITMAP monoBits = CreateBitmap(1, 1, 1, 1, NULL);
  HGDIOBJ old = mono && monoBits ? SelectObject(mono, monoBits) : HGDIOBJ();
  int ok = old && AllocTemp(im.width, 1, 1, 1);
  if (!ok) LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
  if (ok && !MakeClipTarget(sink)) {
    FreeTemp();
    ok = 0;
  } else if (ok) {
    WaitCursor wait;
    int whites[256];
    for (int i = 0; i < im.numColors; i++) whites[i] = IsWhite(mono, im.colors[i]);
    for (int y = 0; y < im.height; y++) {
      IconRow(&im, mono, whites, y, (BYTE*)fileBuff);
      SetBitmapBits(fileBitmap, (DWORD)fileByteWid, fileBuff);
      if (!ClipRows(sink, y, 1)) break;
    }
    ok = EndClipRead(sink, 1);
  }
  if (old) SelectObject(mono, old);
  if (mono) DeleteDC(mono);
  if (monoBits) DeleteObject(monoBits);
  FreeIcon(&im);
  return ok;
}

int LoadIconClip(HWND hwnd) {
  (void)hwnd;
  CLIPSINK sink = {0, 0, 0, 0, 0};
  return ReadIcon(&sink, clipName);
}

int ZLoadIconClip(HWND hwnd, int x, int y, int skipX, int skipY) {
  (void)hwnd;
  CLIPSINK sink = {1, x, y, max(0, skipX), max(0, skipY)};
  return ReadIcon(&sink, clipName);
}

// --- Sizes --------------------------------------------------------------------------

int ClipFileSize(LPCSTR name, int* width, int* height) {
  if (IsIconName(name)) {
    ICONIMAGE im;
    if (!OpenIcon(&im, name, 1)) return 0;
    *width = im.width;
    *height = im.height;
    FreeIcon(&im);
    return 1;
  }
  if (wFileType == KIND_PNG) return PngFileSize(name, width, height);
  if (wFileType == KIND_NETPBM) return PnmFileSize(name, width, height);
  if (wFileType == 3) {
    BMFILE bm;
    if (BitmapFileOpen(&bm, name) <= 0) return 0;
    *width = bm.width;
    *height = bm.height;
    BitmapFileClose(&bm);
    return 1;
  }
  OFSTRUCT of;
  HFILE hFile = OpenFile(name, &of, OF_READ);
  if (hFile == HFILE_ERROR) return 0;
  int ok = 0;
  if (wFileType == 1 || wFileType == 2) {
    TIFFSTATE t{};
    t.hFile = hFile;
    if (!READTIFFHEADER(&t)) {
      *width = (int)t.width;
      *height = (int)t.length;
      ENDTIFFREAD(&t);
      ok = 1;
    }
  } else {
    BYTE hdr[LMR_HEADER];
    if (_lread(hFile, hdr, LMR_HEADER) == LMR_HEADER && hdr[0] == LMR_MANUFACTURER) {
      *width = (int)Get16(hdr + 8) - (int)Get16(hdr + 4) + 1;
      *height = (int)Get16(hdr + 10) - (int)Get16(hdr + 6) + 1;
      ok = *width > 0 && *height > 0;
    }
  }
  _lclose(hFile);
  return ok;
}
