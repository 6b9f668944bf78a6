// The open files of all tasks, named by small DOS-style handle numbers.
#pragma once

#include <string>

#include "wintypes.h"

namespace platform::kernel {

struct OpenedFile {
  int fd = -1;
  std::string host;
  HTASK owner;
};

// Enters an open descriptor; the handle number, or HFILE_ERROR.
HFILE FileEnter(int fd, const std::string& host);
OpenedFile* FileFind(HFILE h);
// Closes the descriptor and forgets the handle; false for a bad handle.
bool FileClose(HFILE h);

// The DOS error code for an errno value.
int DosErrorOf(int err);

}  // namespace platform::kernel
