#include "path_cache.h"

#include <unistd.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "cp1252.h"
#include "fs_notices.h"
#include "platform/kernel_debug.h"

namespace platform::kernel {
namespace {

// More paths than a program keeps using; past it the cache starts afresh.
constexpr size_t kMostPaths = 1024;
// Closed files whose descriptors are kept: enough for the few files a
// program reopens over and over (KLVLIB's swap files, at most four), few
// enough that the descriptors of a process stay nearly all its own.
constexpr size_t kMostParked = 8;

// Names compare as AnsiCompareNoCase compares them.
std::string Fold(std::string_view ansi) {
  std::string out(ansi);
  for (char& c : out) c = char(AnsiToLower(static_cast<unsigned char>(c)));
  return out;
}

struct Entry {
  std::string key;
  CachedPath path;
  std::vector<PathDependency> deps;  // names folded
};

class PathCache {
 public:
  PathCache() { AddNoticeListener(&PathCache::OnNotice); }

  static PathCache& Get() {
    static PathCache cache;
    return cache;
  }

  const CachedPath* Find(const std::string& key, bool countHit) {
    PollNotices();
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    if (countHit) ++hits_;
    return &it->second->path;
  }

  uint64_t hits() const { return hits_; }

  uint64_t Store(const std::string& key, CachedPath path, std::vector<PathDependency> deps) {
    // Releases an older entry's watches and index records before it is replaced. Done ahead of the
    // size check, it also lets a full cache of 1024 replace one entry without being emptied.
    Forget(key);
    if (entries_.size() >= kMostPaths) Clear();
    auto e = std::make_unique<Entry>();
    e->key = key;
    e->path = std::move(path);
    // Counting up before use makes the first id 1, so 0 is not handed out.
    e->path.id = ++lastId_;
    ids_.insert(e->path.id);
    e->deps = std::move(deps);
    for (PathDependency& d : e->deps) {
      // The folded name is written back into the entry because Drop looks the index up by it.
      d.name = Fold(d.name);
      index_[d.watch][d.name].insert(e.get());
    }
    const uint64_t id = lastId_;
    entries_[key] = std::move(e);
    return id;
  }

  void Forget(const std::string& key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) Drop(it->second.get());
  }

  // Holds at most one descriptor per resolution and access. On false the cache has not taken fd,
  // and it stays with the caller.
  bool Park(uint64_t id, int access, int fd) {
    if (!ids_.count(id)) return false;
    for (const Parked& p : parked_)
      if (p.resolution == id && p.access == access) return false;
    if (parked_.size() >= kMostParked) {
      close(parked_.front().fd);
      parked_.erase(parked_.begin());
    }
    parked_.push_back(Parked{id, access, fd});
    return true;
  }

  int Take(uint64_t id, int access) {
    for (auto it = parked_.begin(); it != parked_.end(); ++it)
      if (it->resolution == id && it->access == access) {
        const int fd = it->fd;
        // Leaving the list passes ownership on: the cache will no longer close this descriptor.
        parked_.erase(it);
        return fd;
      }
    return -1;
  }

  void CloseParked() {
    for (const Parked& p : parked_) close(p.fd);
    parked_.clear();
  }

 private:
  using Holders = std::unordered_set<Entry*>;

  static void OnNotice(int watch, std::string_view name) { Get().Notice(watch, name); }

  void Notice(int watch, std::string_view name) {
    // Without a particular watch the notice could concern anything, so the whole cache goes. An
    // empty name concerns the directory itself and takes every entry that looked into it.
    if (watch == kNoWatch) {
      Clear();
      return;
    }
    auto w = index_.find(watch);
    if (w == index_.end()) return;
    // The entries are collected in a set of their own because Drop erases from the index sets,
    // which would invalidate a loop over them.
    Holders doomed;
    if (name.empty()) {
      for (auto& [n, holders] : w->second) doomed.insert(holders.begin(), holders.end());
    } else {
      // Host names arrive in UTF-8; a name the code page cannot show keeps
      // its bytes, as resolution keeps them.
      auto ansi = Utf8ToAnsi(name);
      auto n = w->second.find(Fold(ansi ? std::string_view(*ansi) : name));
      if (n == w->second.end()) return;
      doomed = n->second;
    }
    for (Entry* e : doomed) Drop(e);
  }

  void Drop(Entry* e) {
    // The lookups may come up empty when an entry lists the same watch and name twice, since the
    // first round already removed the record. Unwatch still runs once per dependency, matching the
    // watches taken over.
    for (const PathDependency& d : e->deps) {
      auto w = index_.find(d.watch);
      if (w != index_.end()) {
        auto n = w->second.find(d.name);
        if (n != w->second.end()) {
          n->second.erase(e);
          if (n->second.empty()) w->second.erase(n);
        }
        if (w->second.empty()) index_.erase(w);
      }
      Unwatch(d.watch);
    }
    const uint64_t id = e->path.id;
    ids_.erase(id);
    for (size_t i = 0; i < parked_.size();)
      if (parked_[i].resolution == id) {
        close(parked_[i].fd);
        parked_.erase(parked_.begin() + ptrdiff_t(i));
      } else {
        ++i;
      }
    // A copy is needed: the erase destroys the entry, and its own key with it.
    std::string key = e->key;
    entries_.erase(key);
  }

  // Gives back the watches first, while the entries still list them. lastId_ is not reset, so an
  // id from before the clearing cannot match a later resolution.
  void Clear() {
    for (auto& [key, e] : entries_)
      for (const PathDependency& d : e->deps) Unwatch(d.watch);
    entries_.clear();
    index_.clear();
    ids_.clear();
    CloseParked();
  }

  struct Parked {
    uint64_t resolution;
    int access;
    int fd;
  };

  uint64_t hits_ = 0;
  uint64_t lastId_ = 0;
  std::unordered_set<uint64_t> ids_;  // of the resolutions kept
  std::vector<Parked> parked_;        // the oldest first
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
  // watch -> folded name -> the entries that looked the name up there
  std::unordered_map<int, std::unordered_map<std::string, Holders>> index_;
};

}  // namespace

const CachedPath* FindCachedPath(const std::string& key, bool countHit) {
  return PathCache::Get().Find(key, countHit);
}

uint64_t StoreCachedPath(const std::string& key, CachedPath path,
                         std::vector<PathDependency> deps) {
  return PathCache::Get().Store(key, std::move(path), std::move(deps));
}

void ForgetCachedPath(const std::string& key) { PathCache::Get().Forget(key); }

bool ParkDescriptor(uint64_t resolution, int access, int fd) {
  return PathCache::Get().Park(resolution, access, fd);
}

int TakeParkedDescriptor(uint64_t resolution, int access) {
  return PathCache::Get().Take(resolution, access);
}

void CloseParkedDescriptors() { PathCache::Get().CloseParked(); }

}  // namespace platform::kernel

uint64_t platform::debug::ResolvedPathHits() { return platform::kernel::PathCache::Get().hits(); }
