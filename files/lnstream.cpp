// Buffered streams over DOS file handles, as the run time's "rb" and "wb"
// streams: a byte at a time is cheap, and a failed read or write sets the
// error flag that the row coders test.
#include "limnar.h"

// _lread and _lwrite count in 16 bits and give 0xFFFF for an error, so no
// single call moves more than this.
#define IO_CHUNK 32768u

void LnStreamOpen(LNSTREAM* s, HFILE hFile, LPCSTR mode) {
  s->hFile = hFile;
  s->writing = mode[0] == 'w';
  s->error = 0;
  s->eof = 0;
  s->next = s->buf;
  s->end = s->writing ? s->buf + LNSTREAM_BUFSIZE : s->buf;
}

static long ReadChunk(HFILE hFile, void* dest, DWORD n) {
  WORD got = _lread(hFile, dest, (WORD)(n < IO_CHUNK ? n : IO_CHUNK));
  return got == (WORD)HFILE_ERROR ? -1 : (long)got;
}

int LnStreamFill(LNSTREAM* s) {
  if (s->writing || s->error || s->eof) return -1;
  long got = ReadChunk(s->hFile, s->buf, LNSTREAM_BUFSIZE);
  if (got < 0) s->error = 1;
  if (got == 0) s->eof = 1;
  if (got <= 0) {
    s->next = s->end = s->buf;
    return -1;
  }
  s->next = s->buf;
  s->end = s->buf + got;
  return *s->next++;
}

DWORD LnRead(LNSTREAM* s, void* dest, DWORD n) {
  BYTE* d = (BYTE*)dest;
  DWORD done = 0;
  while (done < n) {
    if (s->next < s->end) {
      DWORD k = (DWORD)(s->end - s->next);
      if (k > n - done) k = n - done;
      memcpy(d + done, s->next, k);
      s->next += k;
      done += k;
    } else if (n - done >= LNSTREAM_BUFSIZE) {
      // Large reads go straight to the caller.
      if (s->writing || s->error || s->eof) break;
      long got = ReadChunk(s->hFile, d + done, n - done);
      if (got < 0) s->error = 1;
      if (got == 0) s->eof = 1;
      if (got <= 0) break;
      done += (DWORD)got;
    } else if (LnStreamFill(s) < 0) {
      break;
    } else {
      s->next--;  // the byte Fill handed out stays in the buffer
    }
  }
  return done;
}

static int WriteAll(HFILE hFile, const BYTE* src, DWORD n) {
  while (n) {
    WORD k = (WORD)(n < IO_CHUNK ? n : IO_CHUNK);
    WORD put = _lwrite(hFile, src, k);
    if (put != k) return -1;  // an error, or the disk is full
    src += k;
    n -= k;
  }
  return 0;
}

int LnStreamFlush(LNSTREAM* s) {
  if (!s->writing) return 0;
  if (s->error) {
    s->next = s->buf;
    return -1;
  }
  DWORD n = (DWORD)(s->next - s->buf);
  s->next = s->buf;
  if (n && WriteAll(s->hFile, s->buf, n)) {
    s->error = 1;
    return -1;
  }
  return 0;
}

DWORD LnWrite(LNSTREAM* s, const void* src, DWORD n) {
  const BYTE* p = (const BYTE*)src;
  DWORD done = 0;
  while (done < n && !s->error) {
    DWORD room = (DWORD)(s->end - s->next);
    if (!room) {
      if (LnStreamFlush(s)) break;
      continue;
    }
    DWORD k = room < n - done ? room : n - done;
    memcpy(s->next, p + done, k);
    s->next += k;
    done += k;
  }
  return done;
}

int LnStreamClose(LNSTREAM* s) {
  int result = LnStreamFlush(s) ? -1 : 0;
  if (s->error) result = -1;
  if (s->hFile != HFILE_ERROR && _lclose(s->hFile) == HFILE_ERROR) result = -1;
  s->hFile = HFILE_ERROR;
  return result;
}
