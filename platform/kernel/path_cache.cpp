#include "path_cache.h"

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

  const CachedPath* Find(const std::string& key) {
    PollNotices();
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    ++hits_;
    return &it->second->path;
  }

  uint64_t hits() const { return hits_; }

  void Store(const std::string& key, CachedPath path, std::vector<PathDependency> deps) {
    Forget(key);
    if (entries_.size() >= kMostPaths) Clear();
    auto e = std::make_unique<Entry>();
    e->key = key;
    e->path = std::move(path);
    e->deps = std::move(deps);
    for (PathDependency& d : e->deps) {
      d.name = Fold(d.name);
      index_[d.watch][d.name].insert(e.get());
    }
    entries_[key] = std::move(e);
  }

  void Forget(const std::string& key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) Drop(it->second.get());
  }

 private:
  using Holders = std::unordered_set<Entry*>;

  static void OnNotice(int watch, std::string_view name) { Get().Notice(watch, name); }

  void Notice(int watch, std::string_view name) {
    if (watch == kNoWatch) {
      Clear();
      return;
    }
    auto w = index_.find(watch);
    if (w == index_.end()) return;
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
    std::string key = e->key;
    entries_.erase(key);
  }

  void Clear() {
    for (auto& [key, e] : entries_)
      for (const PathDependency& d : e->deps) Unwatch(d.watch);
    entries_.clear();
    index_.clear();
  }

  uint64_t hits_ = 0;
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
  // watch -> folded name -> the entries that looked the name up there
  std::unordered_map<int, std::unordered_map<std::string, Holders>> index_;
};

}  // namespace

const CachedPath* FindCachedPath(const std::string& key) { return PathCache::Get().Find(key); }

void StoreCachedPath(const std::string& key, CachedPath path, std::vector<PathDependency> deps) {
  PathCache::Get().Store(key, std::move(path), std::move(deps));
}

void ForgetCachedPath(const std::string& key) { PathCache::Get().Forget(key); }

}  // namespace platform::kernel

uint64_t platform::debug::ResolvedPathHits() { return platform::kernel::PathCache::Get().hits(); }
