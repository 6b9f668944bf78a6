// Faults that tests inject into the file layer (see platform/kernel_debug.h).
// Each check costs nothing while no fault is set.
#pragma once

#include <cstdint>
#include <string>

namespace platform::kernel {

// True while any fault is set; without one, the checks below need not run.
bool FileFaultsSet();
// True when opening the host file must fail (access denied).
bool OpenForbidden(const std::string& host);
// True when no new entry may be made in the host directory.
bool CreateForbidden(const std::string& hostDirectory);
// How many of n bytes a write at pos into a file of the given length may
// put down; -1 when the write must fail outright. Consumes what it allows.
int64_t WriteAllowance(const std::string& host, uint64_t pos, uint64_t length, uint64_t n);
// True when committing the host file's data to the disk must fail.
bool FlushForbidden(const std::string& host);
// True when committing the host directory's entries must fail.
bool DirectoryFlushForbidden(const std::string& hostDirectory);

// The record of file system calls that tests read (kernel_debug.h): while
// it is on, each call is noted as its verb and host paths. Consecutive
// writes to one file are one entry.
bool FileCallsRecorded();
void NoteFileCall(const char* verb, const std::string& path, const std::string& other = "");

}  // namespace platform::kernel
