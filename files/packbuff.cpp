// PACKBUFF: the run-length code of one LMR row, plane line by plane line.
//
// A byte of 0xC0 or more is a count byte (its low six bits a count of 0 to
// 63) followed by the byte to repeat; any other byte stands for itself. No
// run crosses the end of a plane line.
#include "limnar.h"

int LmrPlane(int p, int planes) {
  if (planes == 4 && (p == 0 || p == 2)) return 2 - p;
  if (planes == 3) return 2 - p;
  return p;
}

// One run: a lone byte below 0xC0 as itself, anything else as count + byte.
static int PutRun(LNSTREAM* stream, int value, int count) {
  if (count == 1 && value < 0xC0) {
    LnPutc(value, stream);
  } else {
    LnPutc(0xC0 + count, stream);
    LnPutc(value, stream);
  }
  return !LnError(stream);
}

int PackBuff(const BYTE* buff, int row, int bytesPerLine, LNSTREAM* stream) {
  for (int i = 0; i < filePlanes; i++) {
    const BYTE* line = buff + (DWORD)(row + LmrPlane(i, filePlanes)) * fileByteWid;
    if (bytesPerLine <= 0) continue;
    int value = line[0], count = 1;
    for (int k = 1; k < bytesPerLine; k++) {
      if (line[k] == value && count < 63) {
        count++;
        continue;
      }
      if (!PutRun(stream, value, count)) return 0;
      value = line[k];
      count = 1;
    }
    if (!PutRun(stream, value, count)) return 0;
  }
  return 1;
}
