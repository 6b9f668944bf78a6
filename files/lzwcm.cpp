// LZWCM: TIFF's LZW encoder.
//
// The dictionary is one 64 KB block: a hash table of 16384 slots, each the
// key of a string (its prefix's code and last byte) and its code, found by
// linear probing (it is never more than a quarter full). The codes are packed as
// they are made, with the reader's width rule; the table starts again (a
// Clear code) when the next free code would be 4094.
#include "limnar.h"

#define LZW_CLEAR 256
#define LZW_EOI 257
#define LZW_FIRST 258
#define LZW_FULL 4094

#define LZW_SLOT_BITS 14
#define LZW_SLOTS (1 << LZW_SLOT_BITS)

// A slot: the key (prefix code << 8 | last byte) << 12 | the code; 0 is
// free (no code is 0).
typedef DWORD LZWCMSLOT;

// The block: the hash table, and for each code the string last made from it
// (its last byte << 12 | its code; all ones: none), which most lookups find
// before they need the table.
typedef struct tagLZWCMDICT {
  LZWCMSLOT slots[LZW_SLOTS];
  DWORD latest[4096];
} LZWCMDICT;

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
  s->hTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(LZWCMDICT));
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
  uint64_t acc;
  int accBits;
  int width, counter, limit;
  int failed;
} PACKER;

static inline void Put(PACKER* p, WORD code) {
  p->acc = p->acc << p->width | code;
  p->accBits += p->width;
  if (p->accBits >= 32) {
    // Four bytes at once while they fit.
    p->accBits -= 32;
    const DWORD word = (DWORD)(p->acc >> p->accBits);
    if (p->used + 4 <= p->size) {
      const DWORD big = __builtin_bswap32(word);
      memcpy(p->out + p->used, &big, 4);
      p->used += 4;
    } else {
      for (int k = 3; k >= 0; k--) {
        if (p->used < p->size)
          p->out[p->used++] = (BYTE)(word >> (8 * k));
        else
          p->failed = 1;
      }
    }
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
  while (p->accBits >= 8) {
    p->accBits -= 8;
    if (p->used < p->size)
      p->out[p->used++] = (BYTE)(p->acc >> p->accBits);
    else
      p->failed = 1;
  }
  if (!p->accBits) return;
  if (p->used < p->size)
    p->out[p->used++] = (BYTE)(p->acc << (8 - p->accBits));
  else
    p->failed = 1;
  p->accBits = 0;
}

static void Reset(LZWCMDICT* dict, PACKER* p, WORD* next) {
  memset(dict->slots, 0, sizeof(dict->slots));
  memset(dict->latest, 0xFF, sizeof(dict->latest));
  Put(p, LZW_CLEAR);
  *next = LZW_FIRST;
}

// The first slot of a string, from a multiplicative hash of its key.
static inline DWORD SlotOf(DWORD key) { return (key * 2654435761u) >> (32 - LZW_SLOT_BITS); }

static void Encode(LZWCMDICT* dict, PACKER* p, const BYTE* data, DWORD n) {
  WORD next;
  LZWCMSLOT* table = dict->slots;
  DWORD* latest = dict->latest;
  Reset(dict, p, &next);
  if (!n) {
    Put(p, LZW_EOI);
    Finish(p);
    return;
  }
  DWORD current = data[0];
  for (DWORD i = 1; i < n; i++) {
    const BYTE b = data[i];
    const DWORD last = latest[current];
    if (last >> 12 == b) {
      current = last & 0xFFF;
      continue;
    }
    // The string of the current one and b: in the table, or the free slot
    // where it goes.
    const DWORD key = current << 8 | b;
    DWORD at = SlotOf(key);
    LZWCMSLOT slot = table[at];
    if (slot >> 12 == key && slot) {  // found at once, as most strings are
      current = slot & 0xFFF;
      continue;
    }
    while (slot && slot >> 12 != key) {
      at = (at + 1) & (LZW_SLOTS - 1);
      slot = table[at];
    }
    if (slot) {
      current = slot & 0xFFF;
      continue;
    }
    table[at] = key << 12 | next;
    latest[current] = (DWORD)b << 12 | next;
    Put(p, (WORD)current);
    current = b;
    if (++next == LZW_FULL) {
      Put(p, (WORD)current);
      Reset(dict, p, &next);
      if (++i == n) {
        Put(p, LZW_EOI);
        Finish(p);
        return;
      }
      current = data[i];
    }
  }
  Put(p, (WORD)current);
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
  Encode(table.as<LZWCMDICT>(), &p, data, n);
  if (p.failed || ((p.used + 1) & ~1u) >= 65536) return 2;
  *outLen = p.used;
  return 0;
}
