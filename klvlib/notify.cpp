// The discard notification: before the system takes the memory of one of
// the library's blocks, the block's content is put where the next lock will
// find it. It runs inside any global allocation of any task, so nothing here
// allocates global memory: small blocks go to the staging buffer made at
// start-up, larger ones straight to a swap file.
#include "state.h"

namespace klvlib {
namespace {

bool Holds(const Entry& e, WORD memory) {
  return (e.flags & (VF_INUSE | VF_GLOBAL)) == (VF_INUSE | VF_GLOBAL) && e.memory == memory;
}

// The entry whose resident memory is this handle, whoever owns it.
int EntryOfMemory(WORD memory) {
  const Library& L = lib();
  const int hint = L.entryOfMemory[memory];
  if (hint > 0 && hint < L.capacity && Holds(L.table[hint], memory)) return hint;
  for (int i = 0; i < L.capacity; ++i) {
    if (Holds(L.table[i], memory)) return i;
  }
  return kNone;
}

}  // namespace

bool PageOutBlock(int index) {
  Library& L = lib();
  const Entry& e = E(index);
  if (e.size > kStageLimit) return WriteBlockOut(index, nullptr);
  // An empty block has nothing to keep (and a record of no bytes would end
  // the staging list).
  if (e.size == 0) return true;
  if (e.size + 6 > kStagingBytes - L.stagingUsed && !FlushStaging()) return false;
  const HANDLE memory(E(index).memory);
  const BYTE* data = reinterpret_cast<const BYTE*>(GlobalLock(memory));
  if (!data) return false;
  const bool staged = StageBlock(index, data);
  GlobalUnlock(memory);
  if (staged) E(index).flags |= VF_STAGED;
  return staged;
}

}  // namespace klvlib

using namespace klvlib;

BOOL KLVVIRTUALNOTIFY(HANDLE hMem) {
  FileScope scope;
  Library& L = lib();
  const WORD memory = LOWORD(GlobalHandle(hMem));
  if (!memory) return TRUE;
  if (L.clientCount == 0 || !L.table) return TRUE;
  const int index = EntryOfMemory(memory);
  if (index == kNone) return TRUE;                                        // not the library's
  if ((E(index).flags & VF_DIRTY) && !PageOutBlock(index)) return FALSE;  // keep it resident
  E(index).flags &= ~VF_GLOBAL;
  if (L.discardedCount < int(L.discarded.size()))
    L.discarded[size_t(L.discardedCount++)] = int16_t(index);
  return TRUE;
}

void KLVVIRTUALDISCARD(short client, VHANDLE handle) {
  FileScope scope;
  Entry* e = AcceptHandle(client, handle);
  if (!e || !(e->flags & VF_GLOBAL) || !e->memory) return;
  const HANDLE memory(e->memory);
  if (!GlobalLock(memory)) return;
  GlobalUnlock(memory);
  // Memory the client holds locked cannot go.
  if (GlobalFlags(memory) & GMEM_LOCKCOUNT) return;
  // The content is put away first, as the notification would, so that the
  // discard loses nothing whether or not the system notifies for it.
  if ((e->flags & VF_DIRTY) && !PageOutBlock(handle)) return;
  e = &E(handle);
  e->flags &= ~VF_GLOBAL;
  if (GlobalReAlloc(memory, 0, GMEM_MOVEABLE)) {
    DropStaleMemory(E(handle));
    return;
  }
  // The memory stayed: the block is resident again, its staged copy no
  // longer needed.
  e = &E(handle);
  if (e->flags & VF_STAGED) {
    CancelStagedCopy(handle);
    e->flags &= ~VF_STAGED;
    e->flags |= VF_DIRTY;
  }
  e->flags |= VF_GLOBAL;
  e->memory = memory;
}
