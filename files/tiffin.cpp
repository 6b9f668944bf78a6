// TIFFIN: reading the header of a TIFF file into the state record, and the
// record's tables and buffers (shared with the writer).
//
// Only the first image file directory is read. Entries whose values fit
// into their four bytes hold them there, as the TIFF standard has it.
#include "limnar.h"

const WORD tiffTagNumbers[TIFF_NTAGS] = {254, 256, 257, 258, 259, 262, 273, 277, 278, 279, 282,
                                         283, 284, 290, 291, 296, 301, 317, 318, 319, 320, 321};

// --- Numbers in the file's byte order ------------------------------------------------

static int motorola;  // the file being read is "MM"

static WORD Get16(const BYTE* p) {
  return motorola ? (WORD)(p[0] << 8 | p[1]) : (WORD)(p[0] | p[1] << 8);
}
static DWORD Get32(const BYTE* p) {
  return motorola ? (DWORD)p[0] << 24 | (DWORD)p[1] << 16 | (DWORD)p[2] << 8 | p[3]
                  : (DWORD)p[3] << 24 | (DWORD)p[2] << 16 | (DWORD)p[1] << 8 | p[0];
}

static int TypeSize(WORD type) {
  switch (type) {
    case TF_SHORT: return 2;
    case TF_LONG: return 4;
    case TF_RATIONAL: return 8;
    default: return 1;
  }
}

static int ReadAt(HFILE hFile, DWORD offset, void* dest, DWORD n) {
  if (_llseek(hFile, (LONG)offset, 0) != (LONG)offset) return 0;
  return _hread(hFile, dest, n) == n;
}

// Values first to first + n - 1 of an entry (BYTE, SHORT or LONG), from its
// own field or from where it points. 0 when they cannot be read.
static int ReadValues(HFILE hFile, const TIFFTAG* e, DWORD first, DWORD n, DWORD* out) {
  int size = TypeSize(e->type);
  if (first >= e->count) return n == 0;
  if (n > e->count - first) n = e->count - first;
  if (!n) return 1;
  if ((uint64_t)e->count * size <= 4) {
    for (DWORD i = 0; i < n; i++) {
      const BYTE* p = e->raw + (first + i) * size;
      out[i] = size == 1 ? *p : size == 2 ? Get16(p) : Get32(p);
    }
    return 1;
  }
  uint64_t at = (uint64_t)e->value + (uint64_t)first * size;
  if (at > 0x7FFFFFFF || _llseek(hFile, (LONG)at, 0) != (LONG)at) return 0;
  BYTE chunk[4096];
  DWORD done = 0;
  while (done < n) {
    DWORD k = n - done < sizeof chunk / size ? n - done : sizeof chunk / size;
    if (_hread(hFile, chunk, k * size) != k * size) return 0;
    for (DWORD i = 0; i < k; i++) {
      const BYTE* p = chunk + i * size;
      out[done + i] = size == 1 ? *p : size == 2 ? Get16(p) : Get32(p);
    }
    done += k;
  }
  return 1;
}

// The numerator of a RATIONAL entry, its low 16 bits; 0 when absent.
static WORD Resolution(HFILE hFile, const TIFFTAG* e, int* failed) {
  if (!e->tag) return 0;
  BYTE num[4];
  if (!ReadAt(hFile, e->value, num, 4)) {
    *failed = 1;
    return 0;
  }
  return (WORD)Get32(num);
}

// The bytes of the file: no strip, table or palette in it is longer.
static DWORD FileBytes(HFILE hFile) {
  LONG at = _llseek(hFile, 0, 1);
  LONG end = _llseek(hFile, 0, 2);
  if (at >= 0) _llseek(hFile, at, 0);
  return end > 0 ? (DWORD)end : 0;
}

// --- Tables and buffers ------------------------------------------------------------

static void* NewBlock(HANDLE* h, uint64_t bytes) {
  *h = HANDLE();
  if (!bytes) bytes = 1;
  if (bytes > 0x7FFFFFFF) return NULL;
  *h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)bytes);
  if (!*h) return NULL;
  void* p = GlobalLock(*h);
  if (!p) {
    GlobalFree(*h);
    *h = HANDLE();
  }
  return p;
}

