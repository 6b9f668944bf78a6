// The open files of all tasks, named by small DOS-style handle numbers.
#pragma once

#include <cstdint>
#include <string>

#include "wintypes.h"

namespace platform::kernel {

struct OpenedFile {
  int fd = -1;
  std::string host;
  HTASK owner;
  // A regular file keeps its position here and is read and written at it
  // (pread, pwrite), so that a seek costs no system call; anything else (a
  // device, a pipe) uses the descriptor's own position.
  bool positioned = false;
  uint64_t pos = 0;
  // The kept resolution the file was opened through (0 for none) and the
  // descriptor's access (0 read, 1 write, 2 both): a regular file's
  // descriptor is kept with it on closing (path_cache.h).
  uint64_t resolution = 0;
  int access = 0;
};

// Enters an open descriptor; the handle number, or HFILE_ERROR.
HFILE FileEnter(int fd, std::string host, bool regularFile, uint64_t resolution = 0,
                int access = 0);
OpenedFile* FileFind(HFILE h);
// Closes the handle and forgets it; false for a bad handle. The descriptor
// of a regular file opened through a kept resolution is kept for the next
// open of the same file; any other is closed.
bool FileClose(HFILE h);

// The DOS error code for an errno value.
int DosErrorOf(int err);

}  // namespace platform::kernel
