// Task functions of KERNEL.
#include <cstring>

#include "kernel.h"
#include "platform/task.h"

HTASK GetCurrentTask() { return platform::CurrentTask()->hTask; }

BOOL Yield() { return platform::BatonYield(); }

// All instances share one address space, so the previous instance's data at
// the address of pData is pData itself: there is nothing to copy, only the
// instance to check.
int GetInstanceData(HANDLE hInstance, BYTE* pData, int nCount) {
  platform::Task* t = platform::TaskFromInstance(hInstance);
  if (!t || t->finished || !pData || nCount <= 0) return 0;
  return nCount;
}
