// Committing files and directories to the disk: what lets a file that
// replaces another survive a power cut (its data flushed, then the rename,
// then the directory's new entry flushed).
#pragma once

#include <string>

namespace platform::kernel {

// Commits the data of an open host file to the disk: false when the disk
// reports an error (the bytes may not be there).
bool FlushHostFile(int fd, const std::string& host);
// Commits the entries of a host directory (a name made or renamed in it).
bool FlushHostDirectory(const std::string& hostDirectory);

}  // namespace platform::kernel
