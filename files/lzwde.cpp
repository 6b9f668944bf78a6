// LZWDE: decoding TIFF's LZW (codes of 9 to 12 bits, most significant bit
// first; 256 clears the table, 257 ends the strip).
//
// The codes are decoded as they are read. Counted from a Clear code (or
// from the start), codes 1 to 254 are 9 bits wide, 255 to 766 10 bits, 767
// to 1790 11 bits and later ones 12 bits: a 3838th code without a Clear
// makes the width 13 and ends the strip as invalid.
#include "limnar.h"

#define LZW_CLEAR 256
#define LZW_EOI 257
#define LZW_FIRST 258
#define LZW_LAST 4094  // the highest code an entry may get
#define LZW_ENTRIES 4096

// A string of the table, by where it stands in the strip decoded so far:
// a string made from the previous string and one more byte is the output
// from where that previous string began, one byte longer. The single bytes
// (0-255) stand for themselves. Lengths are 16 bits: a table of 4095
// strings can hold one of 4094 bytes.
typedef struct tagLZWDENTRY {
  DWORD offset;
  WORD length;
  WORD spare;
} LZWDENTRY;

int LZWDEOPEN(DWORD n, HANDLE* phTable) {
  (void)n;  // the table does not depend on the strip size
  *phTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, LZW_ENTRIES * sizeof(LZWDENTRY));
  if (!*phTable) return 3;
  GlobalLocked table(*phTable);
  if (!table) {
    GlobalFree(*phTable);
    *phTable = HANDLE();
    return 3;
  }
  for (int i = 0; i < 256; i++) table.as<LZWDENTRY>()[i].length = 1;
  return 0;
}

void LZWDECLOSE(HANDLE hTable) {
  if (hTable) GlobalFree(hTable);
}

static int Decode(LZWDENTRY* table, const BYTE* src, DWORD srcLen, DWORD expected, BYTE* dest) {
  // An odd source is read as if a zero byte followed it.
  uint64_t bitsLeft = ((uint64_t)srcLen + (srcLen & 1)) * 8;
  DWORD in = 0;
  uint64_t acc = 0;  // bits not yet taken, at the bottom
  int accBits = 0;
  int width = 9, counter = LZW_FIRST;
  int limit = 512;
  int cleared = 0;        // a Clear code was seen
  int afterClear = 0;     // the next code starts the table again
  WORD prev = 0, next = LZW_FIRST;
  DWORD out = 0, prevStart = 0;

  for (;;) {
    if (bitsLeft < (uint64_t)width) return 3;  // the data ends without an end code
    while (accBits < width) {
      acc = acc << 8 | (in < srcLen ? src[in] : 0);
      in++;
      accBits += 8;
    }
    accBits -= width;
    bitsLeft -= width;
    WORD code = (WORD)((acc >> accBits) & ((1u << width) - 1));

    if (code == LZW_CLEAR) {
      width = 9;
      limit = 512;
      counter = LZW_FIRST;
      next = LZW_FIRST;
      cleared = afterClear = 1;
      continue;
    }
    if (!cleared) return 4;
    if (++counter == limit) {
      if (++width > 12) return 3;
      limit <<= 1;
    }
    if (code == LZW_EOI) return out == expected ? 0 : 3;

    if (afterClear) {
      // The first code after a Clear is a single byte.
      if (code >= 256 || out >= expected) return 3;
      prevStart = out;
      dest[out++] = (BYTE)code;
      prev = code;
      afterClear = 0;
      continue;
    }
    if (code > next || next > LZW_LAST) return 3;
    // The new entry: the previous string and the first byte of this one.
    DWORD start = out;
    LZWDENTRY* e = &table[next];
    e->offset = prevStart;
    e->length = (WORD)(table[prev].length + 1);
    WORD len = table[code].length;
    if (len > expected - out) return 3;
    if (code < 256) {
      dest[out] = (BYTE)code;
    } else {
      // Forward, byte after byte: the string being made right now ends in
      // its own first byte.
      const BYTE* from = dest + table[code].offset;
      BYTE* to = dest + out;
      if (code == next)
        for (WORD i = 0; i < len; i++) to[i] = from[i];
      else
        memcpy(to, from, len);
    }
    out += len;
    next++;
    prev = code;
    prevStart = start;
  }
}

int LZWDECHUNK(const BYTE* src, DWORD srcLen, HANDLE hTable, DWORD expected, BYTE* dest) {
  GlobalLocked table(hTable);
  if (!table) return 3;
  return Decode(table.as<LZWDENTRY>(), src, srcLen, expected, dest);
}
