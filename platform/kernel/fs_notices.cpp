#include "fs_notices.h"

#include <pthread.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace platform::kernel {
namespace {

constexpr uint32_t kDirectoryMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kFileMask =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// Set in a child after fork: the descriptor it inherited shares its queue
// with the parent, so the child must neither read it nor trust what it
// derived from it.
volatile bool forked = false;

void AfterForkInChild() { forked = true; }

struct Notices {
  int fd = -1;
  bool tried = false;
  std::unordered_map<int, unsigned> uses;  // watch -> holders
  std::vector<NoticeListener> listeners;
  int batchDepth = 0;
  bool polledInBatch = false;

  bool Ready() {
    if (forked) Restart();
    if (!tried) {
      tried = true;
      fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      static bool registered = [] {
        return pthread_atfork(nullptr, nullptr, AfterForkInChild) == 0;
      }();
      (void)registered;
    }
    return fd >= 0;
  }

  // A new process: a queue of its own, and everything derived before is void.
  void Restart() {
    forked = false;
    if (fd >= 0) close(fd);
    fd = -1;
    tried = false;
    uses.clear();
    Tell(kNoWatch, {});
  }

  void Tell(int watch, std::string_view name) {
    // A listener may add none, so the list is stable while it runs.
    for (NoticeListener l : listeners) l(watch, name);
  }
};

// Never destroyed: watches held by other tables are given back while the
// process ends, in whatever order those tables go.
Notices& State() {
  static Notices* n = new Notices;
  return *n;
}

}  // namespace

int Watch(const std::string& host, WatchKind kind) {
  Notices& n = State();
  if (!n.Ready()) return kNoWatch;
  uint32_t mask = (kind == WatchKind::Directory ? kDirectoryMask : kFileMask) | IN_MASK_ADD;
  int wd = inotify_add_watch(n.fd, host.c_str(), mask);
  if (wd < 0) return kNoWatch;
  ++n.uses[wd];
  return wd;
}

void Unwatch(int watch) {
  Notices& n = State();
  if (watch == kNoWatch) return;
  auto it = n.uses.find(watch);
  if (it == n.uses.end()) return;  // void since a restart
  if (--it->second) return;
  n.uses.erase(it);
  // Fails harmlessly when the host has dropped the watch already.
  if (n.fd >= 0) inotify_rm_watch(n.fd, watch);
}

void AddNoticeListener(NoticeListener listener) { State().listeners.push_back(listener); }

NoticeBatch::NoticeBatch() { ++State().batchDepth; }

NoticeBatch::~NoticeBatch() {
  Notices& n = State();
  if (--n.batchDepth == 0) n.polledInBatch = false;
}

void PollNotices() {
  Notices& n = State();
  if (n.batchDepth) {
    if (n.polledInBatch) return;
    n.polledInBatch = true;
  }
  if (forked) n.Restart();
  if (n.fd < 0) return;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t got = read(n.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // EAGAIN: nothing (more) has arrived
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + e->len);
      if (e->mask & IN_Q_OVERFLOW) {
        n.Tell(kNoWatch, {});
        continue;
      }
      std::string_view name =
          e->len ? std::string_view(e->name, strnlen(e->name, e->len)) : std::string_view();
      n.Tell(e->wd, name);
    }
  }
}

bool NoticesCover(dev_t dev, const std::string& dir) {
  // Network shares, user-space and cluster file systems: others may change
  // them where no notice reaches this host.
  static std::unordered_map<dev_t, bool> known;
  auto it = known.find(dev);
  if (it != known.end()) return it->second;
  struct statfs fs;
  bool covered = false;
  if (statfs(dir.c_str(), &fs) == 0) {
    switch (static_cast<unsigned long>(fs.f_type)) {
      case 0x6969:      // NFS
      case 0x517B:      // SMB
      case 0xFE534D42:  // SMB2
      case 0xFF534D42:  // CIFS
      case 0x65735546:  // FUSE
      case 0x01021997:  // 9P
      case 0x00C36400:  // Ceph
      case 0x5346414F:  // AFS
      case 0x6B414653:  // kAFS
      case 0x73757245:  // Coda
      case 0x564C:      // NCP
      case 0x01161970:  // GFS2
      case 0x7461636F:  // OCFS2
      case 0x0BD00BD0:  // Lustre
      case 0x786F4256:  // VirtualBox shared folders
        covered = false;
        break;
      default: covered = true;
    }
  }
  known[dev] = covered;
  return covered;
}

}  // namespace platform::kernel
