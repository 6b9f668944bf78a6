// TIFFOUT: writing one TIFF image in Intel byte order: the header and its
// directory, the strips, the palette, and the strip tables at the end.
//
// The directory comes first (at offset 8), then the values that do not fit
// into their entries, then the strips. Values that fit into an entry's four
// bytes stand in the entry, as the TIFF standard wants; the strip tables
// are filled in by ENDTIFFWRITE once every strip has its place and length.
#include <math.h>

#include "limnar.h"

static void Put16(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
static void Put32(BYTE* p, DWORD v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// Asked only about the BYTE, SHORT and LONG entries; a RATIONAL would get 4 here, but LayOut
// places the two resolutions by fixed offsets instead.
static int TypeSize(WORD type) { return type == TF_SHORT ? 2 : type == TF_BYTE ? 1 : 4; }

// Writes in pieces of at most 32768 bytes, so each count fits the WORD k. With n 0 nothing is
// written and the result is 1, which WriteTable relies on when its last piece is empty.
static int WriteAll(HFILE hFile, const BYTE* src, DWORD n) {
  while (n) {
    WORD k = (WORD)(n < 32768 ? n : 32768);
    if (_lwrite(hFile, src, k) != k) return 0;
    src += k;
    n -= k;
  }
  return 1;
}

static int WriteAt(HFILE hFile, DWORD pos, const BYTE* src, DWORD n) {
  return _llseek(hFile, (LONG)pos, 0) == (LONG)pos && WriteAll(hFile, src, n);
}

// A nonzero tag marks the entry as present, so entries never set here stay out of the file. The
// index k picks both the slot in t->tags and the tag number, so the two tables must keep the same
// order.
static void SetTag(TIFFSTATE* t, int k, WORD type, DWORD count, DWORD value) {
  TIFFTAG* e = &t->tags[k];
  e->tag = tiffTagNumbers[k];
  e->type = type;
  e->count = count;
  e->value = value;
  memset(e->raw, 0, 4);
}

// The values stand in the entry itself.
static int Inline(const TIFFTAG* e) { return (uint64_t)e->count * TypeSize(e->type) <= 4; }

// --- The kind of image ---------------------------------------------------------------

static int Bilevel(const TIFFSTATE* t) { return t->samplesPerPixel == 1 && t->bitsPerSample == 1; }
// One sample of several bits with a grey display palette: such a picture gets a grey response
// curve instead of a colour map.
static int GreyCase(const TIFFSTATE* t) {
  return t->samplesPerPixel == 1 && t->bitsPerSample > 1 && t->grey;
}
static int HasPalette(const TIFFSTATE* t) {
  return (t->bitsPerSample > 1 || t->samplesPerPixel > 1) && t->paletteSize;
}

// The tag that holds the palette's values, or -1.
static int PaletteTagIndex(const TIFFSTATE* t) {
  // Must agree with the list for writing in PaletteTag of the reader's module: ALLOC_TIFFDATA
  // sizes the palette buffer from the entry found there, and ENDTIFFWRITE writes it to the entry
  // found here.
  static const int order[] = {TT_GRAYCURVE, TT_PRIMARIES, TT_COLORMAP};
  for (int k : order)
    if (t->tags[k].tag) return k;
  return -1;
}

// Offsets and array positions are left 0 here; LayOut sets them once the number of entries is
// known. Which entries exist also decides the size of the palette buffer, so this runs before
// ALLOC_TIFFDATA.
static void FillEntries(TIFFSTATE* t) {
  DWORD strips = t->stripsPerPlane * t->planes;
  int three = t->samplesPerPixel == 3;
  int grey = GreyCase(t), palette = HasPalette(t);
  WORD samples = t->samplesPerPixel;

  SetTag(t, TT_NEWSUBFILE, TF_LONG, 1, 0);
  SetTag(t, TT_WIDTH, t->width > 32767 ? TF_LONG : TF_SHORT, 1, t->width);
  SetTag(t, TT_LENGTH, t->length > 32767 ? TF_LONG : TF_SHORT, 1, t->length);
  SetTag(t, TT_BITS, TF_SHORT, samples, t->bitsPerSample);
  // Two SHORTs fill the four bytes of the entry exactly, so they are kept in raw; one value stands
  // in value, and three or more go behind the directory.
  if (samples == 2) {
    Put16(t->tags[TT_BITS].raw, t->bitsPerSample);
    Put16(t->tags[TT_BITS].raw + 2, t->bitsPerSample);
  }
  SetTag(t, TT_COMPRESSION, TF_SHORT, 1, t->compression);
  SetTag(t, TT_PHOTOMETRIC, TF_SHORT, 1, t->photometric);
  SetTag(t, TT_STRIPOFFSETS, TF_LONG, strips, 0);
  SetTag(t, TT_SAMPLES, TF_SHORT, 1, samples);
  SetTag(t, TT_ROWSPERSTRIP, TF_LONG, 1, t->rowsPerStrip);
  // Byte counts are SHORT unless a strip could be longer than that holds.
  uint64_t longest = (uint64_t)t->rowsPerStrip * (t->rowSize + (t->rowSize + 127) / 128 + 1);
  // A row of 100 bytes counts as 100 + 1 + 1 = 102, so with one row per strip the table is SHORT.
  // ENDTIFFWRITE takes the width of the numbers from this type.
  SetTag(t, TT_STRIPBYTES, longest > 0xFFFF ? TF_LONG : TF_SHORT, strips, 0);
  SetTag(t, TT_XRES, TF_RATIONAL, 1, 0);
  SetTag(t, TT_YRES, TF_RATIONAL, 1, 0);
  if (samples > 1) SetTag(t, TT_PLANAR, TF_SHORT, 1, t->separatePlanes ? 2 : 1);
  if (grey && palette) {
    SetTag(t, TT_GRAYUNIT, TF_SHORT, 1, 3);
    SetTag(t, TT_GRAYCURVE, TF_SHORT, t->paletteSize, 0);
    SetTag(t, TT_HALFTONE, TF_SHORT, 2, 0);
  }
  SetTag(t, TT_RESUNIT, TF_SHORT, 1, 2);
  if (three) {
    // The reader refuses a white point of 2 without a primaries entry, so the two are set
    // together.
    SetTag(t, TT_WHITEPOINT, TF_SHORT, 1, palette ? 2 : 1);
    if (palette) SetTag(t, TT_PRIMARIES, TF_BYTE, 3 * t->paletteSize, 0);
  }
  // The entry is made even with a count of 0, since the reader rejects photometric 3 when there is
  // no colour map entry.
  if (!Bilevel(t) && !grey && !three)
    SetTag(t, TT_COLORMAP, TF_SHORT, palette ? 3 * t->paletteSize : 0, 0);
}

// Where the values go that do not fit into their entries; the end of the
// values, where the strips begin.
static DWORD LayOut(TIFFSTATE* t, int n) {
  // Header 8, entry count 2, n entries of 12 and the closing 4 bytes make 14 + 12 * n; each
  // resolution takes 8 more. With 13 entries they stand at 170 and 178, and the arrays start at
  // 186.
  t->tags[TT_XRES].value = 14 + 12 * n;
  t->tags[TT_YRES].value = 22 + 12 * n;
  DWORD pos = 30 + 12 * n;
  int arrays[] = {TT_BITS, TT_STRIPOFFSETS, TT_STRIPBYTES, PaletteTagIndex(t)};
  for (int k : arrays) {
    if (k < 0) continue;
    TIFFTAG* e = &t->tags[k];
    if (Inline(e)) {
      // A value of its own, or the place of the entry's own field (the
      // entries follow each other in tag order from offset 10).
      if (k != TT_BITS && e->count) {
        // Entry number index starts at 10 + 12 * index and its value field 8 bytes later. With six
        // entries before the strip offsets, a single offset goes to 18 + 72 = 90, where
        // ENDTIFFWRITE will write it.
        int index = 0;
        for (int i = 0; i < k; i++) index += t->tags[i].tag != 0;
        e->value = 18 + 12 * index;
      }
    } else {
      e->value = pos;
      // With 13 entries and 200 strips, LONG offsets fill 186 to 985 and SHORT byte counts 986 to
      // 1385, so the strips begin at 1386.
      pos += e->count * TypeSize(e->type);
    }
  }
  return pos;
}

// The photometric interpretation and the compression of the image.
static void TakeKind(TIFFSTATE* t) {
  if (Bilevel(t) || GreyCase(t))
    t->photometric = 1;
  else if (t->samplesPerPixel == 3)
    t->photometric = 2;
  else
    t->photometric = 3;
  if (!t->compress)
    t->compression = TIFF_NONE;
  else if (t->bitsPerSample == 1 && (t->samplesPerPixel == 1 || t->separatePlanes))
    t->compression = TIFF_PACKBITS;
  else
    t->compression = TIFF_LZW;
}

int WRITETIFFHEADER(TIFFSTATE* t) {
  memset(t->tags, 0, sizeof t->tags);
  t->hOffsets = t->hByteCounts = t->hPalette = t->hWork = t->hLzw = t->hLzwOut = HANDLE();
  t->byteOrder = 0x4949;
  t->version = 42;
  t->ifdOffset = 8;
  TakeKind(t);
  WORD samples = t->samplesPerPixel;
  t->rowSize =
      ((DWORD)t->width * t->bitsPerSample * (samples > 1 && !t->separatePlanes ? samples : 1) + 7) /
      8;
  t->planes = samples > 1 && t->separatePlanes ? samples : 1;
  t->stripsPerPlane = (t->length + t->rowsPerStrip - 1) / t->rowsPerStrip;
  FillEntries(t);

  int result = ALLOC_TIFFDATA(t, 1);
  if (result) return result;
  int n = 0;
  for (const TIFFTAG& e : t->tags) n += e.tag != 0;
  DWORD end = LayOut(t, n);

  // Everything up to the strips, in one block: the header, the entries,
  // the resolutions, the values, and zeros for the tables to come.
  GlobalBlock block(GMEM_MOVEABLE | GMEM_ZEROINIT, end);
  BYTE* head = block.bytes();
  if (!head) {
    FREE_TIFFDATA(t);
    return TIFF_NOMEM;
  }
  Put16(head, t->byteOrder);
  Put16(head + 2, 42);
  Put32(head + 4, 8);
  Put16(head + 8, (DWORD)n);
  BYTE* p = head + 10;
  for (const TIFFTAG& e : t->tags) {
    if (!e.tag) continue;
    Put16(p, e.tag);
    Put16(p + 2, e.type);
    Put32(p + 4, e.count);
    if (&e == &t->tags[TT_BITS] && samples == 2)
      memcpy(p + 8, e.raw, 4);
    else if (e.type == TF_SHORT && e.count == 1)
      Put16(p + 8, e.value);
    else
      Put32(p + 8, e.value);
    p += 12;
  }
  Put32(p, 0);  // no further directory
  Put32(head + t->tags[TT_XRES].value, t->xRes);
  Put32(head + t->tags[TT_XRES].value + 4, 1);
  Put32(head + t->tags[TT_YRES].value, t->yRes);
  Put32(head + t->tags[TT_YRES].value + 4, 1);
  if (!Inline(&t->tags[TT_BITS]))
    for (WORD i = 0; i < samples; i++)
      Put16(head + t->tags[TT_BITS].value + 2 * i, t->bitsPerSample);

  int ok = WriteAt(t->hFile, 0, head, end);
  block.Free();
  if (!ok) {
    FREE_TIFFDATA(t);
    return TIFF_WRITEERR;
  }
  if (t->compression == TIFF_LZW &&
      LZWCMOPEN(&t->hLzw, t->rowSize * t->rowsPerStrip, &t->hLzwOut)) {
    FREE_TIFFDATA(t);
    return TIFF_UNSUPPORTED;
  }
  return TIFF_OK;
}

// --- Strips --------------------------------------------------------------------------

static DWORD StripRows(const TIFFSTATE* t, DWORD strip) {
  // The last strip may be short: 10 rows in strips of 4 give 4, 4 and 10 % 4 = 2. An exact
  // division never gets here, so the remainder is not 0.
  if ((uint64_t)(strip + 1) * t->rowsPerStrip > t->length) return t->length % t->rowsPerStrip;
  return t->rowsPerStrip;
}

static int CompressLzw(TIFFSTATE* t, const BYTE* data, DWORD rows, int spread, DWORD* count) {
  DWORD n = rows * t->rowSize;
  const BYTE* src = data;
  if (spread) {
    // The rows are put together first; without a buffer that cannot be.
    if (!t->work || t->workSize < n) return 0;
    for (DWORD i = 0; i < rows; i++)
      memcpy(t->work + i * t->rowSize, data + i * (t->rowSize + 1), t->rowSize);
    src = t->work;
  }
  DWORD len;
  if (LZWCMSTRIP(t->hLzw, n, src, &len)) return 0;
  GlobalLocked out(t->hLzwOut);
  if (!out) return 0;
  *count = len;
  return WriteAll(t->hFile, out.bytes(), len);
}

int TIFF_COMPRESS(TIFFSTATE* t, const BYTE* data, DWORD* count, int spaced, DWORD strip) {
  DWORD rows = StripRows(t, strip);
  int spread = spaced && (t->rowSize & 1) ? 1 : 0;
  DWORD stride = t->rowSize + spread;
  *count = 0;
  switch (t->compression) {
    case TIFF_NONE:
      if (spread) {
        for (DWORD i = 0; i < rows; i++)
          if (!WriteAll(t->hFile, data + i * stride, t->rowSize)) return 0;
      } else if (!WriteAll(t->hFile, data, rows * t->rowSize)) {
        return 0;
      }
      *count = rows * t->rowSize;
      return 1;
    case TIFF_PACKBITS:
      if (t->work) {
        DWORD used = 0;
        for (DWORD i = 0; i < rows; i++)
          used += COMPPACKBITS(t->work + used, data + i * stride, t->rowSize);
        *count = used;
        return WriteAll(t->hFile, t->work, used);
      }
      for (DWORD i = 0; i < rows; i++) {
        long put = PACKBITSDIRECT(t->hFile, data + i * stride, t->rowSize);
        if (put < 0) return 0;
        *count += (DWORD)put;
      }
      return 1;
    case TIFF_LZW: return CompressLzw(t, data, rows, spread, count);
  }
  return 0;
}

int WRITETIFFSTRIP(TIFFSTATE* t, const BYTE* data, DWORD strip, DWORD plane, int spaced) {
  if (strip >= t->stripsPerPlane || plane >= t->planes) return TIFF_RANGE;
  // The first strip of each plane moves to the end of the file; later ones go where the file
  // stands. Nothing else may move the file position between strips.
  if (strip == 0 && _llseek(t->hFile, 0, 2) < 0) return TIFF_WRITEERR;
  LONG pos = _llseek(t->hFile, 0, 1);
  if (pos < 0) return TIFF_WRITEERR;
  // The tables hold plane after plane, even when the strips were written row by row: with 200
  // strips per plane, strip 5 of plane 1 is entry 205.
  DWORD index = plane * t->stripsPerPlane + strip;
  DWORD count;
  if (!TIFF_COMPRESS(t, data, &count, spaced, strip)) return TIFF_WRITEERR;
  t->offsets[index] = (DWORD)pos;
  t->byteCounts[index] = count;
  return TIFF_OK;
}

// --- Palette -------------------------------------------------------------------------

// Optical density of grey level i in thousandths.
static WORD Density(int level) { return (WORD)floor(1000.0 * log10(348.06 / (level + 18.37))); }

// Only fills the buffer in memory; ENDTIFFWRITE puts it into the file, so it must be called
// between the header and the end.
int WRITETIFFPALETTE(TIFFSTATE* t, WORD value, DWORD index, int component) {
  if (Bilevel(t) || !t->paletteSize || index >= t->paletteSize || component < 0 || component > 2 ||
      !t->palette)
    return TIFF_RANGE;
  // A grey level needs one value per index, so the calls for the three components store the same
  // density in the same place. Dividing by 257 undoes the caller's scaling: 51400 gives level 200.
  // Level 0 becomes 1277 and level 255 becomes 104.
  if (t->grey) {
    DWORD i = index < t->paletteCount ? index : 0;
    if (t->paletteEntry == 2)
      ((WORD*)t->palette)[i] = Density(value / 257);
    else
      ((BYTE*)t->palette)[i] = (BYTE)Density(value / 257);
    return TIFF_OK;
  }
  // All reds come first, then the greens, then the blues: with 16 colours, green of index 3 is
  // entry 19.
  DWORD i = (DWORD)component * t->paletteSize + index;
  if (i >= t->paletteCount) return TIFF_RANGE;
  // For byte entries the low byte is the colour itself, since the caller multiplies by 257: 200
  // becomes 0xC8C8, whose low byte is 200.
  if (t->paletteEntry == 2)
    ((WORD*)t->palette)[i] = value;
  else
    ((BYTE*)t->palette)[i] = (BYTE)value;
  return TIFF_OK;
}

// --- End -----------------------------------------------------------------------------

// count numbers of size bytes each at pos, in pieces.
static int WriteTable(HFILE hFile, DWORD pos, const void* values, int wide, DWORD count, int size) {
  if (_llseek(hFile, (LONG)pos, 0) != (LONG)pos) return 0;
  BYTE chunk[4096];
  DWORD used = 0;
  for (DWORD i = 0; i < count; i++) {
    DWORD v = wide == 4   ? ((const DWORD*)values)[i]
              : wide == 2 ? ((const WORD*)values)[i]
                          : ((const BYTE*)values)[i];
    if (size == 4)
      Put32(chunk + used, v);
    else if (size == 2)
      Put16(chunk + used, v);
    else
      chunk[used] = (BYTE)v;
    used += size;
    if (used + 4 > sizeof chunk) {
      if (!WriteAll(hFile, chunk, used)) return 0;
      used = 0;
    }
  }
  return WriteAll(hFile, chunk, used);
}

// Needed after a failed strip too, since it releases the buffers and the LZW compressor whatever
// the result. The file stays open for the caller to close.
int ENDTIFFWRITE(TIFFSTATE* t) {
  int result = TIFF_OK;
  DWORD strips = t->stripsPerPlane * t->planes;
  const TIFFTAG* offs = &t->tags[TT_STRIPOFFSETS];
  const TIFFTAG* counts = &t->tags[TT_STRIPBYTES];
  if (!t->offsets || !t->byteCounts ||
      !WriteTable(t->hFile, offs->value, t->offsets, 4, strips, 4) ||
      !WriteTable(t->hFile, counts->value, t->byteCounts, 4, strips, TypeSize(counts->type)))
    result = TIFF_WRITEERR;
  int k = PaletteTagIndex(t);
  // A failed strip table skips the palette, and a colour map entry with count 0 has nothing to
  // write.
  if (!result && HasPalette(t) && k >= 0 && t->palette && t->tags[k].count &&
      !WriteTable(t->hFile, t->tags[k].value, t->palette, t->paletteEntry, t->paletteCount,
                  TypeSize(t->tags[k].type)))
    result = TIFF_WRITEERR;
  if (t->compression == TIFF_LZW && t->hLzw) LZWCMCLOSE(t->hLzw);
  t->hLzw = t->hLzwOut = HANDLE();
  FREE_TIFFDATA(t);
  return result;
}
