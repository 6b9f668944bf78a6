// DosCommitFile, and the flushes behind it and behind every file that
// replaces another.
#include "files_commit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "file_faults.h"
#include "file_table.h"
#include "kernel.h"

namespace platform::kernel {
namespace {

// fsync, again after a signal. A descriptor that has nothing to commit (a
// device, a file system that keeps no directories on a disk) says EINVAL:
// nothing is lost there.
bool Sync(int fd) {
  for (;;) {
    if (fsync(fd) == 0) return true;
    if (errno == EINTR) continue;
    return errno == EINVAL;
  }
}

}  // namespace

bool FlushHostFile(int fd, const std::string& host) {
  NoteFileCall("flush", host);
  if (FileFaultsSet() && FlushForbidden(host)) return false;
  return Sync(fd);
}

bool FlushHostDirectory(const std::string& hostDirectory) {
  NoteFileCall("flush-dir", hostDirectory);
  if (FileFaultsSet() && DirectoryFlushForbidden(hostDirectory)) return false;
  int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = Sync(fd);
  close(fd);
  return ok;
}

}  // namespace platform::kernel

using namespace platform::kernel;

BOOL DosCommitFile(HFILE hFile) {
  OpenedFile* f = FileFind(hFile);
  return f && FlushHostFile(f->fd, f->host);
}
