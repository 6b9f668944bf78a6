// Notices of changes in the host file system, so that what the kernel
// derives from directories and files (resolved DOS paths, WIN.INI) can be
// kept until one of them changes, instead of being looked at again on every
// call. Built on inotify: a change made by any process, this one included,
// is queued by the host before the call that made it returns, so a poll
// after it always sees it. Where no notices can be had (no inotify, the
// host's limit of watches reached), a watch fails and the caller must look
// again each time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::kernel {

// What a watch reports. A directory: entries made, removed or renamed in
// it, attributes of it or its entries changed, the directory itself removed
// or moved. A file: written, attributes changed, removed or moved.
enum class WatchKind { Directory, File };

constexpr int kNoWatch = -1;

// Watches the host directory or file (a symbolic link is followed). The
// watch number, or kNoWatch when it cannot be watched (missing, not of
// the kind, no notices available). Every watch given out is given back
// with Unwatch; the same thing watched twice gives the same number.
int Watch(const std::string& host, WatchKind kind);
void Unwatch(int watch);

// Told of each notice: the watch and the name of the entry concerned (empty
// when it concerns the watched directory or file itself). kNoWatch means
// that notices were lost (the host's queue overflowed, or this process was
// forked from the one that watched): anything may have changed, and the
// listener drops all it derived. After a fork the watch numbers given out
// before are void; giving them back does nothing.
using NoticeListener = void (*)(int watch, std::string_view name);
void AddNoticeListener(NoticeListener listener);

// Reads what has arrived and tells the listeners. Costs one system call
// when nothing has. Whatever is derived from the disk after a watch is
// taken stays right: a change made after the watch waits in the queue for
// the next poll, which tells of it.
void PollNotices();
// Within a batch only the first poll reads the queue: for a call that looks
// several things up at once (the drive map, then a path) and changes
// nothing on disk between its lookups. A change made by another process
// meanwhile is as if made just after the call. Batches nest.
class NoticeBatch {
 public:
  NoticeBatch();
  ~NoticeBatch();
  NoticeBatch(const NoticeBatch&) = delete;
  NoticeBatch& operator=(const NoticeBatch&) = delete;
};

// Whether notices tell of every change on the file system of dir (dev is
// its st_dev): not so on network shares and user-space file systems, which
// others change where no notice reaches this host.
bool NoticesCover(dev_t dev, const std::string& dir);

}  // namespace platform::kernel
