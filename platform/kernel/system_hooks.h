// Where later parts of the system plug into the kernel's answers.
#pragma once

#include "wintypes.h"

namespace platform::kernel {

// A backend that can make sounds names the function that sounds a beep of
// a MessageBeep type; null when it stops. Without one a beep is only counted.
void SetBeepSound(void (*sound)(WORD type));

}  // namespace platform::kernel
