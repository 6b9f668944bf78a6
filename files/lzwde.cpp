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

// The code of width bits at bit position at of the source (an odd source
// read as if a zero byte followed it, past its end zeros): four bytes at
// once while they are there.
static inline WORD CodeAt(const BYTE* src, DWORD srcLen, uint64_t at, int width) {
  const DWORD byte = (DWORD)(at >> 3);
  DWORD v;
  if (byte + 4 <= srcLen) {
    memcpy(&v, src + byte, 4);
    v = __builtin_bswap32(v);
  } else {
    v = 0;
    for (DWORD k = 0; k < 4; k++) v = v << 8 | (byte + k < srcLen ? src[byte + k] : 0);
  }
  return (WORD)((v >> (32 - (int)(at & 7) - width)) & ((1u << width) - 1));
}

// The single bytes as strings, with room for a whole piece after each.
static const struct Alphabet {
  BYTE b[256 + 16];
  Alphabet() {
    for (int i = 0; i < 256 + 16; i++) b[i] = (BYTE)i;
  }
} alphabet;

// A string of more than a piece, or close behind itself (the code being
// made right now: its last byte is its first), or near the strip's end.
static void CopyLong(BYTE* to, const BYTE* from, DWORD len, DWORD room) {
  const DWORD distance = (DWORD)(to - from);
  if (len + 16 <= room && distance >= 16) {
    BYTE piece[16];
    for (DWORD i = 0; i < len; i += 16) {
      memcpy(piece, from + i, 16);
      memcpy(to + i, piece, 16);
    }
  } else if (distance >= len) {
    memcpy(to, from, len);
  } else {
    for (DWORD i = 0; i < len; i++) to[i] = from[i];
  }
}

static int Decode(LZWDENTRY* table, const BYTE* src, DWORD srcLen, DWORD expected, BYTE* dest) {
  const uint64_t totalBits = ((uint64_t)srcLen + (srcLen & 1)) * 8;
  uint64_t at = 0;  // the next code's bit position
  int width = 9, counter = LZW_FIRST, limit = 512;
  DWORD out = 0, prevStart = 0, prevLen = 0;  // where the previous string began, its length
  WORD next = LZW_FIRST;

  // The strip starts with a Clear code.
  if (totalBits < 9) return 3;
  if (CodeAt(src, srcLen, 0, 9) != LZW_CLEAR) return 4;
  at = 9;
  for (;;) {
    // After a Clear: more Clears, the end, or a single byte.
    width = 9;
    limit = 512;
    counter = next = LZW_FIRST;
    WORD code;
    do {
      if (totalBits - at < (uint64_t)width) return 3;
      code = CodeAt(src, srcLen, at, width);
      at += (uint64_t)width;
    } while (code == LZW_CLEAR);
    if (++counter == limit) {
      if (++width > 12) return 3;
      limit <<= 1;
    }
    if (code == LZW_EOI) return out == expected ? 0 : 3;
    if (code >= 256 || out >= expected) return 3;
    prevStart = out;
    prevLen = 1;
    dest[out++] = (BYTE)code;

    for (;;) {
      if (totalBits - at < (uint64_t)width) return 3;  // the data ends without an end code
      code = CodeAt(src, srcLen, at, width);
      at += (uint64_t)width;
      if (code == LZW_CLEAR) break;
      if (++counter == limit) {
        if (++width > 12) return 3;
        limit <<= 1;
      }
      if (code == LZW_EOI) return out == expected ? 0 : 3;
      if (code > next || next > LZW_LAST) return 3;
      // The new entry: the previous string and the first byte of this one.
      LZWDENTRY* e = &table[next];
      e->offset = prevStart;
      e->length = (WORD)(prevLen + 1);
      const DWORD len = table[code].length;
      if (len > expected - out) return 3;
      // A short string in one piece, the bytes past it written over later.
      const BYTE* from = code < 256 ? alphabet.b + code : dest + table[code].offset;
      if (len <= 16 && code != next && out + 16 <= expected) {
        BYTE piece[16];
        memcpy(piece, from, 16);
        memcpy(dest + out, piece, 16);
      } else if (code < 256) {
        dest[out] = (BYTE)code;
      } else {
        CopyLong(dest + out, from, len, expected - out);
      }
      prevStart = out;
      prevLen = len;
      out += len;
      next++;
    }
  }
}

int LZWDECHUNK(const BYTE* src, DWORD srcLen, HANDLE hTable, DWORD expected, BYTE* dest) {
  GlobalLocked table(hTable);
  if (!table) return 3;
  return Decode(table.as<LZWDENTRY>(), src, srcLen, expected, dest);
}
