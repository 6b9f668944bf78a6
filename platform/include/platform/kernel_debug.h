// Test access to the kernel: the global-memory budget and its figures, the
// MessageBeep record, open files, fault injection in the file layer, the
// cache of resolved paths and fake disk-free figures. Nothing here is part of the program
// interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wintypes.h"

namespace platform::debug {

// --- Global memory ----------------------------------------------------------

// Sets the budget in bytes; 0 goes back to the setting (LIMNAR_GLOBAL_BUDGET,
// else WIN.INI [kernel] GlobalBudget, else half the physical memory).
void SetGlobalBudget(uint64_t bytes);
uint64_t GlobalBudget();
// Bytes of all blocks that are present (discarded blocks count nothing).
uint64_t GlobalBytesInUse();
// Blocks discarded (by the system or on request) and notification
// procedures called, since the start or the last reset.
uint64_t GlobalDiscardCount();
uint64_t GlobalNotificationCount();
void ResetGlobalCounters();

// --- MessageBeep ------------------------------------------------------------

struct BeepRecord {
  unsigned count = 0;
  WORD lastType = 0;
};
BeepRecord MessageBeeps();
void ResetMessageBeeps();

// --- Files ------------------------------------------------------------------

// Files open through OpenFile, _lopen and _lcreat and not yet closed.
size_t OpenFileCount();
// Reads served through _lread and _hread since the start: what reading a
// file cost the disk, whatever the reader asked for.
uint64_t FileReadCount();

// What a fault applies to: one file or directory (a DOS path, compared after
// resolution, so any letter case names it) or every swap file (names of the
// form ~VME*.TMP, as GetTempFileName makes them for the prefix "VME").
struct FaultTarget {
  std::string dosPath;
  bool swapFiles = false;
  static FaultTarget Path(std::string dos) { return FaultTarget{std::move(dos), false}; }
  static FaultTarget SwapFiles() { return FaultTarget{std::string(), true}; }
};

// Every write to the target fails (_lwrite gives HFILE_ERROR).
void FailWrites(const FaultTarget& target);
// The target accepts n more bytes of writes in all; after that writes come
// up short (they give the count actually written).
void ShortWritesAfter(const FaultTarget& target, uint64_t n);
// The disk is full after n more bytes: writes that lengthen the target's
// files beyond that come up short; rewriting existing bytes still works.
void DiskFullAfter(const FaultTarget& target, uint64_t n);
// The target can no longer be opened (OpenFile gives -1 with error 5).
void FailOpen(const FaultTarget& target);
// Nothing can be created in the directory (files or directories; error 5).
void FailCreateIn(const std::string& dosDirectory);
// Committing the data of the directory's files to the disk fails
// (DosCommitFile gives FALSE), as a disk that reports an error on flushing.
void FailFileFlushIn(const std::string& dosDirectory);
// Committing the directory's entries after a rename fails (DosReplaceFile
// gives 29, the rename done).
void FailDirectoryFlush(const std::string& dosDirectory);
void ClearFileFaults();

// Records the file system calls of the file services (and of WIN.INI's
// writing), in order, until recording is turned off; turning it on or off
// forgets what was recorded. Each entry is a verb and host paths: "write
// PATH" (consecutive writes to one file are one entry), "flush PATH" (its
// data committed to the disk), "close PATH", "rename FROM TO", "flush-dir
// DIR" (the directory's entries committed).
void RecordFileCalls(bool on);
std::vector<std::string> FileCalls();

// --- DOS paths --------------------------------------------------------------

// Resolutions of DOS paths answered from the kernel's cache of resolved
// paths, since the start.
uint64_t ResolvedPathHits();
// Directories read for the kept listings that tell missing names, since the
// start.
uint64_t DirectoryListingReads();

// --- Disk free space --------------------------------------------------------

// DosGetDiskFree of the drive (1 = A:) reports these figures instead of the
// host's.
void SetFakeDiskFree(int drive, uint64_t freeBytes, uint64_t totalBytes);
void ClearFakeDiskFree();

// --- Expanded memory --------------------------------------------------------

// Starts the expanded-memory manager afresh with this many 16 KB pages (at
// most 2048) and version (BCD: 0x32 for 3.2, 0x40 for 4.0), whatever the
// settings say; 0 pages stops it. Every handle and mapping goes.
void SetExpandedMemory(int pages, BYTE version = 0x40);
// Calls of the function (AH) fail from now on: 43h and 51h as when no
// unallocated pages are left (88h), the others with a fault of the
// manager (80h). ClearExpandedMemoryFaults undoes every refusal.
void RefuseExpandedMemoryFunction(BYTE function);
void ClearExpandedMemoryFaults();
// Interrupt 67h calls since the start or the last reset, in all and of one
// function.
uint64_t ExpandedMemoryCalls();
uint64_t ExpandedMemoryCalls(BYTE function);
void ResetExpandedMemoryCalls();

}  // namespace platform::debug
