// TIFFIN2: reading and decompressing one strip of a TIFF image.
//
// The decoders never read past their source nor write past the strip's
// rows: data that would is invalid image data.
#include "limnar.h"

long UNCOMPPACKBITS(BYTE* dest, DWORD destLen, const BYTE* src, DWORD srcLen) {
  DWORD in = 0, out = 0;
  // Bytes after the last row are not part of the image.
  while (in < srcLen && out < destLen) {
    int h = (signed char)src[in++];
    if (h >= 0) {
      DWORD n = (DWORD)h + 1;
      if (n > srcLen - in || n > destLen - out) return -1;
      memcpy(dest + out, src + in, n);
      in += n;
      out += n;
    } else if (h != -128) {  // -128 is no code at all
      DWORD n = (DWORD)(1 - h);
      if (in >= srcLen || n > destLen - out) return -1;
      memset(dest + out, src[in++], n);
      out += n;
    }
  }
  return (long)out;
}

// The bits of each byte in the opposite order: the strip as it stands in a
// file of FillOrder 2 (the order applies to the stored, compressed bytes).
static void ReverseBits(BYTE* p, DWORD n) {
  for (DWORD i = 0; i < n; i++) {
    BYTE b = p[i];
    b = (BYTE)((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = (BYTE)((b & 0xCC) >> 2 | (b & 0x33) << 2);
    p[i] = (BYTE)((b & 0xAA) >> 1 | (b & 0x55) << 1);
  }
}

// Rows of the strip: rows per strip, or what is left for the last one.
static DWORD StripRows(const TIFFSTATE* t, DWORD strip) {
  if (strip == t->stripsPerPlane - 1 && t->length % t->rowsPerStrip)
    return t->length % t->rowsPerStrip;
  return t->rowsPerStrip;
}

static int ReadBytes(TIFFSTATE* t, DWORD offset, void* dest, DWORD n) {
  if (t->filePos != (LONG)offset) {
    if (offset > 0x7FFFFFFF || _llseek(t->hFile, (LONG)offset, 0) != (LONG)offset) {
      t->filePos = -1;
      return 0;
    }
  }
  DWORD got = _hread(t->hFile, dest, n);
  if (got != n) {
    t->filePos = -1;
    return 0;
  }
  t->filePos = (LONG)(offset + n);
  return 1;
}

int READTIFFSTRIP(TIFFSTATE* t, BYTE* dest, DWORD strip, DWORD plane, int spread) {
  if (strip >= t->stripsPerPlane || plane >= t->planes) return TIFF_RANGE;
  DWORD index = plane * t->stripsPerPlane + strip;
  if (index >= t->nOffsets || index >= t->nByteCounts) return TIFF_IOERR;
  DWORD offset = t->offsets[index], count = t->byteCounts[index];
  DWORD rows = StripRows(t, strip);
  if ((uint64_t)rows * t->rowSize > 0x7FFFFFFF) return TIFF_IOERR;
  DWORD need = rows * t->rowSize;

  switch (t->compression) {
    case TIFF_NONE:
      // A strip may hold more than its rows; they are all that is read.
      if (count < need || !ReadBytes(t, offset, dest, need)) return TIFF_IOERR;
      if (t->reverseBits) ReverseBits(dest, need);
      break;
    case TIFF_PACKBITS:
      if (count > t->workSize || !ReadBytes(t, offset, t->work, count)) return TIFF_IOERR;
      if (t->reverseBits) ReverseBits(t->work, count);
      if (UNCOMPPACKBITS(dest, need, t->work, count) != (long)need) return TIFF_IOERR;
      break;
    case TIFF_LZW:
      if (!count || count > t->workSize || !ReadBytes(t, offset, t->work, count)) return TIFF_IOERR;
      if (t->reverseBits) ReverseBits(t->work, count);
      if (LZWDECHUNK(t->work, count, t->hLzw, need, dest)) return TIFF_IOERR;
      break;
    default: return TIFF_IOERR;
  }

  // White is 0 in these files.
  if (t->invertBits)
    for (DWORD i = 0; i < need; i++) dest[i] = (BYTE)~dest[i];

  if (spread > 0) {
    for (DWORD i = rows; i-- > 1;)
      memmove(dest + i * (t->rowSize + spread), dest + i * t->rowSize, t->rowSize);
  } else if (spread < 0) {
    for (DWORD i = 1; i < rows; i++)
      memmove(dest + i * (t->rowSize + spread), dest + i * t->rowSize, t->rowSize);
  }
  return TIFF_OK;
}
