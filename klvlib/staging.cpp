// The staging buffer: copies of small blocks whose memory the system took,
// gathered so that they reach the swap files together rather than one write
// each while the system waits in the notification.
//
// Records follow one another from the start: length (never 0), handle and
// valid words, then the data; a zero length word ends the list.
#include <algorithm>
#include <cstring>

#include "state.h"

namespace klvlib {
namespace {

constexpr DWORD kHeader = 6;
constexpr DWORD kBufferBytes = kStagingBytes + 2;  // records and the terminator

WORD Word(const BYTE* p) {
  WORD w;
  std::memcpy(&w, p, 2);
  return w;
}
void PutWord(BYTE* p, WORD w) { std::memcpy(p, &w, 2); }

struct Record {
  DWORD pos;
  WORD length, handle, valid;
};

// Calls f(record) for each record in order; f returns false to stop.
template <class F>
void ForEachRecord(F f) {
  const BYTE* buf = lib().staging;
  for (DWORD pos = 0; pos + kHeader <= kBufferBytes;) {
    const WORD length = Word(buf + pos);
    if (length == 0) return;
    if (!f(Record{pos, length, Word(buf + pos + 2), Word(buf + pos + 4)})) return;
    pos += kHeader + length;
  }
}

// The block's record that holds its newest copy, or none.
bool FindValidRecord(int index, Record* out) {
  bool found = false;
  ForEachRecord([&](const Record& r) {
    if (r.valid == 1 && r.handle == WORD(index)) {
      *out = r;
      found = true;
    }
    return !found;
  });
  return found;
}

// Moves the records still valid to the front; their bytes stay counted.
void KeepValidRecords() {
  Library& L = lib();
  BYTE* buf = L.staging;
  DWORD to = 0;
  ForEachRecord([&](const Record& r) {
    if (r.valid == 1) {
      std::memmove(buf + to, buf + r.pos, kHeader + r.length);
      to += kHeader + r.length;
    }
    return true;
  });
  PutWord(buf + to, 0);
  L.stagingUsed = to;
}

}  // namespace

// The library's own memory, shared: a local heap would be the first
// client's task's, and go with that task while other clients remain.
bool CreateStaging() {
  Library& L = lib();
  L.hStaging = GlobalAlloc(GMEM_MOVEABLE | GMEM_NOT_BANKED | GMEM_DDESHARE, kBufferBytes);
  if (!L.hStaging) return false;
  L.staging = reinterpret_cast<BYTE*>(GlobalLock(L.hStaging));  // kept locked
  if (!L.staging) {
    GlobalFree(L.hStaging);
    L.hStaging = HGLOBAL();
    return false;
  }
  PutWord(L.staging, 0);
  L.stagingUsed = 0;
  return true;
}

void DestroyStaging() {
  Library& L = lib();
  if (L.hStaging) {
    GlobalUnlock(L.hStaging);
    GlobalFree(L.hStaging);
  }
  L.hStaging = HGLOBAL();
  L.staging = nullptr;
  L.stagingUsed = 0;
}

bool StageBlock(int index, const BYTE* data) {
  Library& L = lib();
  const DWORD length = E(index).size;
  DWORD end = 0;
  ForEachRecord([&](const Record& r) {
    end = r.pos + kHeader + r.length;
    return true;
  });
  if (length == 0 || end + kHeader + length + 2 > kBufferBytes) return false;
  BYTE* rec = L.staging + end;
  PutWord(rec, WORD(length));
  PutWord(rec + 2, WORD(index));
  PutWord(rec + 4, 1);
  std::memcpy(rec + kHeader, data, length);
  PutWord(rec + kHeader + length, 0);
  L.stagingUsed += length + kHeader;
  return true;
}

bool TakeStagedCopy(int index, BYTE* dest, DWORD room) {
  Record r;
  if (!FindValidRecord(index, &r)) return false;
  BYTE* rec = lib().staging + r.pos;
  std::memcpy(dest, rec + kHeader, std::min<DWORD>(r.length, room));
  PutWord(rec + 4, 0);
  E(index).flags &= ~VF_STAGED;
  return true;
}

void CancelStagedCopy(int index) {
  Record r;
  if (FindValidRecord(index, &r)) PutWord(lib().staging + r.pos + 4, 0);
}

bool FlushStaging() {
  Library& L = lib();
  if (!L.staging) return false;
  FileScope scope;  // one handle per swap file for the whole flush
  bool ok = true;
  ForEachRecord([&](const Record& r) {
    if (r.valid != 1) return true;
    BYTE* rec = L.staging + r.pos;
    const int index = r.handle;
    const bool current = index < L.capacity &&
                         (E(index).flags & (VF_INUSE | VF_STAGED)) == (VF_INUSE | VF_STAGED) &&
                         E(index).size == r.length;
    if (current) {
      // The record is newer than any place the block has in a swap file.
      ReleaseSwapPlace(index);
      if (!WriteBlockOut(index, rec + kHeader)) {
        ok = false;
        return false;
      }
    }
    PutWord(rec + 4, 0);
    return true;
  });
  // A record that could not be written is its block's only copy: it stays
  // for a later flush or lock.
  KeepValidRecords();
  return ok;
}

}  // namespace klvlib
