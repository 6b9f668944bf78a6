// How a run ends on the signals that ask a process to stop.
#pragma once

namespace platform::kernel {

// SIGTERM, SIGHUP and SIGINT (those that ask for it; a window that takes
// SIGTERM and SIGINT as a close request leaves them alone) remove the held
// files and then end the process by the same signal.
void EndOnSignals(bool terminate, bool hangup, bool interrupt);

}  // namespace platform::kernel
