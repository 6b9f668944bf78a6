#include "dos_resolve.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "cp1252.h"
#include "dir_listing.h"
#include "drives.h"
#include "fs_notices.h"
#include "path_cache.h"
#include "path_parts.h"
#include "platform/dospath.h"

namespace platform::kernel {
namespace {

// The host name of an entry of dir whose DOS name is ansi, in any case,
// with the entry's own lstat (st_mode 0 if it went meanwhile).
std::optional<std::string> FindEntry(const std::string& dir, const std::string& ansi,
                                     struct stat& st) {
  std::string direct = AnsiToUtf8(ansi);
  if (lstat(HostJoin(dir, direct).c_str(), &st) == 0) return direct;
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // Of several names that differ only in case, the same one always wins.
    if (AnsiEqualNoCase(HostNameToAnsi(name), ansi) && (!best || name < *best)) best = name;
  }
  closedir(d);
  if (best && lstat(HostJoin(dir, *best).c_str(), &st) != 0) st.st_mode = 0;
  return best;
}

// A new name written all in capitals (as DOS programs write names) is
// created in lower case, as host files are usually named.
std::string NewHostName(const std::string& ansi) {
  bool upper = false, lower = false;
  for (char c : ansi) {
    upper = upper || AnsiIsUpper(static_cast<unsigned char>(c));
    lower = lower || AnsiIsLower(static_cast<unsigned char>(c));
  }
  std::string name = ansi;
  if (upper && !lower)
    for (char& c : name) c = char(AnsiToLower(static_cast<unsigned char>(c)));
  return AnsiToUtf8(name);
}

// One resolution from the disk. A watching walk watches each directory
// before it looks into it, so that no change after the look can go
// unnoticed; its result can be kept when every look was watched. A plain
// walk watches nothing; what it says of keeping is only that nothing on the
// way rules it out (a link).
class Walk {
 public:
  explicit Walk(bool watching) : watching_(watching) {}
  ~Walk() {
    for (const PathDependency& d : deps_) Unwatch(d.watch);
  }

  bool keepable() const { return keepable_; }
  std::vector<PathDependency> TakeDependencies() {
    std::vector<PathDependency> out = std::move(deps_);
    deps_.clear();
    return out;
  }

  std::optional<ResolvedPath> Run(const std::string& root, const std::string& full, bool forCreate,
                                  int& err) {
    struct stat st;
    bool isDir = RootChain(root, st);
    std::vector<std::string> parts = SplitComponents(std::string_view(full).substr(3));
    ResolvedPath r{root, full.substr(0, 3)};
    for (size_t i = 0; i < parts.size(); ++i) {
      bool last = i + 1 == parts.size();
      if (!isDir) {
        err = kDosPathNotFound;
        return std::nullopt;
      }
      if (i) r.dos += '\\';
      LookInto(r.host, st, parts[i]);
      struct stat entry {};
      auto found = FindEntry(r.host, parts[i], entry);
      if (!found) {
        if (!last) {
          err = kDosPathNotFound;
          return std::nullopt;
        }
        if (!forCreate) {
          err = kDosFileNotFound;
          return std::nullopt;
        }
        std::string name = NewHostName(parts[i]);
        r.host = HostJoin(r.host, name);
        r.dos += HostNameToAnsi(name);
        return r;
      }
      r.host = HostJoin(r.host, *found);
      r.dos += HostNameToAnsi(*found);
      if (last) {
        r.link = S_ISLNK(entry.st_mode);
        break;
      }
      if (S_ISLNK(entry.st_mode)) {
        // Where a link leads can change without a notice here.
        keepable_ = false;
        isDir = IsDirectory(r.host);
      } else {
        isDir = S_ISDIR(entry.st_mode);
      }
      st = entry;
    }
    if (parts.empty() && !isDir) {
      err = kDosPathNotFound;
      return std::nullopt;
    }
    r.exists = true;
    return r;
  }

 private:
  // The drive's root and the host directories above it, from "/" down,
  // each watched for the next name, so that a root moved away is noticed.
  // st receives the root's lstat; the result says whether it is a
  // directory.
  bool RootChain(const std::string& root, struct stat& st) {
    if (!watching_) return IsDirectory(root);
    if (lstat("/", &st) != 0) keepable_ = false;
    std::string dir = "/";
    for (const std::string& c : SplitComponents(root)) {
      if (!keepable_) break;
      LookInto(dir, st, HostNameToAnsi(c));
      dir = HostJoin(dir, c);
      if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) keepable_ = false;
    }
    return keepable_ ? S_ISDIR(st.st_mode) : IsDirectory(root);
  }

  // dirSt is the directory's own lstat.
  void LookInto(const std::string& dir, const struct stat& dirSt, const std::string& name) {
    if (!keepable_ || !watching_) return;
    if (!NoticesCover(dirSt.st_dev, dir)) {
      keepable_ = false;
      return;
    }
    int w = Watch(dir, WatchKind::Directory);
    if (w == kNoWatch) {
      keepable_ = false;
      return;
    }
    deps_.push_back(PathDependency{w, name});
  }

  bool watching_;
  bool keepable_ = true;
  std::vector<PathDependency> deps_;
};

