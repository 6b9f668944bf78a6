// The library's data segment: one instance per running system, shared by all
// client tasks. Only the library's own sources include this.
#pragma once

#include <array>
#include <cstdint>

#include "gapindex.h"
#include "klvlib.h"

namespace klvlib {

// One entry of the handle table, in the table's own memory layout.
struct Entry {
  int16_t next;  // swap chain; -1 for none
  int16_t prev;
  uint16_t memory;  // global handle (VF_GLOBAL) or page number (VF_EMS)
  uint16_t flags;
  uint32_t offset;  // place in the swap file while VF_ONDISK
  uint32_t size;
};
static_assert(sizeof(Entry) == 16);

constexpr int kNone = -1;
constexpr int kHeadClient = 15;
constexpr int kTableStep = 16;
constexpr int kMaxEntries = 4095;
constexpr int kMaxSwapFiles = 4;
constexpr WORD kTableFlags = GMEM_NOT_BANKED | GMEM_DDESHARE;  // fixed
// Memory a lock brings in is shared: it belongs to the library's block, not
// to the task that happened to lock it, so that a block a further task of a
// client (the scanner, through KLVVIRTUALINITSUB) filled and left resident
// and dirty survives that task's end, and is still offered to the library's
// notification before the system takes it.
constexpr WORD kBlockFlags =
    GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_NOT_BANKED | GMEM_NOTIFY | GMEM_DDESHARE;
constexpr DWORD kStagingBytes = 2048;
constexpr DWORD kStageLimit = 1024;  // larger blocks go straight to a swap file
constexpr WORD kReopen = OF_REOPEN | OF_READWRITE;
// Entries in use always have indexes below kMaxEntries (the lowest free
// index is taken), so the place index has a node for every one.
static_assert(kMaxEntries <= GapIndex::kNodes && kMaxSwapFiles <= GapIndex::kFiles);

inline int ClientOf(const Entry& e) { return e.flags & VF_CLIENTMASK; }
inline int FileOf(const Entry& e) { return (e.flags & VF_FILEMASK) >> VF_FILESHIFT; }

struct SwapFile {
  bool used = false;   // the slot holds a created file
  OFSTRUCT reopen{};   // filled when the file was created
  DWORD swapFree = 0;  // bytes by which the file may still grow
};

struct Library {
  // Handle table: fixed global memory, so its address holds while the
  // discard notification runs inside an allocation.
  HGLOBAL hTable;
  Entry* table = nullptr;
  int capacity = 0;
  int inUse = 0;  // the swap-file heads included

  std::array<WORD, 16> clientIds{};
  int clientCount = 0;
  BOOL (*notifyProc)(HANDLE) = nullptr;

  // Staging buffer: records of small blocks waiting to be written together.
  HGLOBAL hStaging;
  BYTE* staging = nullptr;
  DWORD stagingUsed = 0;

  std::array<SwapFile, kMaxSwapFiles> files{};
  // The swap chain's places ordered per file, for the first-fit search; kept
  // in step with next and prev wherever the chain changes.
  GapIndex gaps;
  std::array<HFILE, kMaxSwapFiles> scopeFiles{HFILE_ERROR, HFILE_ERROR, HFILE_ERROR, HFILE_ERROR};
  int scopeDepth = 0;
  int fileCount = 0;
  DWORD availSpace = 0;
  DWORD totalSwap = 0;
  bool recalcPending = true;
  bool retrying = false;  // a failed write is being tried once more
  WORD allocCounter = 0;
  DWORD recalcCount = 0;  // recalculations run, for the debug view

  // The entry whose resident memory a global handle is, as last recorded;
  // a hint that the notification checks against the entry itself.
  std::array<int16_t, 0x10000> entryOfMemory{};
  // Entries whose memory the system is discarding after the notification
  // agreed; the next operation frees those handles, which the system keeps
  // until then. Filled without allocating, so it has a fixed size.
  std::array<int16_t, 64> discarded{};
  int discardedCount = 0;
};

Library& lib();

// Changes availSpace by delta, held within 0 and the largest 32-bit count:
// a disk with more free bytes than that must not wrap the figure.
void AdjustAvailSpace(int64_t delta);

// --- Handle table (table.cpp) ----------------------------------------------

inline Entry& E(int index) { return lib().table[index]; }
bool CreateTable();
void DestroyTable();
bool GrowHandleTable();
void ShrinkHandleTable();
// The entry of a handle that the given client may use, or null.
Entry* AcceptHandle(short client, VHANDLE handle);
bool ValidClient(short client);
bool IsLastOfFile(const Entry& e);

// --- Blocks (blocks.cpp, lock.cpp) -------------------------------------------

void FreeBlock(int index);
// Drops the handle of memory the system discarded behind the entry's back.
void DropStaleMemory(Entry& e);
// Drops the handles of memory discarded since the last call.
void DropDiscardedMemory();
// Records that the entry's memory is this resident global block.
void NoteResident(int index, HANDLE memory);
// Gives back the entry's memory (global memory, an expanded-memory page, or
// a discarded handle); the residency flags are the caller's.
void ReleaseMemory(Entry& e);
// Brings a non-resident block into new memory of allocSize bytes (at least
// its size) and fills it from its newest copy; the memory stays locked.
LPSTR BringIn(int index, DWORD allocSize);
// Undoes BringIn's lock once the caller no longer needs the address.
void EndBringIn(int index);

// --- Discard notification and staging (notify.cpp, staging.cpp) -------------

bool PageOutBlock(int index);
bool CreateStaging();
void DestroyStaging();
bool StageBlock(int index, const BYTE* data);
bool TakeStagedCopy(int index, BYTE* dest, DWORD room);
void CancelStagedCopy(int index);
bool FlushStaging();

// --- Swap files (swapfiles.cpp, swapchain.cpp, swapspace.cpp) ----------------

// Swap files are reopened through their reopen records for each access.
// While a FileScope lives (one exported operation, which runs to its end
// without a task switch), a file reopened once stays open for the rest of
// the operation: a lock reads its block and writes out the blocks that its
// allocation discards through one handle, and a flush of the staging
// buffer opens each file at most once. Scopes nest; the outermost closes.
class FileScope {
 public:
  FileScope();
  ~FileScope();
  FileScope(const FileScope&) = delete;
  FileScope& operator=(const FileScope&) = delete;
};
// The file's handle: the one this operation holds, or a new reopen
// (HFILE_ERROR when the file cannot be reopened).
HFILE UseSwapFile(int file);
// Ends a use: closes the handle unless an operation holds it.
void DoneWithSwapFile(int file, HFILE h);

bool CreateSwapFiles();
void DeleteSwapFiles();
// The entry after which a block of this size goes: the earliest gap that
// fits, file by file, lowest offset first; a file's end only when no gap of
// that file fits and its room allows. None is kNone. Changes nothing.
int FindSwapPlace(DWORD size);
// The entries' swap chain was laid out afresh (the heads only).
void ResetSwapIndex();
// The size of a block with a swap place changed (a shrink keeps the place).
void RefreshSwapGap(int index);
bool WriteBlockOut(int index, const BYTE* data);
void ReleaseSwapPlace(int index);
bool ReadSwapPlace(const Entry& e, BYTE* dest);
DWORD RecalcSwapSpace();
void RunPendingRecalc();

}  // namespace klvlib
