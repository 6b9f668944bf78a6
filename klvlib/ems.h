// The expanded-memory store: 16 KB pages reached through four frame windows,
// where blocks of 8 KB up to below 16 KB may live instead of global memory.
// The rest of the library reaches it only through these calls; where no
// store exists they report so (no page, no address) and every resident block
// lives in global memory.
#pragma once

#include <cstdint>

#include "kernel.h"

namespace klvlib::ems {

// At library start (the first client): a store when the system runs in
// real mode with a page frame, of at most [klvlib] MaxEMS kilobytes.
void Setup();
// Starts the store with at most this many bytes: its handle, or 0.
WORD Init(DWORD bytes);
void Exit();  // at library end
bool Present();
// A page for a block of the given size, or 0.
WORD AllocPage(DWORD size, int owner);
bool FreePage(WORD page);
// The page's first byte through a frame window, or null when none is free.
LPSTR MapPage(WORD page);
bool UnmapPage(WORD page);
void TouchPage(WORD page);
// Frees the least recently used page unless a window holds it, writing its
// block out first when it is dirty.
void EvictOldest();

// The store as it is, for the debug view.
struct Frame {
  LPSTR address = nullptr;
  WORD useCount = 0;  // locks through this window; 0 = free
  WORD page = 0;      // the page last mapped into it (from 1)
};
struct PageRecord {
  int32_t lastUse;
  WORD owner;
  WORD inUse;
};
static_assert(sizeof(PageRecord) == 8);
struct Store {
  WORD handle = 0;
  WORD version = 0;
  WORD maxPages = 0;
  WORD pageCount = 0;
  HGLOBAL pageTable;
  uint32_t clock = 0;
  Frame frames[4];
  WORD frameCount = 0;
};
const Store& State();

}  // namespace klvlib::ems
