// Temporary files held for their process. Each held file stays open with an
// exclusive lock (flock) while its process lives, so that another process
// can tell a live owner's file from a leftover. Each process that holds
// files also keeps a record of them, itself locked, in a directory of its
// own user's: a record whose lock can be taken belongs to a process that is
// gone, and the files it names are removed by the next start, but only
// those that are still the very files it made (same device and inode, a
// temporary file's name, ours, and not locked by anyone). A file that no
// record names is never touched, whatever its name.
#include "held_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "kernel.h"
#include "platform/dospath.h"

namespace platform::kernel {
namespace {

struct Held {
  std::string host;
  dev_t dev;
  ino_t ino;
  uint64_t birth;  // creation time in ns, 0 where the disk keeps none
  int fd;          // holds the lock
};

struct Registry {
  std::mutex m;
  std::vector<Held> files;
  int recordFd = -1;
  std::string recordPath;
  bool atExit = false;
};

Registry& Reg() {
  static Registry* r = new Registry;  // lives through the exit handlers
  return *r;
}

bool SameFile(const struct stat& st, dev_t dev, ino_t ino) {
  return st.st_dev == dev && st.st_ino == ino;
}

// An inode number can be given again once its file is gone; the creation
// time tells such a later file from the one recorded.
uint64_t BirthOf(int fd) {
  struct statx sx {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME)) return 0;
  return uint64_t(sx.stx_btime.tv_sec) * 1000000000u + sx.stx_btime.tv_nsec;
}

// The names temporary files get: "~", up to three characters, four hex
// digits, ".TMP", in either letter case.
bool TempFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() < 9 || name.size() > 12 || name[0] != '~') return false;
  const std::string ext = name.substr(name.size() - 4);
  if (strcasecmp(ext.c_str(), ".tmp") != 0) return false;
  for (size_t i = name.size() - 8; i < name.size() - 4; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  for (size_t i = 1; i < name.size() - 8; ++i)
    if (name[i] == '.') return false;
  return true;
}

void MakeDirectories(const std::string& path) {
  for (size_t pos = 1; pos != std::string::npos;) {
    pos = path.find('/', pos + 1);
    mkdir(path.substr(0, pos).c_str(), 0700);
  }
}

void WriteRecord(Registry& r) {
  if (r.recordFd < 0) return;
  std::string text;
  for (const Held& h : r.files) {
    // A name that would break the record's lines is held, not recorded.
    if (h.host.find('\n') != std::string::npos) continue;
    text += std::to_string(uint64_t(h.dev)) + ' ' + std::to_string(uint64_t(h.ino)) + ' ' +
            std::to_string(h.birth) + ' ' + h.host + '\n';
  }
  if (ftruncate(r.recordFd, 0) != 0) return;
  for (size_t done = 0; done < text.size();) {
    ssize_t n = pwrite(r.recordFd, text.data() + done, text.size() - done, off_t(done));
    if (n <= 0) return;
    done += size_t(n);
  }
}

// Removes one file that a gone process's record names, if it still is that
// file and nobody holds it.
void RemoveIfLeftover(dev_t dev, ino_t ino, uint64_t birth, const std::string& host) {
  struct stat st;
  if (!TempFileName(host) || lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      !SameFile(st, dev, ino) || st.st_uid != geteuid())
    return;
  int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat held;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && SameFile(held, dev, ino) &&
      (birth == 0 || BirthOf(fd) == birth))
    unlink(host.c_str());
  close(fd);
}

void RemoveRecordedLeftovers(int fd) {
  std::string text;
  char buf[4096];
  for (off_t at = 0;;) {
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    text.append(buf, size_t(n));
    at += n;
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned long long dev, ino, birth;
    int used = 0;
    if (std::sscanf(line.c_str(), "%llu %llu %llu %n", &dev, &ino, &birth, &used) < 3 || used <= 0)
      continue;
    RemoveIfLeftover(dev_t(dev), ino_t(ino), birth, line.substr(size_t(used)));
  }
}

void AtExit() {
  ForgetGoneHeldFiles();
  Registry& r = Reg();
  std::lock_guard<std::mutex> g(r.m);
  if (r.recordFd < 0) return;
  // Files still held at a normal end stay recorded: the next start removes
  // them. An empty record goes.
  if (r.files.empty()) unlink(r.recordPath.c_str());
  close(r.recordFd);
  r.recordFd = -1;
}

