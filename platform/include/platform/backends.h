// The two backends of the contract in platform/backend.h.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/program.h"

namespace platform::backend {

// A real window: the desktop shown at an integer scale (options.scale, or
// the largest that fits the host's screen), the host's keyboard, mouse,
// clipboard and sound. Run opens the window; when it cannot, it prints why
// and returns 1.
std::unique_ptr<Backend> MakeSdl2Backend(const ProgramOptions& options);
// The desktop in memory: no host to tell (beeps are only counted, the
// clipboard is the system's own). Run waits until the program ends by
// itself; a test driver works the program through the contract instead.
std::unique_ptr<Backend> MakeHeadlessBackend();

}  // namespace platform::backend
