/*
 * Supplies modal loops with one message at a time, waiting while the queue has none.
 */
#include "user/modal.h"

namespace platform::user {

bool ModalNextMessage(Queue& q, MSG* m, DWORD deadline) {
  for (;;) {
    if (FetchMessage(q, m, HWND(), 0, 0, true)) {
      if (m->message == WM_QUIT) {
        q.quit = true;
        q.quitCode = int(m->wParam);
        return false;
      }
      q.last = *m;
      return true;
    }
    // The signed difference keeps the comparison right when the DWORD clock wraps round.
    if (deadline && LONG(Now() - deadline) >= 0) return false;
    if (deadline)
      WaitForWork(q, [deadline] { return LONG(Now() - deadline) >= 0; });
    else
      WaitForWork(q);
  }
}

}  // namespace platform::user
