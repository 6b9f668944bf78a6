// The handle table: an array of block entries in one fixed global block,
// grown and shrunk in steps of 16 entries.
#include <algorithm>
#include <cstring>

#include "state.h"

namespace klvlib {

Library& lib() {
  static Library library;
  return library;
}

void AdjustAvailSpace(int64_t delta) {
  Library& L = lib();
  L.availSpace = DWORD(std::clamp<int64_t>(int64_t(L.availSpace) + delta, 0, 0xFFFFFFFF));
}

namespace {

Entry* AddressOf(HGLOBAL h) {
  // Fixed memory keeps its address, so the lock need not be held.
  Entry* p = reinterpret_cast<Entry*>(GlobalLock(h));
  GlobalUnlock(h);
  return p;
}

}  // namespace

bool CreateTable() {
  Library& L = lib();
  // Room for nothing yet; GrowHandleTable gives the first 16 entries. One
  // entry's bytes are asked for, since a fixed block cannot be empty.
  HGLOBAL h = GlobalAlloc(kTableFlags, sizeof(Entry));
  if (!h) return false;
  Entry* p = AddressOf(h);
  if (!p) {
    GlobalFree(h);
    return false;
  }
  L.hTable = h;
  L.table = p;
  L.capacity = 0;
  L.inUse = 0;
  return true;
}

void DestroyTable() {
  Library& L = lib();
  if (L.hTable) GlobalFree(L.hTable);
  L.hTable = HGLOBAL();
  L.table = nullptr;
  L.capacity = 0;
  L.inUse = 0;
}

bool GrowHandleTable() {
  Library& L = lib();
  const int newCapacity = L.capacity + kTableStep;
  const DWORD bytes = DWORD(newCapacity) * sizeof(Entry);
  HGLOBAL h = GlobalAlloc(kTableFlags, bytes);
  if (!h) {
    GlobalCompact(0xFFFFFFFF);
    h = GlobalAlloc(kTableFlags, bytes);
    if (!h) return false;
  }
  Entry* p = AddressOf(h);
  if (!p) {
    GlobalFree(h);
    return false;
  }
  // Copied only now: the allocation may have run the discard notification,
  // which changes entries of the old table.
  std::memcpy(p, L.table, size_t(L.capacity) * sizeof(Entry));
  std::memset(p + L.capacity, 0, size_t(kTableStep) * sizeof(Entry));
  HGLOBAL old = L.hTable;
  L.hTable = h;
  L.table = p;
  L.capacity = newCapacity;
  GlobalFree(old);
  return true;
}

void ShrinkHandleTable() {
  Library& L = lib();
  int n = 0;
  for (int i = L.capacity - 1; i >= 0; --i)
    if (L.table[i].flags & VF_INUSE) {
      n = i + 1;
      break;
    }
  if (n + kTableStep >= L.capacity) return;
  const int newCapacity = std::max(n, kTableStep);
  HGLOBAL h = GlobalReAlloc(L.hTable, DWORD(newCapacity) * sizeof(Entry), GMEM_ZEROINIT);
  if (!h) return;
  Entry* p = AddressOf(h);
  if (!p) return;
  L.hTable = h;
  L.table = p;
  L.capacity = newCapacity;
}

bool ValidClient(short client) {
  const Library& L = lib();
  return client >= 0 && client < KLV_MAXCLIENTS && L.clientCount > 0 && L.clientIds[client] != 0;
}

Entry* AcceptHandle(short client, VHANDLE handle) {
  Library& L = lib();
  // Client numbers outside 0-14 are refused too: 15 would reach the heads.
  if (!ValidClient(client) || handle <= 0 || !L.table || handle >= L.capacity) return nullptr;
  Entry& e = L.table[handle];
  if (!(e.flags & VF_INUSE) || ClientOf(e) != client) return nullptr;
  return &e;
}

bool IsLastOfFile(const Entry& e) { return e.next == kNone || FileOf(E(e.next)) != FileOf(e); }

}  // namespace klvlib
