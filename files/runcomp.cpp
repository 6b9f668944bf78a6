// RUNCOMP: PackBits, the run-length code of TIFF strips. A header byte h
// of 0 to 127 is followed by h + 1 literal bytes; -1 to -127 by one byte
// repeated 1 - h times. The code -128 is never written.
#include "limnar.h"

DWORD COMPPACKBITS(BYTE* dest, const BYTE* src, DWORD n) {
  DWORD in = 0, out = 0;
  while (in < n) {
    DWORD left = n - in;
    if (left == 1) {
      dest[out++] = 0;
      dest[out++] = src[in++];
      break;
    }
    if (src[in] == src[in + 1]) {
      DWORD run = 2;
      while (run < 127 && run < left && src[in + run] == src[in]) run++;
      dest[out++] = (BYTE)(1 - (int)run);
      dest[out++] = src[in];
      in += run;
      continue;
    }
    // A literal, up to where three equal bytes begin; a pair of equal bytes
    // without a third stays inside it.
    DWORD len = 1;
    while (len < 128 && len < left) {
      DWORD j = in + len;
      if (j + 2 < n && src[j] == src[j + 1] && src[j] == src[j + 2]) break;
      len++;
    }
    dest[out++] = (BYTE)(len - 1);
    memcpy(dest + out, src + in, len);
    out += len;
    in += len;
  }
  return out;
}

// The fallback without a buffer: each piece goes to the file as it is found.
static int PutPiece(HFILE hFile, int header, const BYTE* bytes, DWORD n) {
  BYTE h = (BYTE)header;
  if (_lwrite(hFile, &h, 1) != 1) return 0;
  return _lwrite(hFile, bytes, (WORD)n) == (WORD)n;
}

long PACKBITSDIRECT(HFILE hFile, const BYTE* src, DWORD n) {
  DWORD in = 0;
  long written = 0;
  while (in < n) {
    DWORD left = n - in;
    // The literal: it stops before a pair of equal bytes that starts it,
    // that begins three or more equal bytes, that lies 126 or more bytes
    // in, or that another pair follows right behind; other pairs are taken in.
    DWORD i = 0;
    while (i < 128 && i < left) {
      if (i + 1 < left && src[in + i] == src[in + i + 1]) {
        int three = i + 2 < left && src[in + i + 2] == src[in + i];
        int another = i + 3 < left && src[in + i + 2] == src[in + i + 3];
        if (i == 0 || three || i >= 126 || another) break;
        i += 2;
      } else {
        i++;
      }
    }
    DWORD lit = i < left ? i : left;
    if (lit > 128) lit = 128;
    if (lit) {
      if (!PutPiece(hFile, (int)lit - 1, src + in, lit)) return -1;
      written += (long)lit + 1;
      in += lit;
    }
    if (in >= n) break;
    left = n - in;
    DWORD run = 1;
    while (run < 128 && run < left && src[in + run] == src[in]) run++;
    if (run >= 2) {
      if (!PutPiece(hFile, 1 - (int)run, src + in, 1)) return -1;
      written += 2;
      in += run;
    }
  }
  return written;
}