static void DropBlock(HANDLE* h) {
  if (!*h) return;
  GlobalUnlock(*h);
  GlobalFree(*h);
  *h = HANDLE();
}

// The strip work buffer of a compression, for strips of rps rows.
static uint64_t WorkSize(const TIFFSTATE* t) {
  uint64_t strip = ((uint64_t)t->rowSize + 1) * t->rowsPerStrip;
  switch (t->compression) {
    case TIFF_LZW: return 2 * strip;
    case TIFF_PACKBITS:
      return (((uint64_t)t->rowsPerStrip + 1) * (t->rowSize + 1) * 126 + 99) / 100;
    default: return strip;
  }
}

// The palette's source entry: the first of the tags that give one.
static const TIFFTAG* PaletteTag(const TIFFSTATE* t, int writing) {
  static const int reading[] = {TT_GRAYCURVE, TT_COLORCURVES, TT_PRIMARIES, TT_COLORMAP};
  static const int written[] = {TT_GRAYCURVE, TT_PRIMARIES, TT_COLORMAP};
  const int* order = writing ? written : reading;
  int n = writing ? 3 : 4;
  for (int i = 0; i < n; i++)
    if (t->tags[order[i]].tag) return &t->tags[order[i]];
  return NULL;
}

int ALLOC_TIFFDATA(TIFFSTATE* t, int writing) {
  // The writer fills an entry for every strip; the reader holds those the
  // file gives (nOffsets and nByteCounts, set before), whatever the header
  // claims.
  uint64_t strips = (uint64_t)t->stripsPerPlane * t->planes;
  uint64_t offsets = writing ? strips : t->nOffsets, counts = writing ? strips : t->nByteCounts;
  t->offsets = (DWORD*)NewBlock(&t->hOffsets, offsets * 4);
  t->byteCounts = (DWORD*)NewBlock(&t->hByteCounts, counts * 4);
  if (!t->offsets || !t->byteCounts) {
    FREE_TIFFDATA(t);
    return TIFF_NOMEM;
  }
  t->palette = NULL;
  t->paletteCount = 0;
  if ((t->bitsPerSample > 1 || t->samplesPerPixel > 1) && t->paletteSize) {
    const TIFFTAG* src = PaletteTag(t, writing);
    // A palette without a source of its own is a generated ramp.
    t->paletteEntry = src && src->type != TF_BYTE ? 2 : 1;
    t->paletteCount = src ? src->count : t->paletteSize;
    t->palette = NewBlock(&t->hPalette, (uint64_t)t->paletteCount * t->paletteEntry);
    if (!t->palette) {
      FREE_TIFFDATA(t);
      return TIFF_NOMEM;
    }
  }
  // Uncompressed strips go straight to and from the caller's rows; for
  // writing the buffer may be missing (the coders then work without it).
  t->work = NULL;
  t->workSize = 0;
  if (t->compression != TIFF_NONE) {
    uint64_t size = WorkSize(t);
    // A strip that is to be read lies in the file.
    if (!writing && size > FileBytes(t->hFile)) size = FileBytes(t->hFile);
    t->work = (BYTE*)NewBlock(&t->hWork, size);
    if (t->work)
      t->workSize = (DWORD)size;
    else if (!writing) {
      FREE_TIFFDATA(t);
      return TIFF_NOMEM;
    }
  }
  return TIFF_OK;
}

void FREE_TIFFDATA(TIFFSTATE* t) {
  DropBlock(&t->hOffsets);
  DropBlock(&t->hByteCounts);
  DropBlock(&t->hPalette);
  DropBlock(&t->hWork);
  t->offsets = t->byteCounts = NULL;
  t->palette = NULL;
  t->work = NULL;
  t->workSize = 0;
}

void ENDTIFFREAD(TIFFSTATE* t) {
  if (t->hLzw) LZWDECLOSE(t->hLzw);
  t->hLzw = HANDLE();
  FREE_TIFFDATA(t);
}

// --- The directory -------------------------------------------------------------------

static int TagIndex(WORD tag) {
  for (int i = 0; i < TIFF_NTAGS; i++)
    if (tiffTagNumbers[i] == tag) return i;
  return -1;
}

