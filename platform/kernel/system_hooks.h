// Where later parts of the system plug into the kernel's answers.
#pragma once

#include "wintypes.h"

namespace platform::kernel {

// The expanded-memory manager, when it starts, names the function that
// gives its page-frame flags (WF_LARGEFRAME or WF_SMALLFRAME) for
// GetWinFlags; null when it stops.
void SetPageFrameFlagsSource(DWORD (*source)());

}  // namespace platform::kernel
