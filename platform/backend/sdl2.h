// The sdl2 backend: one host window that shows the desktop at an integer
// scale; the host's keyboard and mouse become the system's input.
#pragma once

#include "platform/program.h"
#include "platform/task.h"

namespace platform::backend {

// Runs on the main thread until the program's task has ended. False when
// no host window can be opened (the message is printed).
bool RunSdl2(const ProgramOptions& options, Task* program);

}  // namespace platform::backend
