// OpenFile and the _l file functions over DOS paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "dos_resolve.h"
#include "file_faults.h"
#include "file_table.h"
#include "fs_notices.h"
#include "held_files.h"
#include "kernel.h"
#include "path_cache.h"
#include "path_parts.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"

namespace platform::kernel {
namespace {

// The date and time of the last change, as DOS keeps them (for OF_VERIFY).
// A file reopened over and over mostly has the same second as before: the
// last conversion is kept with the time zone it was made in (tzset, which
// may take a new TZ, sets these), so that the same second in the same zone
// is not converted again.
void DosStamp(const struct stat& st, BYTE out[4]) {
  struct Last {
    time_t when;
    const char* names[2];
    long zone;
    int daylight;
    BYTE stamp[4];
    bool made = false;
  };
  thread_local Last last;
  if (!last.made || last.when != st.st_mtime || last.names[0] != tzname[0] ||
      last.names[1] != tzname[1] || last.zone != timezone || last.daylight != daylight) {
    struct tm t;
    localtime_r(&st.st_mtime, &t);
    WORD date = WORD(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    WORD time = WORD((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    last = Last{st.st_mtime,
                {tzname[0], tzname[1]},
                timezone,
                daylight,
                {LOBYTE(time), HIBYTE(time), LOBYTE(date), HIBYTE(date)},
                true};
  }
  std::memcpy(out, last.stamp, 4);
}

// A path too long for the record is not cut (a cut path would name another
// file on reopening): the caller fails instead.
bool SetPath(LPOFSTRUCT of, const std::string& dos) {
  if (dos.size() >= sizeof of->szPathName) return false;
  std::memcpy(of->szPathName, dos.c_str(), dos.size() + 1);
  return true;
}

int Fail(LPOFSTRUCT of, int error) {
  of->nErrCode = WORD(error == kDosInvalidDrive ? kDosPathNotFound : error);
  return HFILE_ERROR;
}

struct Opened {
  int fd = -1;
  std::string host;
  struct stat st {};
  int error = 0;
  uint64_t resolution = 0;  // the kept resolution it was opened through
  int access = 0;           // the descriptor's: 0 read, 1 write, 2 both

  HFILE Enter() { return FileEnter(fd, std::move(host), S_ISREG(st.st_mode), resolution, access); }
};

// Opens a host path: the descriptor, or -1 with errno set.
// Without blocking: a FIFO named like a file must not hold the whole system
// on the open until another process takes its other end (read, it then
// opens at once and reads as empty; written, it fails at once).
int OpenHost(const std::string& host, int access, bool create) {
  int flags = access == 1 ? O_WRONLY : access == 2 ? O_RDWR : O_RDONLY;
  if (create) flags = (access == 1 ? O_WRONLY : O_RDWR) | O_CREAT | O_TRUNC;
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// No directories, and no devices or sockets: a name that leads to
// /dev/zero would be read for ever. True when fd may be used (st filled).
bool UsableFile(int fd, struct stat& st) {
  return fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISCHR(st.st_mode) &&
         !S_ISBLK(st.st_mode) && !S_ISSOCK(st.st_mode);
}

// Opens a full DOS path for the given access (0 read, 1 write, 2 both);
// create makes a new file or truncates an existing one. dos (when given)
// receives the full DOS path as the disk spells it. With keep (a file
// opened through its reopen record, as a program does over and over), the
// descriptor is kept on closing while notices vouch for the path, and the
// next such open takes it instead of opening the host file again.
Opened OpenFullDos(const std::string& full, const std::string& root, int access, bool create,
                   std::string* dos, bool keep = false) {
  Opened r;
  // A descriptor kept while notices vouch for the path is the file that
  // opening the path would find. A new or truncated file is opened afresh,
  // and a link's target, which may be replaced where no notice tells, is
  // never kept.
  keep = keep && !create;
  std::optional<ResolvedPath> path;
  if (const CachedPath* c = keep ? FindKeptResolution(full, root) : nullptr) {
    // The path as kept, taken without a copy while its descriptor waits.
    int fd = !c->link && !OpenForbidden(c->host) ? TakeParkedDescriptor(c->id, access) : -1;
    if (fd >= 0) {
      if (!UsableFile(fd, r.st)) {
        close(fd);
        r.error = kDosAccessDenied;
        return r;
      }
      r.fd = fd;
      r.host = c->host;
      if (dos) *dos = c->dos;
      r.resolution = c->id;
      r.access = access;
      return r;
    }
    path = ResolvedPath{c->host, c->dos, true, true, c->id, c->link};
  } else {
    path = ResolveDosPath(full, root, create, r.error);
  }
  if (!path) return r;
  if (OpenForbidden(path->host) ||
      (create && CreateForbidden(ParentOf(path->host)) && !Exists(path->host))) {
    r.error = kDosAccessDenied;
    return r;
  }
  int fd = keep && path->kept && !path->link ? TakeParkedDescriptor(path->kept, access) : -1;
  if (fd < 0) fd = OpenHost(path->host, access, create);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && path->cached) {
    // Gone behind the cache's back where no notice reached us: look again.
    path = ResolveDosPath(full, root, create, r.error, /*fresh=*/true);
    if (!path) return r;
    fd = OpenHost(path->host, access, create);
  }
  if (fd < 0) {
    r.error = DosErrorOf(errno);
    return r;
  }
  if (!UsableFile(fd, r.st)) {
    close(fd);
    r.error = kDosAccessDenied;
    return r;
  }
  r.fd = fd;
  r.host = std::move(path->host);
  if (dos) *dos = std::move(path->dos);
  if (keep && !path->link) {
    r.resolution = path->kept;
    r.access = access;
  }
  return r;
}

Opened OpenDos(LPCSTR name, int access, bool create) {
  NoticeBatch batch;  // every lookup comes before the one change
  std::string root;
  auto full = FullDosPathAndRoot(name, &root);
  if (!full) {
    Opened r;
    r.error = kDosInvalidDrive;
    return r;
  }
  return OpenFullDos(*full, root, access, create, nullptr);
}

// Deletes the file of a full DOS path; 0 or the DOS error. dos receives the
// path as the disk spells it.
int DeleteFullDos(const std::string& full, const std::string& root, std::string& dos) {
  int error = 0;
  for (bool fresh : {false, true}) {
    auto path = ResolveDosPath(full, root, false, error, fresh);
    if (!path) return error;
    dos = path->dos;
    struct stat st;
    if (stat(path->host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosAccessDenied;
    if (unlink(path->host.c_str()) == 0) {
      CloseParkedDescriptors();  // the file's space goes now
      ForgetGoneHeldFiles();
      return 0;
    }
    // Gone behind the cache's back where no notice reached us: look again.
    if ((errno == ENOENT || errno == ENOTDIR) && path->cached) continue;
    return DosErrorOf(errno);
  }
  return kDosFileNotFound;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

int OpenFile(LPCSTR lpFileName, LPOFSTRUCT of, WORD wStyle) {
  if (!of) return HFILE_ERROR;
  // Every lookup comes before the one change this call may make.
  NoticeBatch batch;
  // The reopen record's own path is the name; copy it before it is
  // rewritten (a name may also lie in the record without OF_REOPEN). A
  // program reopens its files over and over: the copies go to room kept
  // for the next call.
  thread_local struct { std::string name, full, root, dos; } room;
  auto& [name, full, root, dos] = room;
  if (wStyle & OF_REOPEN)
    name.assign(of->szPathName, strnlen(of->szPathName, sizeof of->szPathName));
  else
    name.assign(lpFileName ? lpFileName : "");
  of->cBytes = BYTE(sizeof(OFSTRUCT) > 255 ? 255 : sizeof(OFSTRUCT));
  of->fFixedDisk = 1;
  of->nErrCode = 0;
  if (!FullDosPathAndRoot(name, full, &root))
    return Fail(of, name.empty() ? kDosFileNotFound : kDosPathNotFound);
  if (full.size() >= sizeof of->szPathName) return Fail(of, kDosPathNotFound);
  if (wStyle & OF_PARSE) {
    SetPath(of, full);
    return 0;
  }
  if (wStyle & OF_DELETE) {
    dos = full;
    int error = DeleteFullDos(full, root, dos);
    SetPath(of, dos);
    return error ? Fail(of, error) : 1;
  }
  BYTE stamp[4];
  std::memcpy(stamp, of->reserved, 4);
  bool create = (wStyle & OF_CREATE) != 0;
  Opened o = OpenFullDos(full, root, wStyle & 3, create, &dos, (wStyle & OF_REOPEN) != 0);
  if (o.fd < 0) {
    SetPath(of, full);
    return Fail(of, o.error);
  }
  if (!SetPath(of, dos)) {
    close(o.fd);
    return Fail(of, kDosPathNotFound);
  }
  DosStamp(o.st, of->reserved);
  if ((wStyle & OF_VERIFY) && std::memcmp(stamp, of->reserved, 4) != 0) {
    close(o.fd);
    return Fail(of, kDosFileNotFound);  // not the file that was opened before
  }
  HFILE h = o.Enter();
  if (wStyle & OF_EXIST) FileClose(h);  // the number stays as the result, closed
  return h;
}

HFILE _lopen(LPCSTR lpPathName, int iReadWrite) {
  if (!lpPathName) return HFILE_ERROR;
  Opened o = OpenDos(lpPathName, iReadWrite & 3, false);
  return o.fd < 0 ? HFILE_ERROR : o.Enter();
}

HFILE _lcreat(LPCSTR lpPathName, int iAttribute) {
  if (!lpPathName) return HFILE_ERROR;
  Opened o = OpenDos(lpPathName, 2, true);
  if (o.fd < 0) return HFILE_ERROR;
  if (iAttribute & 1) fchmod(o.fd, 0444);  // read-only: this handle may still write
  return o.Enter();
}

namespace {

// Reading and writing at the file's position, which moves on.
ssize_t ReadSome(OpenedFile& f, void* buffer, size_t n) {
  if (!f.positioned) return read(f.fd, buffer, n);
  ssize_t r = pread(f.fd, buffer, n, off_t(f.pos));
  if (r > 0) f.pos += uint64_t(r);
  return r;
}

ssize_t WriteSome(OpenedFile& f, const void* buffer, size_t n) {
  if (!f.positioned) return write(f.fd, buffer, n);
  ssize_t w = pwrite(f.fd, buffer, n, off_t(f.pos));
  if (w > 0) f.pos += uint64_t(w);
  return w;
}

int64_t Position(const OpenedFile& f) {
  return f.positioned ? int64_t(f.pos) : int64_t(lseek(f.fd, 0, SEEK_CUR));
}

uint64_t& ReadCount() {
  static uint64_t count = 0;
  return count;
}

int64_t ReadAll(HFILE h, void* buffer, uint64_t n) {
  OpenedFile* f = FileFind(h);
  if (!f || (!buffer && n)) return -1;
  ++ReadCount();
  uint64_t done = 0;
  while (done < n) {
    ssize_t r = ReadSome(*f, static_cast<char*>(buffer) + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return done ? int64_t(done) : -1;
    if (r == 0) break;
    done += uint64_t(r);
  }
  return int64_t(done);
}

int64_t WriteFully(OpenedFile& f, const void* buffer, uint64_t n) {
  uint64_t done = 0;
  while (done < n) {
    ssize_t w = WriteSome(f, static_cast<const char*>(buffer) + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return done ? int64_t(done) : -1;
    done += uint64_t(w);
  }
  return int64_t(done);
}

// A write of no bytes sets the file's length to the current position, as
// DOS does; the swap files are cut back that way.
int64_t WriteAll(HFILE h, const void* buffer, uint64_t n) {
  OpenedFile* f = FileFind(h);
  if (!f || (!buffer && n)) return -1;
  if (FileCallsRecorded()) NoteFileCall("write", f->host);
  if (n && !FileFaultsSet()) return WriteFully(*f, buffer, n);
  int64_t pos = Position(*f);
  struct stat st;
  if (pos < 0 || fstat(f->fd, &st) != 0) return -1;
  uint64_t at = uint64_t(pos), length = uint64_t(st.st_size);
  if (n == 0) {
    // Lengthening the file takes disk space like a write would.
    int64_t a = at > length ? WriteAllowance(f->host, length, length, at - length)
                            : WriteAllowance(f->host, at, length, 0);
    if (a < 0 || (at > length && uint64_t(a) < at - length)) return -1;
    return ftruncate(f->fd, off_t(pos)) == 0 ? 0 : -1;
  }
  int64_t allowed = WriteAllowance(f->host, at, length, n);
  if (allowed < 0) return -1;
  return WriteFully(*f, buffer, uint64_t(allowed));
}

}  // namespace

WORD _lread(HFILE hFile, LPVOID lpBuffer, WORD wBytes) {
  int64_t r = ReadAll(hFile, lpBuffer, wBytes);
  return r < 0 ? WORD(HFILE_ERROR) : WORD(r);
}

WORD _lwrite(HFILE hFile, const void* lpBuffer, WORD wBytes) {
  int64_t r = WriteAll(hFile, lpBuffer, wBytes);
  return r < 0 ? WORD(HFILE_ERROR) : WORD(r);
}

DWORD _hread(HFILE hFile, LPVOID lpBuffer, DWORD dwBytes) {
  int64_t r = ReadAll(hFile, lpBuffer, dwBytes);
  return r < 0 ? DWORD(HFILE_ERROR) : DWORD(r);
}

DWORD _hwrite(HFILE hFile, const void* lpBuffer, DWORD dwBytes) {
  int64_t r = WriteAll(hFile, lpBuffer, dwBytes);
  return r < 0 ? DWORD(HFILE_ERROR) : DWORD(r);
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
  OpenedFile* f = FileFind(hFile);
  if (!f || iOrigin < 0 || iOrigin > 2) return HFILE_ERROR;
  int64_t r;
  if (f->positioned) {
    int64_t base = int64_t(f->pos);
    struct stat st;
    if (iOrigin == 0) base = 0;
    if (iOrigin == 2) {
      if (fstat(f->fd, &st) != 0) return HFILE_ERROR;
      base = st.st_size;
    }
    r = base + lOffset;
    if (r < 0) return HFILE_ERROR;  // no position before the start; the old one stays
    f->pos = uint64_t(r);
  } else {
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    r = lseek(f->fd, off_t(lOffset), whence[iOrigin]);
  }
  if (r < 0 || r > LONG(INT32_MAX)) return HFILE_ERROR;
  return LONG(r);
}

HFILE _lclose(HFILE hFile) { return FileClose(hFile) ? 0 : HFILE_ERROR; }

uint64_t platform::debug::FileReadCount() { return ReadCount(); }
