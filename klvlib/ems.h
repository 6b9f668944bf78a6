// The expanded-memory store: 16 KB pages reached through four frame windows,
// where blocks of 8 KB up to below 16 KB may live instead of global memory.
// The rest of the library reaches it only through these calls; where no
// store exists they report so (no page, no address) and every resident block
// lives in global memory.
#pragma once

#include "kernel.h"

namespace klvlib::ems {

void Setup();  // at library start (the first client)
void Exit();   // at library end
bool Present();
// A page for a block of the given size, or 0.
WORD AllocPage(DWORD size, int owner);
bool FreePage(WORD page);
// The page's first byte through a frame window, or null when none is free.
LPSTR MapPage(WORD page);
bool UnmapPage(WORD page);

}  // namespace klvlib::ems
