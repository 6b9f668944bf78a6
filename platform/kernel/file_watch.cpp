#include "file_watch.h"

#include <sys/stat.h>

#include <algorithm>

#include "fs_notices.h"

namespace platform::kernel {
namespace {

// Never destroyed, as watches may outlive any other table at exit.
std::vector<FileWatch*>& All() {
  static auto* all = new std::vector<FileWatch*>;
  return *all;
}

}  // namespace

FileWatch::FileWatch() {
  static bool listening = [] {
    AddNoticeListener(&FileWatch::OnNotice);
    return true;
  }();
  (void)listening;
  All().push_back(this);
}

FileWatch::~FileWatch() {
  Release();
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void FileWatch::Release() {
  for (auto& [w, name] : watches_) Unwatch(w);
  watches_.clear();
  armed_ = false;
}

void FileWatch::Arm(const std::string& host) {
  Release();
  changed_ = false;
  if (host.empty() || host[0] != '/') return;
  std::string dir = "/";
  struct stat st;
  if (lstat("/", &st) != 0) return;
  size_t at = 1;
  while (at <= host.size()) {
    size_t slash = std::min(host.find('/', at), host.size());
    std::string name = host.substr(at, slash - at);
    at = slash + 1;
    if (name.empty()) continue;
    bool last = at > host.size();
    if (!NoticesCover(st.st_dev, dir)) return;
    int w = Watch(dir, WatchKind::Directory);
    if (w == kNoWatch) return;
    watches_.emplace_back(w, name);
    std::string next = dir == "/" ? "/" + name : dir + "/" + name;
    if (lstat(next.c_str(), &st) != 0) {
      // Missing: its making is what the watch above it tells of.
      armed_ = errno == ENOENT;
      return;
    }
    if (S_ISLNK(st.st_mode)) return;  // where a link leads can change unseen
    if (!last && S_ISDIR(st.st_mode)) {
      dir = next;
      continue;
    }
    if (S_ISREG(st.st_mode)) {
      w = Watch(next, WatchKind::File);
      if (w == kNoWatch) return;
      watches_.emplace_back(w, std::string());
    }
    armed_ = true;  // a file, or something in the way that only a change above removes
    return;
  }
  armed_ = true;  // the host's root itself
}

void FileWatch::OnNotice(int watch, std::string_view name) {
  for (FileWatch* f : All()) {
    if (watch == kNoWatch) {
      f->changed_ = true;
      continue;
    }
    for (const auto& [w, expected] : f->watches_)
      if (w == watch && (expected.empty() || name.empty() || name == expected)) f->changed_ = true;
  }
}

}  // namespace platform::kernel
