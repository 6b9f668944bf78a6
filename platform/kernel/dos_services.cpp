// DOS services: disk free space (function 36h), the current drive and
// directories, and making, deleting and renaming.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "drives.h"
#include "expanded_memory.h"
#include "file_faults.h"
#include "file_table.h"
#include "files_commit.h"
#include "held_files.h"
#include "kernel.h"
#include "path_cache.h"
#include "path_parts.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"
#include "task_state.h"

namespace platform::kernel {
namespace {

constexpr int kDosWriteFault = 29;

struct Space {
  uint64_t free = 0;
  uint64_t total = 0;
};

std::map<int, Space>& FakeSpace() {
  static std::map<int, Space> fake;
  return fake;
}

int DriveNumber(int drive) { return drive == 0 ? CurrentState().current.drive : drive; }

bool SpaceOf(int drive, Space& out) {
  int d = DriveNumber(drive);
  if (d < 1 || d > 26) return false;
  if (auto it = FakeSpace().find(d); it != FakeSpace().end()) {
    out = it->second;
    return true;
  }
  auto root = DriveRootOf(d - 1);
  struct statvfs vfs;
  if (!root || statvfs(root->c_str(), &vfs) != 0) return false;
  out.free = uint64_t(vfs.f_bavail) * vfs.f_frsize;
  out.total = uint64_t(vfs.f_blocks) * vfs.f_frsize;
  // LIMNAR_DISK_FREE="S:4194304" makes drive S: report at most that many
  // free bytes, so that a run can be given a small disk for its swap files.
  if (const char* env = std::getenv("LIMNAR_DISK_FREE");
      env && std::toupper(static_cast<unsigned char>(env[0])) == 'A' + d - 1 && env[1] == ':') {
    const uint64_t most = std::strtoull(env + 2, nullptr, 10);
    if (out.free > most) out.free = most;
  }
  return true;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

BOOL DosGetDiskFree(int drive, DOSDISKFREE* info) {
  if (!info) return FALSE;
  Space s;
  if (!SpaceOf(drive, s)) {
    *info = DOSDISKFREE{0xFFFF, 0, 0, 0};
    return FALSE;
  }
  // FAT16 figures: 512-byte sectors, clusters of up to 64 sectors, at most
  // 65535 clusters, so no product exceeds 2 GB.
  const uint64_t bytesPerSector = 512;
  uint64_t sectors = 1;
  while (sectors < 64 && s.total / (sectors * bytesPerSector) > 0xFFFF) sectors *= 2;
  uint64_t cluster = sectors * bytesPerSector;
  uint64_t total = s.total / cluster, avail = s.free / cluster;
  info->sectorsPerCluster = WORD(sectors);
  info->bytesPerSector = WORD(bytesPerSector);
  info->totalClusters = WORD(total > 0xFFFF ? 0xFFFF : total);
  info->availableClusters = WORD(avail > 0xFFFF ? 0xFFFF : avail);
  if (info->availableClusters > info->totalClusters) info->availableClusters = info->totalClusters;
  return TRUE;
}

DWORD DosGetDiskFreeBytes(int drive) {
  Space s;
  if (!SpaceOf(drive, s)) return 0;
  return s.free > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(s.free);
}

int DosGetDrive() { return CurrentState().current.drive; }

BOOL DosSetDrive(int drive) {
  if (drive < 1 || drive > 26) return FALSE;
  auto root = DriveRootOf(drive - 1);
  if (!root || !IsDirectory(*root)) return FALSE;
  DosCurrent& cur = CurrentState().current;
  cur.drive = drive;
  RememberCurrent(cur);
  return TRUE;
}

char* DosGetCwd(char* buffer, int size) {
  const DosCurrent& cur = CurrentState().current;
  std::string path =
      std::string(1, char('A' + cur.drive - 1)) + ":\\" + cur.directories[size_t(cur.drive - 1)];
  if (!buffer || size <= 0 || path.size() + 1 > size_t(size)) return nullptr;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return buffer;
}

BOOL DosGetCurDir(int drive, char* buffer, int size) {
  int d = DriveNumber(drive);
  if (d < 1 || d > 26 || !DriveRootOf(d - 1) || !buffer) return FALSE;
  const std::string& dir = CurrentState().current.directories[size_t(d - 1)];
  if (dir.size() + 1 > size_t(size)) return FALSE;
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return TRUE;
}

// Changes the current directory of the drive the path names (the current
// drive itself stays, as on DOS).
BOOL DosChDir(LPCSTR path) {
  if (!path || !*path) return FALSE;
  auto dos = DosDiskPath(path);
  if (!dos) return FALSE;
  auto host = DosToHost(*dos);
  if (!host || !IsDirectory(*host)) return FALSE;
  DosCurrent& cur = CurrentState().current;
  cur.directories[size_t((*dos)[0] - 'A')] = dos->substr(3);
  RememberCurrent(cur);
  return TRUE;
}

BOOL DosMkDir(LPCSTR path) {
  if (!path) return FALSE;
  auto host = DosToHostForCreate(path);
  if (!host || Exists(*host) || CreateForbidden(ParentOf(*host))) return FALSE;
  return mkdir(host->c_str(), 0777) == 0;
}

BOOL DosDelete(LPCSTR path) {
  if (!path) return FALSE;
  auto host = DosToHost(path);
  struct stat st;
  if (!host || lstat(host->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
  if (unlink(host->c_str()) != 0) return FALSE;
  CloseParkedDescriptors();  // the file's space goes now
  ForgetGoneHeldFiles();
  return TRUE;
}

namespace {

// A file moved to another disk (a link may lead there): copied into a new
// file beside the target, which then replaces the target in one step.
bool MoveAcrossDisks(const std::string& src, const std::string& dst) {
  std::string temp = ParentOf(dst) + "/.lnmoveXXXXXX";
  int out = mkstemp(temp.data());
  if (out < 0) return false;
  int in = ::open(src.c_str(), O_RDONLY);
  bool ok = in >= 0;
  char buf[65536];
  while (ok) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buf + done, size_t(n - done));
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
  }
  struct stat st;
  if (ok && ::fstat(in, &st) == 0) ::fchmod(out, st.st_mode & 07777);
  if (in >= 0) ::close(in);
  // The copy's bytes reach the disk before its name replaces the target.
  ok = ok && FlushHostFile(out, temp);
  ok = ::close(out) == 0 && ok && std::rename(temp.c_str(), dst.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  ::unlink(src.c_str());
  return true;
}

}  // namespace

// Replaces an existing target in one step, so a reader sees the old file or
// the new one, never neither; and commits the new entry, so that the disk
// holds one of them after a power cut too.
int DosReplaceFile(LPCSTR from, LPCSTR to) {
  if (!from || !to) return kDosFileNotFound;
  auto src = DosToHost(from);
  auto dst = DosToHostForCreate(to);
  if (!src) return kDosFileNotFound;
  if (!dst) return kDosPathNotFound;
  // DOS knows no links: a name that is one stands for the file it leads
  // to, which is what gets replaced (the link stays).
  struct stat link;
  if (::lstat(dst->c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(dst->c_str(), nullptr)) {
      *dst = real;
      std::free(real);
    }
  }
  struct stat old;
  if (::stat(dst->c_str(), &old) == 0) {
    // A file that replaces another (a picture saved through a temporary
    // file) keeps the permissions the user gave the old one.
    ::chmod(src->c_str(), old.st_mode & 07777);
  } else if (CreateForbidden(ParentOf(*dst))) {
    return kDosAccessDenied;
  }
  if (std::rename(src->c_str(), dst->c_str()) != 0) {
    if (errno != EXDEV) return DosErrorOf(errno);
    if (!MoveAcrossDisks(*src, *dst)) return kDosAccessDenied;
  }
  NoteFileCall("rename", *src, *dst);
  // A replaced file's space goes now, not at the next look at the notices.
  CloseParkedDescriptors();
  // A held temporary file that takes another name is no longer temporary.
  ForgetGoneHeldFiles();
  return FlushHostDirectory(ParentOf(*dst)) ? 0 : kDosWriteFault;
}

BOOL DosRename(LPCSTR from, LPCSTR to) { return DosReplaceFile(from, to) == 0; }

WORD DosInterrupt(BYTE intNo, DOSREGS* regs) {
  if (!regs) return 0;
  if (intNo == 0x21 && HIBYTE(regs->ax) == 0x35) {
    const DWORD vector = LOBYTE(regs->ax) == 0x67 ? ExpandedMemoryVector() : 0;
    regs->es = HIWORD(vector);
    regs->bx = LOWORD(vector);
  } else if (intNo == 0x67) {
    ExpandedMemoryCall(*regs);
  }
  return regs->ax;
}

LPSTR DosRealAddress(WORD segment, WORD offset) {
  return ExpandedMemoryAddress((DWORD(segment) << 4) + offset);
}

namespace platform::debug {

void SetFakeDiskFree(int drive, uint64_t freeBytes, uint64_t totalBytes) {
  FakeSpace()[drive] = Space{freeBytes, totalBytes};
}
void ClearFakeDiskFree() { FakeSpace().clear(); }

}  // namespace platform::debug
