// KERNEL: memory, settings (WIN.INI), files and DOS services, modules,
// tasks, atoms and strings, with the Windows 3.0 names and meanings.
#pragma once

#include "wintypes.h"

// --- Global memory ---------------------------------------------------------

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// GlobalFlags results (the low byte is the lock count).
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF

// Blocks are held within a budget of bytes (WIN.INI [kernel] GlobalBudget,
// or LIMNAR_GLOBAL_BUDGET). An allocation (or a growing reallocation) that
// does not fit discards unlocked discardable blocks, least recently locked
// first, unless it asks GMEM_NODISCARD or GMEM_NOCOMPACT; it fails only when
// nothing more can go. Only moveable blocks are discardable.
HANDLE GlobalAlloc(WORD wFlags, DWORD dwBytes);
HANDLE GlobalReAlloc(HANDLE hMem, DWORD dwBytes, WORD wFlags);
LPSTR GlobalLock(HANDLE hMem);
BOOL GlobalUnlock(HANDLE hMem);  // TRUE while still locked
HANDLE GlobalFree(HANDLE hMem);  // NULL on success
DWORD GlobalSize(HANDLE hMem);   // 0 for a discarded or bad handle
WORD GlobalFlags(HANDLE hMem);
DWORD GlobalHandle(WORD wMem);  // low word: the handle, or 0
DWORD GlobalCompact(DWORD dwMinFree);
#define GlobalDiscard(h) GlobalReAlloc((h), 0L, GMEM_MOVEABLE)
// The calling task's discard notification: called with the block's handle
// before a GMEM_NOTIFY block of the task is discarded, whether to make room
// or on request (GlobalDiscard); answering 0 keeps the block (and a
// GlobalDiscard then gives 0). It may run inside any allocation of any task;
// it may lock, unlock and free other blocks and use files, and an
// allocation made inside it discards nothing. One allocation offers each
// block at most once, and only blocks that were discardable when it began
// to make room; one that becomes discardable meanwhile (unlocked, new)
// waits for the next.
void GlobalNotify(BOOL (*lpNotifyProc)(HANDLE));

// --- Local memory (one heap per task) --------------------------------------

// Each task's heap holds up to 64 KB of blocks; a full heap discards
// unlocked discardable blocks before an allocation fails. A task's heap goes
// when the task ends.

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF

HANDLE LocalAlloc(WORD wFlags, WORD wBytes);
HANDLE LocalReAlloc(HANDLE hMem, WORD wBytes, WORD wFlags);
char* LocalLock(HANDLE hMem);
BOOL LocalUnlock(HANDLE hMem);
HANDLE LocalFree(HANDLE hMem);
WORD LocalSize(HANDLE hMem);
WORD LocalFlags(HANDLE hMem);
WORD LocalCompact(WORD wMinFree);

// Segments have no meaning here; these succeed.
HANDLE LockSegment(WORD wSegment);
void UnlockSegment(WORD wSegment);

// --- WIN.INI and private profiles -------------------------------------------

int GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                     int nSize);
WORD GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nDefault);
BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
int GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                            LPSTR lpReturnedString, int nSize, LPCSTR lpFileName);
WORD GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nDefault, LPCSTR lpFileName);
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName);

// --- Files ------------------------------------------------------------------

// Buffers for DOS paths hold real host paths, which may be long.
#define MAX_DOS_PATH 4096

typedef struct tagOFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  BYTE reserved[4];
  char szPathName[MAX_DOS_PATH];
} OFSTRUCT, *LPOFSTRUCT;

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// szPathName receives the full DOS path (the names as on the disk once the
// file exists); nErrCode the DOS error (2 file not found, 3 path not found,
// 5 access denied). OF_EXIST gives the number of a handle that is closed
// again; OF_DELETE gives 1; OF_PARSE gives 0 and touches nothing.
int OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, WORD wStyle);

#define READ 0
#define WRITE 1
#define READ_WRITE 2

HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
WORD _lread(HFILE hFile, LPVOID lpBuffer, WORD wBytes);
// A write of 0 bytes sets the file's length to the current position.
WORD _lwrite(HFILE hFile, const void* lpBuffer, WORD wBytes);
// 32-bit counts for blocks of 64 KB or more (the 16-bit ones cannot say it).
DWORD _hread(HFILE hFile, LPVOID lpBuffer, DWORD dwBytes);
DWORD _hwrite(HFILE hFile, const void* lpBuffer, DWORD dwBytes);
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin);
HFILE _lclose(HFILE hFile);

// "~" + up to three prefix characters + four hex digits + ".TMP" in the
// directory for temporary files ($TMPDIR, else /tmp), as a DOS path. Number
// 0 creates a new file and gives the number used; another number only forms
// the name. With TF_FORCEDRIVE the result is the drive, a colon and the
// bare name ("C:~VME0001.TMP": that drive's current directory).
#define TF_FORCEDRIVE 0x80
int GetTempFileName(BYTE cDriveLetter, LPCSTR lpPrefixString, WORD wUnique, LPSTR lpTempFileName);
BYTE GetTempDrive(BYTE cDriveLetter);
// A temporary file that the program made is held for it until it is
// deleted or renamed: locked while the process lives, removed when a signal
// ends the process, and removed by the next start if the process died
// without removing it. GetTempFileName holds the files it creates. FALSE
// when the file is not there or another process holds it.
BOOL HoldTempFile(LPCSTR lpPathName);

// --- DOS services -----------------------------------------------------------

// Function 36h: free space of a drive (0 = current, 1 = A: ...).
typedef struct tagDOSDISKFREE {
  WORD sectorsPerCluster;  // 0xFFFF for an invalid drive
  WORD availableClusters;
  WORD bytesPerSector;
  WORD totalClusters;
} DOSDISKFREE;
BOOL DosGetDiskFree(int drive, DOSDISKFREE* info);
// Free bytes of a drive without the 16-bit cluster counts' limits.
DWORD DosGetDiskFreeBytes(int drive);

int DosGetDrive();            // 1 = A:, 3 = C: ...
BOOL DosSetDrive(int drive);  // 1 = A: ...
// The current directory as a DOS path with drive ("C:\home\ann", names as
// the disk spells them), at most size bytes with the terminating zero; null
// when it does not fit. Each task has its own current drive and directories.
char* DosGetCwd(char* buffer, int size);
// The current directory of a drive, without drive and leading backslash.
BOOL DosGetCurDir(int drive, char* buffer, int size);
// Changes the current directory of the drive the path names (the current
// drive stays, as on DOS).
BOOL DosChDir(LPCSTR path);
BOOL DosMkDir(LPCSTR path);
BOOL DosDelete(LPCSTR path);
// Function 68h: commits what was written to the file to the disk. FALSE
// when the disk reports an error: the bytes may not be there.
BOOL DosCommitFile(HFILE hFile);
// Renames a file, replacing an existing target in one step and keeping its
// permissions, and commits the directory's new entry to the disk, so that
// after a power cut the name holds the old file or the new one. 0, or the
// DOS error: 29 (write fault) when the rename was made but the disk did
// not take its entry.
int DosReplaceFile(LPCSTR from, LPCSTR to);
BOOL DosRename(LPCSTR from, LPCSTR to);  // DosReplaceFile, TRUE when it gave 0

// Function 4Bh, EXEC: mode 0 loads a program and runs it, with the
// parameter block of the Windows program loader (LOADPARMS); the result is
// what the call leaves in AX, LoadModule's. Other modes give 1 (invalid
// function).
WORD DosExec(BYTE bMode, LPCSTR lpPath, LPVOID lpParameterBlock);

// --- DOS interrupts and real-mode memory ------------------------------------