// The process's own record, made at its first held file (the moment to
// clear what dead processes left, too). Called with the registry locked.
void OpenRecord(Registry& r) {
  if (r.recordFd >= 0) return;
  RemoveLeftovers();
  const std::string dir = HeldRecordDirectory();
  MakeDirectories(dir);
  std::random_device rd;
  for (int attempt = 0; attempt < 8; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "/%d-%08x%08x.held", int(getpid()), rd(), rd());
    const std::string path = dir + name;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;  // no record: files are held and removed on signals only
    }
    // A start that swept between the creation and the lock may have taken
    // the new record for a dead one's: then it is gone, and a new one is made.
    struct stat mine, there;
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &mine) == 0 && stat(path.c_str(), &there) == 0 &&
        SameFile(there, mine.st_dev, mine.st_ino)) {
      r.recordFd = fd;
      r.recordPath = path;
      if (!r.atExit) {
        r.atExit = true;
        std::atexit(AtExit);
      }
      return;
    }
    close(fd);
  }
}

// The signal path: the held files and the record go. Runs on the watcher
// thread, never in the handler.
void RemoveHeldFilesNow() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> g(r.m);
  for (const Held& h : r.files) {
    struct stat st;
    if (stat(h.host.c_str(), &st) == 0 && SameFile(st, h.dev, h.ino)) unlink(h.host.c_str());
  }
  if (r.recordFd >= 0) unlink(r.recordPath.c_str());
}

int signalPipe[2] = {-1, -1};

void OnSignal(int sig) {
  const int saved = errno;
  const unsigned char s = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t n = write(signalPipe[1], &s, 1);
  errno = saved;
}

void WatchSignals() {
  unsigned char s;
  for (;;) {
    ssize_t n = read(signalPipe[0], &s, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    return;
  }
  RemoveHeldFilesNow();
  // Ended by the signal itself, as the sender expects.
  std::signal(s, SIG_DFL);
  std::raise(s);
  _exit(128 + s);
}

}  // namespace

std::string HeldRecordDirectory() {
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/')
    return std::string(x) + "/limnar/held";
  const char* home = std::getenv("HOME");
  return std::string(home && *home == '/' ? home : "/tmp") + "/.local/state/limnar/held";
}

void RemoveLeftovers() {
  const std::string dir = HeldRecordDirectory();
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() < 6 || name.compare(name.size() - 5, 5, ".held") != 0) continue;
    const std::string path = dir + "/" + name;
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat mine, there;
    // A lock that cannot be had: its process lives. One that was removed
    // meanwhile was cleared by another start.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &mine) == 0 &&
        stat(path.c_str(), &there) == 0 && SameFile(there, mine.st_dev, mine.st_ino)) {
      RemoveRecordedLeftovers(fd);
      unlink(path.c_str());
    }
    close(fd);
  }
  closedir(d);
}

void ForgetGoneHeldFiles() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> g(r.m);
  bool changed = false;
  for (size_t i = 0; i < r.files.size();) {
    struct stat st;
    const Held& h = r.files[i];
    if (stat(h.host.c_str(), &st) == 0 && SameFile(st, h.dev, h.ino)) {
      ++i;
      continue;
    }
    close(h.fd);
    r.files.erase(r.files.begin() + long(i));
    changed = true;
  }
  if (changed) WriteRecord(r);
}

void EndOnSignals(bool terminate, bool hangup, bool interrupt) {
  if (signalPipe[0] < 0) {
    if (pipe2(signalPipe, O_CLOEXEC) != 0) return;
    std::thread(WatchSignals).detach();
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  // A signal that the process was started to ignore (nohup) stays ignored.
  auto take = [&](int sig) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      sigaction(sig, &sa, nullptr);
  };
  if (terminate) take(SIGTERM);
  if (hangup) take(SIGHUP);
  if (interrupt) take(SIGINT);
}

}  // namespace platform::kernel

using namespace platform::kernel;

BOOL HoldTempFile(LPCSTR lpPathName) {
  if (!lpPathName) return FALSE;
  auto host = platform::DosToHost(lpPathName);
  if (!host) return FALSE;
  int fd = open(host->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FALSE;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FALSE;
  }
  ForgetGoneHeldFiles();
  Registry& r = Reg();
  std::lock_guard<std::mutex> g(r.m);
  for (const Held& h : r.files) {
    if (SameFile(st, h.dev, h.ino)) {
      close(fd);
      return TRUE;
    }
  }
  // Another process's lock: the file is not ours to hold.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return FALSE;
  }
  OpenRecord(r);
  r.files.push_back(Held{*host, st.st_dev, st.st_ino, BirthOf(fd), fd});
  WriteRecord(r);
  return TRUE;
}
