// ROWSTORE: rows a reader must keep before it can give the first one (an
// interlaced PNG, a TIFF turned on its side), in blocks of the
// virtual-memory library, which pages them to its swap files when memory
// is short, as it does with the picture's bands.
#include <new>

#include "rowsource.h"

// Blocks of this size at most: few handles for a large picture, little to
// page for one row.
#define ROWBLOCK 32768

int RowStore::Make(DWORD rowBytes, int rows, BYTE fill) {
  Free();
  if (!rowBytes || rows < 1) return 0;
  // No more than the library could ever page: a file that claims more is
  // refused before anything is written.
  if ((uint64_t)rowBytes * (uint64_t)rows > VIRTTOTALSIZE()) return 0;
  int perBlock = (int)(ROWBLOCK / rowBytes);
  if (perBlock < 1) perBlock = 1;
  if (perBlock > rows) perBlock = rows;
  int n = (rows + perBlock - 1) / perBlock;
  blocks_ = new (std::nothrow) VHANDLE[(size_t)n]();
  if (!blocks_) return 0;
  nBlocks_ = n;
  perBlock_ = perBlock;
  rows_ = rows;
  rowBytes_ = rowBytes;
  fill_ = fill;
  return 1;
}

void RowStore::Free() {
  for (int b = 0; b < nBlocks_; b++)
    if (blocks_[b]) VirtualFree(blocks_[b]);
  delete[] blocks_;
  blocks_ = nullptr;
  nBlocks_ = perBlock_ = rows_ = 0;
  rowBytes_ = 0;
}

// Block b, made (and filled) the first time it is asked for.
VHANDLE RowStore::Block(int b) {
  if (blocks_[b]) return blocks_[b];
  DWORD bytes = rowBytes_ * (DWORD)perBlock_;
  VHANDLE h = VirtualAlloc(0, bytes);
  BYTE* p = h ? (BYTE*)VirtualLock(h) : NULL;
  if (!p) {
    if (h) VirtualFree(h);
    return 0;
  }
  memset(p, fill_, bytes);
  VirtualDirty(h, 1);
  VirtualUnlock(h);
  return blocks_[b] = h;
}

BYTE* RowStore::Rows(int first, int* n, int dirty) {
  if (first < 0 || first >= rows_) return NULL;
  int b = first / perBlock_;
  VHANDLE h = Block(b);
  BYTE* p = h ? (BYTE*)VirtualLock(h) : NULL;
  if (!p) return NULL;
  if (dirty) VirtualDirty(h, 1);
  int inBlock = first - b * perBlock_;
  int left = perBlock_ - inBlock;
  if (left > rows_ - first) left = rows_ - first;
  *n = left;
  return p + (DWORD)inBlock * rowBytes_;
}

void RowStore::EndRows(int first) { VirtualUnlock(blocks_[first / perBlock_]); }

int RowStore::Get(int y, BYTE* buf) {
  int n;
  BYTE* p = Rows(y, &n, 0);
  if (!p) return 0;
  memcpy(buf, p, rowBytes_);
  EndRows(y);
  return 1;
}

int RowStore::Put(int y, const BYTE* buf) {
  int n;
  BYTE* p = Rows(y, &n, 1);
  if (!p) return 0;
  memcpy(p, buf, rowBytes_);
  EndRows(y);
  return 1;
}

// --- Rows the other way round ------------------------------------------------------

static BYTE Reversed(BYTE b) {
  b = (BYTE)((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = (BYTE)((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return (BYTE)((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

void MirrorBits(BYTE* row, int width) {
  int bytes = (width + 7) / 8;
  // Reversing whole bytes puts the padding first: the row is then shifted
  // back by the padding's bits.
  for (int i = 0, j = bytes - 1; i < j; i++, j--) {
    BYTE t = Reversed(row[i]);
    row[i] = Reversed(row[j]);
    row[j] = t;
  }
  if (bytes % 2) row[bytes / 2] = Reversed(row[bytes / 2]);
  int pad = bytes * 8 - width;
  if (!pad) return;
  for (int i = 0; i < bytes; i++) {
    BYTE next = i + 1 < bytes ? row[i + 1] : 0;
    row[i] = (BYTE)(row[i] << pad | next >> (8 - pad));
  }
}

void MirrorBytes(BYTE* row, int width) {
  for (int i = 0, j = width - 1; i < j; i++, j--) {
    BYTE t = row[i];
    row[i] = row[j];
    row[j] = t;
  }
}
