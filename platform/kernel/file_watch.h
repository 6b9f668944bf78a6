// One host file watched along its whole path: the file itself (written,
// attributes changed) and every directory above it for the next name (the
// file or a directory on the way made, removed, renamed or replaced). While
// the watch is quiet, what was read from the file still holds and the file
// need not be looked at again.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::kernel {

class FileWatch {
 public:
  FileWatch();
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Watches the path as it stands now, in place of what was watched
  // before. Arm before reading the file, so that a change made after the
  // read is noticed. Fails (armed() false) where notices cannot vouch for
  // the path: a relative path, a symbolic link on the way, a file system
  // that others change unseen, no notices to be had.
  void Arm(const std::string& host);
  bool armed() const { return armed_; }
  // Armed, and no notice about the path since (notices taken in by
  // PollNotices).
  bool Quiet() const { return armed_ && !changed_; }

 private:
  static void OnNotice(int watch, std::string_view name);
  void Release();

  std::vector<std::pair<int, std::string>> watches_;  // (watch, name; empty for the file)
  bool armed_ = false;
  bool changed_ = false;
};

}  // namespace platform::kernel
