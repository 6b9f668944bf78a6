#include "dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>
#include <unordered_map>

#include "cp1252.h"
#include "dos_resolve.h"
#include "fs_notices.h"
#include "platform/kernel_debug.h"

namespace platform::kernel {
namespace {

// More directories than a program keeps looking into; past it the listings
// start afresh. A directory of more entries is read each time instead.
constexpr size_t kMostListings = 64;
constexpr size_t kMostEntries = 65536;

// Names compare as AnsiCompareNoCase compares them.
std::string Fold(std::string_view ansi) {
  std::string out(ansi);
  for (char& c : out) c = char(AnsiToLower(static_cast<unsigned char>(c)));
  return out;
}

struct Listing {
  int watch;
  std::unordered_map<std::string, std::string> names;  // folded ANSI name -> least host name
};

class Listings {
 public:
  Listings() { AddNoticeListener(&Listings::OnNotice); }
  static Listings& Get() {
    static Listings l;
    return l;
  }

  ListedName LookUp(const std::string& dir, const std::string& ansi, bool read) {
    PollNotices();
    auto it = byDir_.find(dir);
    if (it == byDir_.end()) {
      if (!read || !Read(dir)) return ListedName{};
      it = byDir_.find(dir);
    }
    auto n = it->second.names.find(Fold(ansi));
    if (n == it->second.names.end()) return ListedName{true, std::nullopt};
    return ListedName{true, n->second};
  }

  uint64_t scans() const { return scans_; }

 private:
  static void OnNotice(int watch, std::string_view) { Get().Notice(watch); }

  void Notice(int watch) {
    if (watch == kNoWatch) {
      Clear();
      return;
    }
    auto w = dirOfWatch_.find(watch);
    if (w == dirOfWatch_.end()) return;
    Drop(w->second);
  }

  // Watches dir, then reads it: a change after the watch waits in the
  // queue for the next poll, which drops what is read here.
  bool Read(const std::string& dir) {
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !NoticesCover(st.st_dev, dir))
      return false;
    const int watch = Watch(dir, WatchKind::Directory);
    if (watch == kNoWatch) return false;
    if (dirOfWatch_.count(watch)) {  // the same directory by another spelling
      Unwatch(watch);
      return false;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) {
      Unwatch(watch);
      return false;
    }
    ++scans_;
    Listing listing{watch, {}};
    bool small = true;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (listing.names.size() >= kMostEntries) {
        small = false;
        break;
      }
      auto [at, made] = listing.names.try_emplace(Fold(HostNameToAnsi(name)), name);
      if (!made && name < at->second) at->second = name;
    }
    closedir(d);
    if (!small) {
      Unwatch(watch);
      return false;
    }
    if (byDir_.size() >= kMostListings) Clear();
    dirOfWatch_[watch] = dir;
    byDir_[dir] = std::move(listing);
    return true;
  }

  void Drop(const std::string& dir) {
    auto it = byDir_.find(dir);
    if (it == byDir_.end()) return;
    const int watch = it->second.watch;
    dirOfWatch_.erase(watch);
    byDir_.erase(it);
    Unwatch(watch);
  }

  void Clear() {
    for (auto& [dir, listing] : byDir_) Unwatch(listing.watch);
    byDir_.clear();
    dirOfWatch_.clear();
  }

  std::unordered_map<std::string, Listing> byDir_;
  std::unordered_map<int, std::string> dirOfWatch_;
  uint64_t scans_ = 0;
};

}  // namespace

ListedName LookUpListed(const std::string& dir, const std::string& ansi, bool read) {
  return Listings::Get().LookUp(dir, ansi, read);
}

}  // namespace platform::kernel

uint64_t platform::debug::DirectoryListingReads() {
  return platform::kernel::Listings::Get().scans();
}
