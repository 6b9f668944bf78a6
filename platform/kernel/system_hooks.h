// Where later parts of the system plug into the kernel's answers.
#pragma once

#include "wintypes.h"

namespace platform::kernel {

// The expanded-memory manager, when it starts, names the function that
// gives its page-frame flags (WF_LARGEFRAME or WF_SMALLFRAME) for
// GetWinFlags; null when it stops.
void SetPageFrameFlagsSource(DWORD (*source)());

// A backend that can make sounds names the function that sounds a beep of
// a MessageBeep type; null when it stops. Without one a beep is only counted.
void SetBeepSound(void (*sound)(WORD type));

}  // namespace platform::kernel
