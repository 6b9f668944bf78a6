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
};

// Enters an open descriptor; the handle number, or HFILE_ERROR.
HFILE FileEnter(int fd, std::string host, bool regularFile);
OpenedFile* FileFind(HFILE h);
// Closes the descriptor and forgets the handle; false for a bad handle.
bool FileClose(HFILE h);

// The DOS error code for an errno value.
int DosErrorOf(int err);

}  // namespace platform::kernel
