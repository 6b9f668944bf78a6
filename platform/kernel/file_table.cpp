#include "file_table.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "file_faults.h"
#include "path_cache.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

namespace platform::kernel {
namespace {

// Handles 0 to 4 were DOS's standard devices; files start at 5.
constexpr HFILE kFirstFile = 5;

std::map<HFILE, OpenedFile>& Files() {
  static std::map<HFILE, OpenedFile> files;
  return files;
}

// DOS closes what a program left open when it ends.
void CloseTaskFiles(Task* task) {
  // Handles are gathered first because FileClose erases from the map being walked.
  std::vector<HFILE> doomed;
  for (auto& [h, f] : Files())
    if (f.owner == task->hTask) doomed.push_back(h);
  for (HFILE h : doomed) FileClose(h);
}

// Its constructor installs the exit hook during static initialization.
struct Registrar {
  Registrar() { AddTaskExitHook(CloseTaskFiles); }
} registrar;

}  // namespace

// Takes the lowest free number, relying on the map's ascending order: with 5, 6 and 8 in use, the
// loop stops at 7.
HFILE FileEnter(int fd, std::string host, bool regularFile, uint64_t resolution, int access) {
  HFILE h = kFirstFile;
  for (auto& [used, f] : Files()) {
    if (used != h) break;
    ++h;
  }
  Files()[h] =
      OpenedFile{fd, std::move(host), CurrentTask()->hTask, regularFile, 0, resolution, access};
  return h;
}

// The pointer holds until that handle is closed; adding or closing other handles does not move the
// entry.
OpenedFile* FileFind(HFILE h) {
  auto it = Files().find(h);
  return it == Files().end() ? nullptr : &it->second;
}

bool FileClose(HFILE h) {
  auto it = Files().find(h);
  if (it == Files().end()) return false;
  if (FileCallsRecorded()) NoteFileCall("close", it->second.host);
  const int fd = it->second.fd;
  const bool keep = it->second.positioned && it->second.resolution;
  const uint64_t resolution = it->second.resolution;
  const int access = it->second.access;
  Files().erase(it);
  if (keep && ParkDescriptor(resolution, access, fd)) return true;
  return close(fd) == 0;
}

int DosErrorOf(int err) {
  switch (err) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EMFILE:
    case ENFILE: return 4;   // too many open files
    case EEXIST: return 80;  // file exists
    default: return kDosAccessDenied;
  }
}

}  // namespace platform::kernel

size_t platform::debug::OpenFileCount() { return platform::kernel::Files().size(); }
