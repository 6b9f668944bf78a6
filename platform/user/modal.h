// The system's own modal loops (menus, moving and sizing, scroll bars):
// they read the task's messages themselves and dispatch what is not theirs.
#pragma once

#include "user/queue.h"

namespace platform::user {

// The next message of the task (removed). deadline 0 waits without limit;
// otherwise false once the message clock reaches it. Also false on WM_QUIT,
// which stays for the program's own loop.
bool ModalNextMessage(Queue& q, MSG* m, DWORD deadline);

}  // namespace platform::user