// The registers of a software interrupt (AH is HIBYTE(ax), AL LOBYTE(ax)).
typedef struct tagDOSREGS {
  WORD ax, bx, cx, dx, es;
} DOSREGS;
// Interrupt 21h function 35h (ES:BX = the vector of interrupt AL), and
// interrupt 67h, the expanded-memory manager: functions 40h to 48h, 4Bh,
// 4Ch and, from version 4.0, 51h; AH = 0 on return for success, else the
// error. The manager runs when WIN.INI [kernel] EMSPages (or the
// environment's LIMNAR_EMS_PAGES) gives it a number of 16 KB pages; without
// it the vector of interrupt 67h is 0000:0000 and a call changes nothing.
// Other interrupts and functions change nothing. The result is AX.
WORD DosInterrupt(BYTE intNo, DOSREGS* regs);
// The address of real-mode memory at segment:offset where the machine has
// any: the expanded-memory manager's device header and its page frame (four
// 16 KB windows through which the mapped pages are seen) while it runs;
// null elsewhere.
LPSTR DosRealAddress(WORD segment, WORD offset);

// --- System information -----------------------------------------------------

DWORD GetVersion();  // low byte 3, next byte 0

#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_ENHANCED 0x0020
#define WF_LARGEFRAME 0x0100
#define WF_SMALLFRAME 0x0200
// Protected (enhanced) mode; real mode with a page frame (WF_SMALLFRAME)
// while the expanded-memory manager runs.
DWORD GetWinFlags();

// The beep is recorded; tests read the record (see platform/kernel_debug.h).
void MessageBeep(WORD wType);

DWORD GetTickCount();
DWORD GetCurrentTime();

// --- Modules, libraries, tasks ----------------------------------------------

HANDLE LoadLibrary(LPCSTR lpLibFileName);  // >= 32 on success, else an error code
void FreeLibrary(HANDLE hLibModule);
FARPROC GetProcAddress(HANDLE hModule, LPCSTR lpProcName);
int GetModuleFileName(HANDLE hModule, LPSTR lpFilename, int nSize);
HANDLE GetModuleHandle(LPCSTR lpModuleName);

// The program loader. A program is a module file (a shared object) that
// exports its entry with C linkage:
//   extern "C" int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR, int);
// It is found by its path (DOS or host) or, when no file is there, by its
// file name in the directory of the running program, and started as a new
// task of this system; it runs once the caller waits (GetMessage, Yield...).
// The result is its instance handle (>= 32), or an error code: 0 out of
// memory, 2 file not found, 11 not a program. Window classes belong to the
// instance that registers them here, so every instance is a first one
// (hPrevInstance 0) and registers its own.
typedef struct tagLOADPARMS {
  WORD wEnvSeg;         // 0: the current environment
  LPSTR lpCmdLine;      // a count byte, the text, a carriage return
  WORD FAR* lpCmdShow;  // two words: 2, and the show command
  DWORD dwReserved;     // 0
} LOADPARMS;
HANDLE LoadModule(LPCSTR lpModuleName, LPVOID lpParameterBlock);
// The program named first in the command line (".EXE" added to a name
// without an extension), with the rest as its command line.
WORD WinExec(LPCSTR lpCmdLine, WORD nCmdShow);

HTASK GetCurrentTask();
BOOL Yield();
int GetInstanceData(HANDLE hInstance, BYTE* pData, int nCount);

// --- Atoms ------------------------------------------------------------------

// An integer atom passed where a string is expected.
#define MAKEINTATOM(i) ((LPCSTR)(uintptr_t)(WORD)(i))

ATOM GlobalAddAtom(LPCSTR lpString);
ATOM GlobalFindAtom(LPCSTR lpString);
ATOM GlobalDeleteAtom(ATOM nAtom);  // 0 on success
WORD GlobalGetAtomName(ATOM nAtom, LPSTR lpBuffer, int nSize);

// --- Strings (Windows-1252) -------------------------------------------------

LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2);
LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2);
int lstrlen(LPCSTR lpString);
int lstrcmp(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2);
LPSTR AnsiUpper(LPSTR lpString);
LPSTR AnsiLower(LPSTR lpString);
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
