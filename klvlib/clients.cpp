// Clients: registration, joining from a further task, leaving; the library
// starts with its first client and ends with its last.
#include "ems.h"
#include "state.h"

namespace klvlib {
namespace {

constexpr short kRefused = -1;

void WriteHeads() {
  Library& L = lib();
  for (int k = 0; k < L.fileCount; ++k) {
    Entry& head = E(k);
    head.next = int16_t(k + 1 < L.fileCount ? k + 1 : kNone);
    head.prev = int16_t(k > 0 ? k - 1 : kNone);
    head.memory = 0;
    head.flags = VF_INUSE | VF_ONDISK | kHeadClient | (k << VF_FILESHIFT);
    head.offset = 0;
    head.size = 0;
  }
  L.inUse = L.fileCount;
  ResetSwapIndex();
}

bool StartLibrary() {
  Library& L = lib();
  if (!CreateTable()) return false;
  if (!CreateSwapFiles()) {
    DestroyTable();
    return false;
  }
  if (!GrowHandleTable() || !CreateStaging()) {
    DestroyTable();
    DeleteSwapFiles();
    return false;
  }
  WriteHeads();
  L.availSpace = 0;
  L.totalSwap = 0;
  L.recalcPending = true;  // the first allocation measures the disks
  L.retrying = false;
  L.allocCounter = 0;
  L.discardedCount = 0;
  return true;
}

void EndLibrary() {
  Library& L = lib();
  DestroyStaging();
  DestroyTable();
  DeleteSwapFiles();
  if (L.notifyProc) FreeProcInstance(L.notifyProc);
  L.notifyProc = nullptr;
  ems::Exit();
  L.availSpace = 0;
  L.totalSwap = 0;
}

}  // namespace
}  // namespace klvlib

using namespace klvlib;

short KLVVIRTUALINIT(WORD clientId) {
  Library& L = lib();
  // 0 marks a free slot, so it cannot name a client.
  if (clientId == 0) return kRefused;
  const bool first = L.clientCount == 0;
  if (first) {
    L.clientIds.fill(0);
    ems::Setup();
    L.notifyProc = MakeProcInstance(&KLVVIRTUALNOTIFY, HANDLE());
  }
  GlobalNotify(L.notifyProc);
  if (L.clientCount >= KLV_MAXCLIENTS) return kRefused;
  short slot = 0;
  while (L.clientIds[slot] != 0) ++slot;
  L.clientIds[slot] = clientId;
  ++L.clientCount;
  if (first && !StartLibrary()) {
    // Nothing stays registered after a failed start.
    L.clientIds[slot] = 0;
    L.clientCount = 0;
    FreeProcInstance(L.notifyProc);
    L.notifyProc = nullptr;
    ems::Exit();
    return kRefused;
  }
  return slot;
}

short KLVVIRTUALINITSUB(WORD clientId) {
  Library& L = lib();
  if (L.clientCount == 0) return kRefused;
  GlobalNotify(L.notifyProc);
  if (L.clientCount >= KLV_MAXCLIENTS || clientId == 0) return kRefused;
  for (short slot = 0; slot < KLV_MAXCLIENTS; ++slot)
    if (L.clientIds[slot] == clientId) return slot;
  return kRefused;
}

void KLVVIRTUALEXIT(short client) {
  Library& L = lib();
  if (L.clientCount == 0 || client < 0 || client >= KLV_MAXCLIENTS || L.clientIds[client] == 0)
    return;
  {
    // The table may shrink as blocks go; it only loses entries above the
    // last one in use.
    FileScope scope;
    for (int i = 0; i < L.capacity; ++i) {
      const Entry& e = L.table[i];
      if ((e.flags & VF_INUSE) && ClientOf(e) == client) FreeBlock(i);
    }
  }
  --L.clientCount;
  if (L.clientCount == 0) EndLibrary();
  L.clientIds[client] = 0;
}
