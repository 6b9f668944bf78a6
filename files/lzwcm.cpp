// LZWCM: TIFF's LZW encoder.
//
// The dictionary is one 32 KB block of 4096 entries: a string's children
// (the strings one byte longer) form a binary tree ordered by their last
// byte, so a lookup needs no hashing. The codes are packed as they are
// made, with the reader's width rule; the table starts again (a Clear code)
// when the next free code would be 4094.
#include "limnar.h"

#define LZW_CLEAR 256
#define LZW_EOI 257
#define LZW_FIRST 258
#define LZW_FULL 4094
#define LZW_ENTRIES 4096

typedef struct tagLZWCMENTRY {
  BYTE last;      // the string's last byte
  BYTE spare;
  WORD child;     // the first longer string made from this one
  WORD smaller;   // siblings with a smaller and a larger last byte
  WORD larger;
} LZWCMENTRY;

// The coder's state, a block of the local heap.
typedef struct tagLZWCMSTATE {
  HANDLE hTable;
  HANDLE hOut;
  DWORD outSize;
} LZWCMSTATE;

int LZWCMOPEN(HANDLE* phState, DWORD n, HANDLE* phOut) {
  *phState = *phOut = HANDLE();
  if (9 * n / 8 > 0xFFFF || 2 * n > 0xFFFF) return 2;
  HANDLE hState = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(LZWCMSTATE));
  LZWCMSTATE* s = hState ? (LZWCMSTATE*)LocalLock(hState) : NULL;
  if (!s) {
    if (hState) LocalFree(hState);
    return 3;
  }
  s->outSize = (n + n / 8000) * 2 + 9 * n / 8 + 4;
  s->hOut = GlobalAlloc(GMEM_MOVEABLE, s->outSize);
  s->hTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, LZW_ENTRIES * sizeof(LZWCMENTRY));
  if (!s->hOut || !s->hTable) {
    if (s->hOut) GlobalFree(s->hOut);
    if (s->hTable) GlobalFree(s->hTable);
    LocalUnlock(hState);
    LocalFree(hState);
    return 3;
  }
  *phOut = s->hOut;
  LocalUnlock(hState);
  *phState = hState;
  return 0;
}

int LZWCMCLOSE(HANDLE hState) {
  if (!hState) return 0;
  LZWCMSTATE* s = (LZWCMSTATE*)LocalLock(hState);
  if (s) {
    if (s->hTable) GlobalFree(s->hTable);
    if (s->hOut) GlobalFree(s->hOut);
    LocalUnlock(hState);
  }
  LocalFree(hState);
  return 0;
}

// Codes into bytes, most significant bit first, at the reader's widths.
typedef struct tagPACKER {
  BYTE* out;
  DWORD size, used;
  DWORD acc;
  int accBits;
  int width, counter, limit;
  int failed;
} PACKER;

static void Put(PACKER* p, WORD code) {
  p->acc = p->acc << p->width | code;
  p->accBits += p->width;
  while (p->accBits >= 8) {
    p->accBits -= 8;
    if (p->used < p->size)
      p->out[p->used++] = (BYTE)(p->acc >> p->accBits);
    else
      p->failed = 1;
  }
  if (code == LZW_CLEAR) {
    p->width = 9;
    p->limit = 512;
    p->counter = LZW_FIRST;
  } else if (++p->counter == p->limit) {
    if (++p->width > 12) p->failed = 1;
    p->limit <<= 1;
  }
}

static void Finish(PACKER* p) {
  if (!p->accBits) return;
  if (p->used < p->size)
    p->out[p->used++] = (BYTE)(p->acc << (8 - p->accBits));
  else
    p->failed = 1;
  p->accBits = 0;
}

static void Reset(LZWCMENTRY* table, PACKER* p, WORD* next) {
  memset(table, 0, LZW_ENTRIES * sizeof(LZWCMENTRY));
  for (int i = 0; i < 256; i++) table[i].last = (BYTE)i;
  Put(p, LZW_CLEAR);
  *next = LZW_FIRST;
}

static void Encode(LZWCMENTRY* table, PACKER* p, const BYTE* data, DWORD n) {
  WORD next;
  int current = -1;  // no string yet
  Reset(table, p, &next);
  for (DWORD i = 0; i < n; i++) {
    BYTE b = data[i];
    if (current < 0) {
      current = b;
      continue;
    }
    // The child of the current string that ends in b, or the link where it
    // belongs.
    WORD* link = &table[current].child;
    while (*link) {
      LZWCMENTRY* node = &table[*link];
      if (b < node->last)
        link = &node->smaller;
      else if (b > node->last)
        link = &node->larger;
      else
        break;
    }
    if (*link) {
      current = *link;
      continue;
    }
    *link = next;
    table[next].last = b;
    Put(p, (WORD)current);
    current = b;
    if (++next == LZW_FULL) {
      Put(p, (WORD)current);
      Reset(table, p, &next);
      current = -1;
    }
  }
  if (current >= 0) Put(p, (WORD)current);
  Put(p, LZW_EOI);
  Finish(p);
}

int LZWCMSTRIP(HANDLE hState, DWORD n, const BYTE* data, DWORD* outLen) {
  *outLen = 0;
  LocalLocked state(hState);
  LZWCMSTATE* s = state.as<LZWCMSTATE>();
  if (!s) return 1;
  GlobalLocked table(s->hTable), out(s->hOut);
  if (!table || !out) return 1;
  PACKER p = {out.bytes(), s->outSize, 0, 0, 0, 9, LZW_FIRST, 512, 0};
  Encode(table.as<LZWCMENTRY>(), &p, data, n);
  if (p.failed || ((p.used + 1) & ~1u) >= 65536) return 2;
  *outLen = p.used;
  return 0;
}
