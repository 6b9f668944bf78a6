// A read-only view of KLVLIB's internal state for tests and diagnostics:
// the handle table's entries, the swap-space figures and the staging buffer.
// Clients use klvlib.h; nothing here changes how the library behaves.
#pragma once

#include <string>

#include "klvlib.h"

#if defined(KLVLIB_BUILD)
#define KLVDEBUGAPI __attribute__((visibility("default")))
#else
#define KLVDEBUGAPI
#endif

namespace klvlib::debug {

struct EntryView {
  int next;  // swap chain; -1 for none
  int prev;
  WORD memory;  // global handle while VF_GLOBAL
  WORD flags;   // VF_... with the client in the low 4 bits, the file in bits 4-5
  DWORD offset;
  DWORD size;
};

// False when there is no table or the index is not below its capacity.
KLVDEBUGAPI bool Entry(int index, EntryView* out);
KLVDEBUGAPI int Capacity();
KLVDEBUGAPI int EntriesInUse();  // the swap-file heads included
KLVDEBUGAPI int ClientCount();

KLVDEBUGAPI DWORD AvailSpace();
KLVDEBUGAPI DWORD TotalSwap();
KLVDEBUGAPI bool RecalcPending();
KLVDEBUGAPI DWORD RecalcCount();  // recalculations run since the process started

KLVDEBUGAPI int SwapFileCount();
// The entry after which a block of this size would be written out now, or
// -1 when no swap file has room; nothing changes.
KLVDEBUGAPI int FindSwapPlace(DWORD size);
KLVDEBUGAPI DWORD SwapFree(int file);
KLVDEBUGAPI std::string SwapFilePath(int file);  // the path of its reopen record

// The expanded-memory store: its handle (0: none), the manager's version,
// its page counts and use clock; its frame windows and page records.
struct EmsView {
  WORD handle;
  WORD version;
  WORD maxPages;
  WORD pageCount;
  DWORD clock;
  int frameCount;
};
KLVDEBUGAPI EmsView Ems();
struct EmsFrameView {
  LPSTR address;
  WORD useCount;  // 0: free
  WORD page;      // last mapped into it, from 1
};
KLVDEBUGAPI bool EmsFrame(int window, EmsFrameView* out);
struct EmsPageView {
  long lastUse;
  WORD owner;  // the block's handle
  bool inUse;
};
// False for a page outside the store.
KLVDEBUGAPI bool EmsPage(WORD page, EmsPageView* out);

KLVDEBUGAPI DWORD StagingUsed();
// Records in the staging buffer; with validOnly, those holding a newest copy.
KLVDEBUGAPI int StagingRecords(bool validOnly);

}  // namespace klvlib::debug