std::optional<ResolvedPath> Resolve(const std::string& full, const std::string& root,
                                    bool forCreate, int& error, bool fresh, bool asked);

// The cache's key of a path: the same DOS path names another host path
// once the drive is mapped elsewhere. Made in room used again (a lookup
// that finds the path makes no copy); valid until the next call.
const std::string& KeyOf(const std::string& full, const std::string& root) {
  thread_local std::string key;
  key.assign(root);
  key += '\n';
  key += full;
  return key;
}

// A name its directory does not hold, told from the directory's kept
// resolution and listing without a look at the disk: true with the answer
// in out (none and error set, or the entry to be made), false when they
// cannot tell. With read, the directory is resolved and its listing read
// and kept when they are not yet (after a walk found the name missing, so
// that the next look needs neither).
bool AnswerFromListing(const std::string& full, const std::string& root, bool forCreate, int& error,
                       std::optional<ResolvedPath>& out, bool read) {
  const size_t cut = full.find_last_of('\\');
  if (full.size() <= 3 || cut == std::string::npos || cut < 2 || cut + 1 >= full.size())
    return false;
  const std::string name = full.substr(cut + 1);
  if (name.find('/') != std::string::npos) return false;
  const bool inRoot = cut == 2;
  const std::string parent = inRoot ? full.substr(0, 3) : full.substr(0, cut);
  int parentError = 0;
  std::optional<ResolvedPath> dir;
  if (read) {
    dir = Resolve(parent, root, false, parentError, false, /*asked=*/false);
  } else if (const CachedPath* c = FindCachedPath(KeyOf(parent, root), /*countHit=*/false)) {
    dir = ResolvedPath{c->host, c->dos, true, true, c->id, c->link};
  }
  // Notices vouch for a kept resolution of a directory, not for one through
  // a link as its last name.
  if (!dir || !dir->exists || !dir->kept || dir->link) return false;
  ListedName listed = LookUpListed(dir->host, name, read);
  if (!listed.known || listed.host) return false;
  if (!forCreate) {
    error = kDosFileNotFound;
    out.reset();
    return true;
  }
  const std::string made = NewHostName(name);
  ResolvedPath r;
  r.host = HostJoin(dir->host, made);
  r.dos = dir->dos + (inRoot ? "" : "\\") + HostNameToAnsi(made);
  out = std::move(r);
  return true;
}

}  // namespace

std::string HostNameToAnsi(const std::string& utf8) {
  auto ansi = Utf8ToAnsi(utf8);
  return ansi ? *ansi : utf8;
}

std::optional<ResolvedPath> ResolveDosPath(const std::string& full, bool forCreate, int& error,
                                           bool fresh) {
  auto root = full.size() >= 3 ? DriveRootOf(full[0] - 'A') : std::nullopt;
  if (!root) {
    error = kDosInvalidDrive;
    return std::nullopt;
  }
  return ResolveDosPath(full, *root, forCreate, error, fresh);
}

std::optional<ResolvedPath> ResolveDosPath(const std::string& full, const std::string& root,
                                           bool forCreate, int& error, bool fresh) {
  return Resolve(full, root, forCreate, error, fresh, /*asked=*/true);
}

const CachedPath* FindKeptResolution(const std::string& full, const std::string& root) {
  return FindCachedPath(KeyOf(full, root));
}

namespace {

// asked: the caller's own path, not the directory of one (whose lookup is
// not counted as a hit).
std::optional<ResolvedPath> Resolve(const std::string& full, const std::string& root,
                                    bool forCreate, int& error, bool fresh, bool asked) {
  if (!fresh)
    if (const CachedPath* c = FindCachedPath(KeyOf(full, root), asked))
      return ResolvedPath{c->host, c->dos, true, true, c->id, c->link};
  const std::string key = KeyOf(full, root);
  if (fresh) ForgetCachedPath(key);
  // Only what exists is kept. A missing name is told from its directory's
  // listing while notices vouch for it; otherwise it is looked for afresh
  // each time (so that nothing another host made can stay hidden), and
  // without the cost of watches.
  std::optional<ResolvedPath> answer;
  if (!fresh) {
    NoticeBatch batch;
    if (AnswerFromListing(full, root, forCreate, error, answer, /*read=*/false)) return answer;
  }
  Walk look(/*watching=*/false);
  auto r = look.Run(root, full, forCreate, error);
  const bool missing = r ? !r->exists : error == kDosFileNotFound;
  if (missing && look.keepable()) {
    // Whatever the listing tells now agrees with the walk; it is read for
    // the next look.
    int listedError = 0;
    AnswerFromListing(full, root, forCreate, listedError, answer, /*read=*/true);
  }
  if (!r || !r->exists || !look.keepable()) return r;
  // Looked at again, watching. Nothing between the walk's first watch and
  // the store takes in notices, so one about a change made during the walk
  // is still queued; the next poll drops what is stored here.
  Walk walk(/*watching=*/true);
  r = walk.Run(root, full, forCreate, error);
  if (r && r->exists && walk.keepable())
    r->kept = StoreCachedPath(key, CachedPath{r->host, r->dos, r->link}, walk.TakeDependencies());
  return r;
}

}  // namespace

}  // namespace platform::kernel
