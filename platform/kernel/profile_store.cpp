#include "profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <ctime>
#include <map>
#include <vector>

#include "file_faults.h"
#include "file_watch.h"
#include "files_commit.h"
#include "fs_notices.h"
#include "path_parts.h"
#include "profile.h"

namespace platform::kernel {
namespace {

struct Signature {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};
  bool operator==(const Signature& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

struct Cached {
  Signature sig;
  std::string raw;
  IniDocument doc;
  uint64_t generation = 0;
  uint64_t outside = 0;  // changes found on disk that this process did not write
  bool loaded = false;
  // While quiet, the document stands without a look at the disk. A path
  // that cannot be watched is not tried again; it is looked at each time.
  FileWatch watch;
  bool unwatchable = false;
};

std::map<std::string, Cached>& Cache() {
  static std::map<std::string, Cached> cache;
  return cache;
}

uint64_t& GenerationClock() {
  static uint64_t clock = 0;
  return clock;
}

Signature SignatureOf(const std::string& path) {
  Signature s;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  s.ctime = st.st_ctim;
  return s;
}

// A file changed within the last moments may change again without its time
// stamp moving (the clock is coarser than a quick writer), so its content is
// compared rather than trusted.
bool Recent(const Signature& s) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - s.mtime.tv_sec < 2 && now.tv_sec - s.ctime.tv_sec < 2;
}

bool ReadAll(const std::string& path, std::string& out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return n == 0;
    }
    out.append(buf, size_t(n));
  }
}

void MakeParents(const std::string& path) {
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    std::string dir = path.substr(0, i);
    mkdir(dir.c_str(), 0700);
  }
}

// Writes through a temporary file beside the target and renames it into
// place, so a reader never sees half a file and a failed write loses nothing;
// the file's bytes reach the disk before the rename and the new entry after
// it, so a power cut loses nothing either.
bool WriteAtomically(const std::string& path, const std::string& text) {
  std::string target = path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) target = resolved;  // keep a symbolic link a link
  std::string temp = target + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  struct stat st;
  fchmod(fd, stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  size_t done = 0;
  bool ok = true;
  if (FileCallsRecorded()) NoteFileCall("write", name.data());
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += size_t(n);
  }
  ok = ok && FlushHostFile(fd, name.data());
  NoteFileCall("close", name.data());
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(name.data(), target.c_str()) == 0;
  if (!ok) {
    unlink(name.data());
    return false;
  }
  NoteFileCall("rename", name.data(), target);
  return FlushHostDirectory(ParentOf(target));
}

void Store(Cached& c, const Signature& sig, std::string raw, IniDocument doc) {
  if (c.loaded) ++c.outside;  // read from disk and not as before; own writes do not come here
  c.sig = sig;
  c.raw = std::move(raw);
  c.doc = std::move(doc);
  c.generation = ++GenerationClock();
  c.loaded = true;
}

// The document of c, read again when the file may have changed.
const IniDocument& Read(Cached& c, const std::string& hostPath, bool isWinIni) {
  PollNotices();
  if (c.loaded && c.watch.Quiet()) return c.doc;
  if (!c.unwatchable) {
    c.watch.Arm(hostPath);  // before the look, so that no later change is missed
    c.unwatchable = !c.watch.armed();
  }
  Signature sig = SignatureOf(hostPath);
  if (c.loaded && sig == c.sig && (!sig.exists || !Recent(sig))) return c.doc;
  if (!sig.exists) {
    if (!isWinIni) {
      if (!c.loaded || c.sig.exists) Store(c, sig, std::string(), IniDocument());
      return c.doc;
    }
    std::string text = DefaultWinIni();
    MakeParents(hostPath);
    if (WriteAtomically(hostPath, text)) {
      sig = SignatureOf(hostPath);
    }
    // Unwritable: the defaults hold for this run all the same.
    Store(c, sig, text, IniDocument::Parse(text));
    return c.doc;
  }
  std::string raw;
  if (!ReadAll(hostPath, raw)) {
    // Unreadable as it stands: the old document holds until it changes again.
    if (c.loaded) c.sig = sig;
    return c.doc;
  }
  if (c.loaded && raw == c.raw) {
    c.sig = sig;
    return c.doc;
  }
  Store(c, sig, raw, IniDocument::Parse(raw));
  return c.doc;
}

}  // namespace

const IniDocument& LoadProfile(const std::string& hostPath, bool isWinIni, uint64_t* generation) {
  Cached& c = Cache()[hostPath];
  const IniDocument& doc = Read(c, hostPath, isWinIni);
  if (generation) *generation = c.generation;
  return doc;
}

bool UpdateProfile(const std::string& hostPath, bool isWinIni,
                   const std::function<bool(IniDocument&)>& change) {
  IniDocument doc = LoadProfile(hostPath, isWinIni);
  if (!change(doc)) return true;  // nothing to change
  std::string text = doc.Format();
  if (isWinIni) MakeParents(hostPath);
  if (!WriteAtomically(hostPath, text)) return false;
  Cached& c = Cache()[hostPath];
  c.sig = SignatureOf(hostPath);
  c.raw = std::move(text);
  c.doc = std::move(doc);
  c.generation = ++GenerationClock();
  c.loaded = true;
  return true;
}

bool ProfileMayHaveChanged(const std::string& hostPath) {
  auto it = Cache().find(hostPath);
  if (it == Cache().end() || !it->second.loaded) return false;
  PollNotices();
  const Cached& c = it->second;
  if (c.unwatchable) return !(SignatureOf(hostPath) == c.sig);
  return !c.watch.Quiet();
}

uint64_t ProfileOutsideChanges(const std::string& hostPath) {
  auto it = Cache().find(hostPath);
  return it == Cache().end() ? 0 : it->second.outside;
}

uint64_t ProfileGeneration(const std::string& hostPath) {
  auto it = Cache().find(hostPath);
  return it == Cache().end() ? 0 : it->second.generation;
}

}  // namespace platform::kernel