// Reads the entries of the first directory into t->tags.
static int ReadDirectory(TIFFSTATE* t) {
  BYTE head[8];
  if (!ReadAt(t->hFile, 0, head, 8)) return TIFF_IOERR;
  if (head[0] == 'I' && head[1] == 'I')
    motorola = 0;
  else if (head[0] == 'M' && head[1] == 'M')
    motorola = 1;
  else
    return TIFF_NOTTIFF;
  t->byteOrder = (WORD)(head[0] | head[1] << 8);
  t->version = Get16(head + 2);
  t->ifdOffset = Get32(head + 4);
  if (t->version != 42) return TIFF_NOTTIFF;

  BYTE two[2];
  if (!ReadAt(t->hFile, t->ifdOffset, two, 2)) return TIFF_IOERR;
  WORD entries = Get16(two);
  for (WORD i = 0; i < entries; i++) {
    BYTE e[12];
    if (_lread(t->hFile, e, 12) != 12) return TIFF_IOERR;
    if (Get16(e) >= TIFF_TILEWIDTH && Get16(e) <= TIFF_TILEBYTES) t->tiled = 1;
    // Fax programs store the leftmost pixel in the lowest bit of a byte.
    if (Get16(e) == TIFF_FILLORDER && Get32(e + 4) == 1)
      t->reverseBits = (Get16(e + 2) == TF_LONG ? Get32(e + 8) : Get16(e + 8)) == 2;
    int k = TagIndex(Get16(e));
    if (k < 0) continue;
    TIFFTAG* tag = &t->tags[k];
    tag->tag = Get16(e);
    tag->type = Get16(e + 2);
    tag->count = Get32(e + 4);
    memcpy(tag->raw, e + 8, 4);
    if (tag->count == 1 && tag->type == TF_SHORT)
      tag->value = Get16(e + 8);
    else if (tag->count == 1 && tag->type == TF_BYTE)
      tag->value = e[8];
    else
      tag->value = Get32(e + 8);
  }
  return TIFF_OK;
}

// The value of an entry, or its default when the file has none.
static DWORD Value(const TIFFSTATE* t, int k, DWORD dflt) {
  return t->tags[k].tag ? t->tags[k].value : dflt;
}

// The geometry and the kind of image from the entries (steps of checks and
// defaults). TIFF_OK or the code of the failure.
static int TakeGeometry(TIFFSTATE* t) {
  const TIFFTAG* tags = t->tags;
  if (t->tiled && !tags[TT_STRIPOFFSETS].tag) return TIFF_UNSUPPORTED;
  if (!tags[TT_WIDTH].tag || !tags[TT_LENGTH].tag || !tags[TT_STRIPOFFSETS].tag)
    return TIFF_INVALID;
  if (tags[TT_NEWSUBFILE].tag && tags[TT_NEWSUBFILE].value) return TIFF_INVALID;
  DWORD photometric = Value(t, TT_PHOTOMETRIC, 1);
  if (photometric == 3 && !tags[TT_COLORMAP].tag) return TIFF_INVALID;
  if (photometric == 2 && tags[TT_WHITEPOINT].tag && tags[TT_WHITEPOINT].value == 2 &&
      !tags[TT_PRIMARIES].tag)
    return TIFF_INVALID;

  DWORD compression = Value(t, TT_COMPRESSION, TIFF_NONE);
  t->compression = (WORD)compression;  // also for the message when it is refused
  if (compression != TIFF_NONE && compression != TIFF_LZW && compression != TIFF_PACKBITS)
    return TIFF_UNSUPPORTED;
  t->photometric = (WORD)photometric;
  t->width = tags[TT_WIDTH].value;
  t->length = tags[TT_LENGTH].value;
  // An image without rows or columns has no strips to read.
  if (t->width >= 65536 || t->length >= 65536 || !t->width || !t->length) return TIFF_INVALID;

  DWORD samples = Value(t, TT_SAMPLES, 1);
  DWORD bits = 1;
  if (tags[TT_BITS].tag) {
    if (tags[TT_BITS].count > 1) {
      if (!ReadValues(t->hFile, &tags[TT_BITS], 0, 1, &bits)) return TIFF_IOERR;
    } else {
      bits = tags[TT_BITS].value;
    }
  }
  if (!samples || samples >= 65536 || !bits || bits >= 65536) return TIFF_INVALID;
  if ((bits > 1 || samples > 1) && !tags[TT_PHOTOMETRIC].tag) return TIFF_INVALID;
  t->samplesPerPixel = (WORD)samples;
  t->bitsPerSample = (WORD)bits;

  int failed = 0;
  WORD x = Resolution(t->hFile, &tags[TT_XRES], &failed);
  WORD y = Resolution(t->hFile, &tags[TT_YRES], &failed);
  if (failed) return TIFF_IOERR;
  if (!x) x = y;
  if (!y) y = x;
  if (Value(t, TT_RESUNIT, 2) == 3) {
    x = (WORD)(x * 54 / 100 + 2 * x);
    y = (WORD)(y * 54 / 100 + 2 * y);
  }
  t->xRes = x;
  t->yRes = y;
  t->separatePlanes = samples > 1 && Value(t, TT_PLANAR, 1) == 2;
  DWORD rps = Value(t, TT_ROWSPERSTRIP, t->length);
  if (rps > t->length) rps = t->length;
  if (!rps || rps >= 65536) return TIFF_INVALID;  // no rows per strip: no strips
  t->rowsPerStrip = rps;

  uint64_t row = (uint64_t)t->width * bits * (samples > 1 && !t->separatePlanes ? samples : 1);
  row = (row + 7) / 8;
  if (row > 0x7FFFFFFF) return TIFF_INVALID;
  t->rowSize = (DWORD)row;
  return TIFF_OK;
}

