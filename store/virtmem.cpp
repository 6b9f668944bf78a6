// VIRTMEM: the program's door to KLVLIB. Every call passes our client
// number, virtualClient, which is -1 while we are not registered.
#include "limnar.h"

// Registers the program with KLVLIB once and passes block calls on under the client number it was
// given. VirtualInit has to succeed before blocks are allocated or locked; once VirtualExit has
// reset the number, VirtualFree and VirtualDiscard do nothing.
int VirtualInit(HANDLE hInstance) {
  if (virtualClient >= 0) return 1;
  short client = KLVVIRTUALINIT((WORD)hInstance);
  // The result is tested before it is stored, so a refused registration leaves virtualClient
  // negative and VirtualInit can be called again.
  if (client == -1) return 0;
  virtualClient = client;
  return 1;
}

void VirtualExit() {
  if (virtualClient < 0) return;
  KLVVIRTUALEXIT(virtualClient);
  virtualClient = -1;
}

VHANDLE VirtualAlloc(WORD flags, DWORD size) { return KLVVIRTUALALLOC(virtualClient, flags, size); }

void VirtualFree(VHANDLE handle) {
  if (virtualClient >= 0) KLVVIRTUALFREE(virtualClient, handle);
}

LPSTR VirtualLock(VHANDLE handle) { return KLVVIRTUALLOCK(virtualClient, handle); }

void VirtualUnlock(VHANDLE handle) { KLVVIRTUALUNLOCK(virtualClient, handle); }

void VirtualDirty(VHANDLE handle, WORD flag) { KLVVIRTUALDIRTY(virtualClient, handle, flag); }

void VirtualDiscard(VHANDLE handle) {
  if (virtualClient >= 0) KLVVIRTUALDISCARD(virtualClient, handle);
}

DWORD VirtualCompact(DWORD size) {
  KLVVIRTUALCOMPACT(virtualClient, size);
  return 0;
}

DWORD VirtualSize(VHANDLE handle) { return KLVVIRTUALSIZE(virtualClient, handle); }
