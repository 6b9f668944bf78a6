// The emulated expanded-memory manager (interrupt 67h) and the real-mode
// memory it lives in: its device header and its page frame.
#pragma once

#include "kernel.h"

namespace platform::kernel {

// Whether the manager runs (the settings enable it, or a test started it).
bool ExpandedMemoryOn();
// One interrupt 67h call; AH on return is 0 for success or an error code.
void ExpandedMemoryCall(DOSREGS& regs);
// The interrupt 67h vector (segment in the high word): the manager's entry
// while it runs, else 0.
DWORD ExpandedMemoryVector();
// The address of the real-mode linear address in the manager's memory (its
// device header, its page frame), or null.
LPSTR ExpandedMemoryAddress(DWORD linear);

}  // namespace platform::kernel
