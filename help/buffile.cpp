// BUFFILE: a small buffered reader over a file the caller has opened, so
// that the help file can be read a line at a time without a read call per
// byte. One reader is open at a time; its header and buffer share one
// block of the local heap.
#include "limnar.h"

namespace {

struct FileBuffer {
  HFILE file;
  HANDLE block;
  BYTE* buffer;
  WORD capacity;
  WORD position;  // of the next byte in the buffer
  WORD count;     // bytes in the buffer
  WORD spare;
};

FileBuffer* reader;  // the open reader, or null

// The reader of that file, or null.
FileBuffer* ReaderOf(HFILE file) { return reader && reader->file == file ? reader : nullptr; }

}  // namespace

int OPENFILEBUFFER(HFILE file, int capacity) {
  if (reader) return 0;
  if (capacity <= 0) capacity = 4096;
  // The block's size is a word.
  capacity = min(capacity, 0xFFFF - (int)sizeof(FileBuffer));
  HANDLE block = HANDLE();
  while (capacity > 20) {
    block = LocalAlloc(LMEM_MOVEABLE, WORD(capacity + sizeof(FileBuffer)));
    if (block) break;
    capacity /= 2;
  }
  if (!block) return 0;
  auto* r = reinterpret_cast<FileBuffer*>(LocalLock(block));
  if (!r) {
    LocalFree(block);
    return 0;
  }
  r->file = file;
  r->block = block;
  r->buffer = reinterpret_cast<BYTE*>(r + 1);
  r->capacity = WORD(capacity);
  // Position and count at the capacity: the first read fills the buffer.
  r->position = r->count = WORD(capacity);
  r->spare = 0;
  reader = r;
  return capacity;
}

int CLOSEFILEBUFFER(HFILE file) {
  if (FileBuffer* r = ReaderOf(file)) {
    HANDLE block = r->block;
    reader = nullptr;
    LocalUnlock(block);
    LocalFree(block);
  }
  return 1;
}

int FILEBUFFGETC(HFILE file) {
  FileBuffer* r = ReaderOf(file);
  if (!r) return -1;
  if (r->position >= r->count) {
    WORD got = _lread(r->file, r->buffer, r->capacity);
    r->position = 0;
    // An error reads as the end of the file.
    r->count = got == WORD(HFILE_ERROR) ? 0 : got;
    if (r->count == 0) return -1;
  }
  return r->buffer[r->position++];
}

LPSTR FILEBUFFGETS(LPSTR buffer, int n, HFILE file) {
  if (!buffer || n <= 0) return NULL;
  int stored = 0, end = 0;
  while (stored < n - 1) {
    int c = FILEBUFFGETC(file);
    if (c < 0) {
      end = stored == 0;
      break;
    }
    buffer[stored++] = char(c);
    if (c == '\n') break;
  }
  buffer[stored] = 0;
  return end ? NULL : buffer;
}

int FILEBUFFSEEK(HFILE file, LONG offset, int origin) {
  FileBuffer* r = ReaderOf(file);
  if (!r) return -1;
  r->position = r->count = r->capacity;
  return _llseek(file, offset, origin) < 0 ? -1 : 0;
}

LONG FILEBUFFGETPOS(HFILE file) {
  FileBuffer* r = ReaderOf(file);
  LONG pos = _llseek(file, 0, 1);
  if (!r || pos < 0) return pos;
  return pos - (r->count - r->position);
}
