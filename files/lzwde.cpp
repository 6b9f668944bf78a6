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

// A string of the table: its last byte, its length and the code of the
// string without that byte (0xFFFF for the single bytes). Lengths are 16
// bits: a table of 4095 strings can hold one of 4094 bytes.
typedef struct tagLZWDENTRY {
  WORD prefix;
  WORD length;
  BYTE value;
  BYTE spare;
} LZWDENTRY;

int LZWDEOPEN(DWORD n, HANDLE* phTable) {
  (void)n;  // the table does not depend on the strip size
  *phTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, LZW_ENTRIES * sizeof(LZWDENTRY));
  if (!*phTable) return 3;
  LZWDENTRY* table = (LZWDENTRY*)GlobalLock(*phTable);
  if (!table) {
    GlobalFree(*phTable);
    *phTable = HANDLE();
    return 3;
  }
  for (int i = 0; i < 256; i++) {
    table[i].value = (BYTE)i;
    table[i].length = 1;
    table[i].prefix = 0xFFFF;
  }
  GlobalUnlock(*phTable);
  return 0;
}

void LZWDECLOSE(HANDLE hTable) {
  if (hTable) GlobalFree(hTable);
}

// The string of a code into dest, from its end back along the prefixes.
static void PutString(const LZWDENTRY* table, WORD code, BYTE* dest) {
  BYTE* p = dest + table[code].length;
  while (code >= LZW_FIRST) {
    *--p = table[code].value;
    code = table[code].prefix;
  }
  *--p = (BYTE)code;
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
    // The new entry: the previous string and the first byte of this one
    // (which, for the code being made right now, is the previous string's).
    DWORD start = out;
    LZWDENTRY* e = &table[next];
    e->prefix = prev;
    e->length = (WORD)(table[prev].length + 1);
    if (code == next) {
      e->value = dest[prevStart];
      if (e->length > expected - out) return 3;
      PutString(table, code, dest + out);
    } else {
      WORD len = table[code].length;
      if (len > expected - out) return 3;
      PutString(table, code, dest + out);
      e->value = dest[start];
    }
    out += table[code].length;
    next++;
    prev = code;
    prevStart = start;
  }
}

int LZWDECHUNK(const BYTE* src, DWORD srcLen, HANDLE hTable, DWORD expected, BYTE* dest) {
  LZWDENTRY* table = (LZWDENTRY*)GlobalLock(hTable);
  if (!table) return 3;
  int result = Decode(table, src, srcLen, expected, dest);
  GlobalUnlock(hTable);
  return result;
}
