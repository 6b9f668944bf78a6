// Temporary files held for their process (HoldTempFile): the record that
// lets a later start remove what a dead process left, and the signals that
// end a run without leftovers.
#pragma once

#include <string>

#include "platform/signals.h"

namespace platform::kernel {

// The held files of processes that are gone are removed; what a live
// process holds, and any file that no record of ours names, stays.
void RemoveLeftovers();

// The directory of the records ($XDG_STATE_HOME/limnar/held, else
// ~/.local/state/limnar/held).
std::string HeldRecordDirectory();

// Drops the files that were deleted or renamed since they were held.
void ForgetGoneHeldFiles();

}  // namespace platform::kernel