static void TakePaletteSize(TIFFSTATE* t) {
  const TIFFTAG* tags = t->tags;
  t->paletteSize = 2;
  t->grey = 0;
  if (t->samplesPerPixel == 1 && t->bitsPerSample == 1) return;
  switch (t->photometric) {
    case 0:
    case 1: {
      t->grey = 1;
      DWORD depth = (DWORD)t->samplesPerPixel * t->bitsPerSample;
      t->paletteSize = tags[TT_GRAYCURVE].tag ? tags[TT_GRAYCURVE].count
                       : depth <= 16          ? (DWORD)1 << depth
                                              : 0;
      break;
    }
    case 2:
      t->paletteSize = tags[TT_COLORCURVES].tag ? tags[TT_COLORCURVES].count / 3
                       : tags[TT_PRIMARIES].tag ? tags[TT_PRIMARIES].count / 3
                                                : 0;
      break;
    case 3: t->paletteSize = tags[TT_COLORMAP].count / 3; break;
    default: t->paletteSize = 0;
  }
}

// The strip offsets and byte counts; an uncompressed image in one strip is
// read as one strip per row.
static int TakeStrips(TIFFSTATE* t) {
  TIFFTAG* offs = &t->tags[TT_STRIPOFFSETS];
  TIFFTAG* counts = &t->tags[TT_STRIPBYTES];
  int single =
      t->samplesPerPixel == 1 && t->compression == TIFF_NONE && t->rowsPerStrip == t->length;
  DWORD first = offs->value;
  if (single && offs->count > 1 && !ReadValues(t->hFile, offs, 0, 1, &first)) return TIFF_IOERR;
  if (single) {
    t->rowsPerStrip = 1;
    offs->type = TF_LONG;
    offs->count = t->length;
    if (!counts->tag) counts->type = TF_LONG;
    counts->count = t->length;
  } else if (!counts->tag) {
    return TIFF_INVALID;
  }

  t->planes = t->separatePlanes ? t->samplesPerPixel : 1;
  t->stripsPerPlane = (t->length + t->rowsPerStrip - 1) / t->rowsPerStrip;
  DWORD strips = t->stripsPerPlane * t->planes;
  // Only the entries of strips that exist are read; a table shorter than
  // the strips leaves the missing ones unreadable.
  t->nOffsets = single || offs->count > strips ? strips : offs->count;
  t->nByteCounts = single || counts->count > strips ? strips : counts->count;
  int result = ALLOC_TIFFDATA(t, 0);
  if (result) return result;
  if (single) {
    for (DWORD i = 0; i < strips; i++) {
      t->offsets[i] = first + i * t->rowSize;
      t->byteCounts[i] = t->rowSize;
    }
    return TIFF_OK;
  }
  if (offs->count == 1)
    t->offsets[0] = offs->value;
  else if (!ReadValues(t->hFile, offs, 0, t->nOffsets, t->offsets))
    return TIFF_IOERR;
  if (counts->count == 1)
    t->byteCounts[0] = counts->value;
  else if (!ReadValues(t->hFile, counts, 0, t->nByteCounts, t->byteCounts))
    return TIFF_IOERR;
  return TIFF_OK;
}

