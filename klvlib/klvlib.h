// KLVLIB: movable, discardable blocks named by 16-bit virtual handles.
//
// A client registers once (KLVVIRTUALINIT, or KLVVIRTUALINITSUB from a further
// task that works for an already registered client), then allocates blocks,
// locks them to reach their bytes, marks them dirty after changing them and
// unlocks them again. While a block is unlocked the system may take its
// memory; the library then keeps the content in a swap file and brings it
// back at the next lock. The library's state is one per running system and
// shared by every client task.
//
// Exports, by ordinal:
//
//    1  KLVVIRTUALNOTIFY     discard notification (called by the system only)
//    2  KLVVIRTUALINIT       register a client
//    3  KLVVIRTUALEXIT       leave; frees what the client left behind
//    4  KLVVIRTUALALLOC      new block
//    5  KLVVIRTUALFREE       free a block
//    6  KLVVIRTUALLOCK       address of a block's content, bringing it in
//    7  KLVVIRTUALUNLOCK     end of a lock
//    8  KLVVIRTUALDIRTY      mark a block changed (1) or clean (0)
//    9  KLVVIRTUALCOMPACT    free swap space, compacting when asked
//   10  KLVVIRTUALDISCARD    give up a block's memory now
//   11  KLVVIRTUALINITSUB    join an already registered client
//   12  VIRTRECALCDISKSPACE  measure the disks again at the next need
//   13  VIRTTOTALSIZE        total swap capacity
//   14  KLVVIRTUALSIZE       a block's size
//   15  KLVVIRTUALREALLOC    change a block's size
//   16  VIRTUALDUMP          does nothing
//
// Failures are results: a client number of -1, a handle of 0, a null
// address, a size of 0. An operation given a handle that is 0 or negative,
// not below the table's capacity, not in use, or owned by another client
// does nothing and gives its failure result.
//
// A task that joined through KLVVIRTUALINITSUB works for the client that
// registered; it must not call KLVVIRTUALEXIT, which would end that client.
#pragma once

#include "kernel.h"

#if defined(KLVLIB_BUILD)
#define KLVAPI extern "C" __attribute__((visibility("default")))
#else
#define KLVAPI extern "C"
#endif

// A virtual handle: the index of the block's entry in the library's table.
typedef short VHANDLE;

// Allocation and reallocation flags.
#define VA_WRITEONLOCK 0x0001  // every lock marks the block dirty

// Entry flags (as the debug view shows them).
#define VF_CLIENTMASK 0x000F  // owner's client number; 15 marks a swap-file head
#define VF_FILEMASK 0x0030    // number of the swap file holding the copy
#define VF_FILESHIFT 4
#define VF_INUSE 0x0040
#define VF_DIRTY 0x0080
#define VF_WRITEONLOCK 0x0100
#define VF_GLOBAL 0x0200
#define VF_ONDISK 0x0400
#define VF_STAGED 0x0800
#define VF_EMS 0x2000

#define KLV_MAXCLIENTS 15

KLVAPI BOOL KLVVIRTUALNOTIFY(HANDLE hMem);
KLVAPI short KLVVIRTUALINIT(WORD clientId);
KLVAPI void KLVVIRTUALEXIT(short client);
KLVAPI VHANDLE KLVVIRTUALALLOC(short client, WORD flags, DWORD size);
KLVAPI void KLVVIRTUALFREE(short client, VHANDLE handle);
KLVAPI LPSTR KLVVIRTUALLOCK(short client, VHANDLE handle);
KLVAPI void KLVVIRTUALUNLOCK(short client, VHANDLE handle);
KLVAPI void KLVVIRTUALDIRTY(short client, VHANDLE handle, WORD dirty);
KLVAPI DWORD KLVVIRTUALCOMPACT(short client, DWORD size);
KLVAPI void KLVVIRTUALDISCARD(short client, VHANDLE handle);
KLVAPI short KLVVIRTUALINITSUB(WORD clientId);
KLVAPI void VIRTRECALCDISKSPACE();
KLVAPI DWORD VIRTTOTALSIZE();
KLVAPI DWORD KLVVIRTUALSIZE(short client, VHANDLE handle);
KLVAPI VHANDLE KLVVIRTUALREALLOC(short client, VHANDLE handle, DWORD size, WORD flags);
KLVAPI void VIRTUALDUMP(WORD unused);
