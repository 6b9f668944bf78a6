// UNPKBUFF: decoding one LMR row into the row buffer.
//
// A run left unfinished at the end of a plane line goes on in the next
// plane line of the same row; what is left of it at the end of the row is
// dropped. Past the end of the file the stream gives -1, which reads as a
// count byte of 63 and the value 0xFF: a short file ends in white rows.
// Those runs never end, so the rest of the row is white at once, however
// long the header says its lines are.
#include <limits.h>

#include "limnar.h"

// The bytes of one plane line, or of a line that is thrown away (line
// null). n may exceed what a line of the buffer holds: the surplus is read
// and dropped.
static int DecodeLine(BYTE* line, int room, int n, LNSTREAM* stream, int* runLeft, int* runValue) {
  int k = 0;
  while (k < n) {
    if (*runLeft) {
      int take = *runLeft < n - k ? *runLeft : n - k;
      if (line && k < room)
        memset(line + k, *runValue, (size_t)(take < room - k ? take : room - k));
      k += take;
      *runLeft -= take;
      continue;
    }
    int c = LnGetc(stream);
    if (LnError(stream)) return 0;
    if (c < 0) {
      *runLeft = INT_MAX;
      *runValue = 0xFF;
      continue;
    }
    if (c >= 0xC0) {
      *runLeft = c & 0x3F;
      *runValue = LnGetc(stream) & 0xFF;
      if (LnError(stream)) return 0;
    } else {
      if (line && k < room) line[k] = (BYTE)c;
      k++;
    }
  }
  return 1;
}

int UnpkBuff(BYTE* buff, int row, int bytesPerLine, LNSTREAM* stream) {
  int runLeft = 0, runValue = 0;
  int room = fileByteWid;  // a plane line of the buffer
  for (int p = 0; p < imagePlanes; p++) {
    BYTE* line = buff + (DWORD)(row + LmrPlane(p, imagePlanes)) * fileByteWid;
    if (p < filePlanes) {
      if (!DecodeLine(line, room, bytesPerLine, stream, &runLeft, &runValue)) return 0;
    } else if (filePlanes == 1) {
      memcpy(line, buff + (DWORD)(row + LmrPlane(0, imagePlanes)) * fileByteWid, (size_t)room);
    } else {
      memset(line, 0, (size_t)room);
    }
  }
  for (int p = imagePlanes; p < filePlanes; p++)
    if (!DecodeLine(NULL, 0, bytesPerLine, stream, &runLeft, &runValue)) return 0;
  return 1;
}