// The values of a palette that the file holds lie in it: one that would
// reach past the end cannot be read, and is not made.
static int PaletteInFile(const TIFFSTATE* t) {
  if ((t->bitsPerSample <= 1 && t->samplesPerPixel <= 1) || !t->paletteSize) return 1;
  const TIFFTAG* src = PaletteTag(t, 0);
  if (!src) return 1;
  uint64_t bytes = (uint64_t)src->count * TypeSize(src->type);
  return bytes <= 4 || (uint64_t)src->value + bytes <= FileBytes(t->hFile);
}

// The palette data of an image of more than one bit, read from its source
// or generated as a ramp. The program refuses such images before it would
// use them, but a file whose palette cannot be read is a broken file.
static int ReadPalette(TIFFSTATE* t) {
  if (!t->palette || !t->paletteCount) return TIFF_OK;
  const TIFFTAG* src = PaletteTag(t, 0);
  if (!src) {
    BYTE* ramp = (BYTE*)t->palette;
    DWORD n = t->paletteCount;
    for (DWORD i = 0; i < n; i++) ramp[i] = n > 1 ? (BYTE)(i * 255 / (n - 1)) : 0;
    return TIFF_OK;
  }
  DWORD chunk[1024];
  for (DWORD done = 0; done < t->paletteCount;) {
    DWORD k = t->paletteCount - done < 1024 ? t->paletteCount - done : 1024;
    if (!ReadValues(t->hFile, src, done, k, chunk)) return TIFF_IOERR;
    for (DWORD i = 0; i < k; i++) {
      if (t->paletteEntry == 1)
        ((BYTE*)t->palette)[done + i] = (BYTE)chunk[i];
      else
        ((WORD*)t->palette)[done + i] = (WORD)chunk[i];
    }
    done += k;
  }
  return TIFF_OK;
}

// Which of the two values of a bilevel image is white: 1 bits unless the
// image says white is zero, or its colour map makes value 0 the brighter.
static int TakeBilevelColours(TIFFSTATE* t) {
  if (t->samplesPerPixel != 1 || t->bitsPerSample != 1) return TIFF_OK;
  if (t->photometric == 0) t->invertBits = 1;
  const TIFFTAG* map = &t->tags[TT_COLORMAP];
  if (t->photometric != 3 || map->count < 6) return TIFF_OK;
  DWORD rgb[6];  // red 0, red 1, green 0, green 1, blue 0, blue 1
  if (!ReadValues(t->hFile, map, 0, 6, rgb)) return TIFF_IOERR;
  DWORD bright0 = rgb[0] * 30 + rgb[2] * 59 + rgb[4] * 11;
  DWORD bright1 = rgb[1] * 30 + rgb[3] * 59 + rgb[5] * 11;
  t->invertBits = bright0 > bright1;
  return TIFF_OK;
}

int READTIFFHEADER(TIFFSTATE* t) {
  memset(t->tags, 0, sizeof t->tags);
  t->hOffsets = t->hByteCounts = t->hPalette = t->hWork = t->hLzw = HANDLE();
  t->offsets = t->byteCounts = NULL;
  t->palette = NULL;
  t->work = NULL;
  t->nOffsets = t->nByteCounts = t->paletteCount = 0;
  t->stripsPerPlane = t->planes = 0;
  t->filePos = -1;
  t->reverseBits = t->invertBits = t->tiled = 0;
  t->compression = TIFF_NONE;

  int result = ReadDirectory(t);
  if (!result) result = TakeGeometry(t);
  if (result) return result;
  TakePaletteSize(t);
  if (!PaletteInFile(t)) return TIFF_IOERR;
  result = TakeStrips(t);
  if (!result) result = ReadPalette(t);
  if (!result) result = TakeBilevelColours(t);
  if (!result && t->compression == TIFF_LZW && LZWDEOPEN(t->rowsPerStrip * t->rowSize, &t->hLzw))
    result = TIFF_UNSUPPORTED;
  if (result) ENDTIFFREAD(t);
  return result;
}
