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

}  // namespace platform::kernel
