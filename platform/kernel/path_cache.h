// Resolved DOS paths, kept while nothing they depend on changes. A
// resolution depends, in each directory it looked into, on the entries of
// the one name it looked up there, in any letter case. It is dropped as soon
// as a notice says that an entry of that name was made, removed, renamed or
// changed in such a directory, or that the directory itself changed or
// went; its own watches go with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::kernel {

struct PathDependency {
  int watch;         // the directory's watch (WatchKind::Directory)
  std::string name;  // the name looked up in it (ANSI, any case)
};

struct CachedPath {
  std::string host;   // the host path
  std::string dos;    // the full DOS path as the disk spells it
  bool link = false;  // the last component is a symbolic link
  // Names this resolution while it is kept (never 0, never used again for
  // another one); set by the cache.
  uint64_t id = 0;
};

// The resolution kept under key, once the notices that have arrived are
// taken in; null when there is none. A hit counts (debug::ResolvedPathHits)
// unless the lookup is the kernel's own.
const CachedPath* FindCachedPath(const std::string& key, bool countHit = true);
// Keeps a resolution and gives its id. The cache takes over the watches of
// the dependencies and gives them back when it drops the resolution.
uint64_t StoreCachedPath(const std::string& key, CachedPath path, std::vector<PathDependency> deps);
void ForgetCachedPath(const std::string& key);

// Descriptors of closed files, kept with the resolution they were opened
// through, so that opening the same file again costs no host open (files.cpp
// keeps those of files opened through their reopen records, which programs
// reopen for every access). Such a descriptor is the file the resolution
// names for exactly as long as the resolution is kept (unless its last
// component is a link, whose target no notice vouches for, so none is kept
// then): a notice that drops
// the resolution (the file renamed, removed, replaced or its attributes
// changed, a directory on the way changed) closes it. Only a few are kept,
// the oldest closed first; while kept, the host sees the file open.
//
// Keeps fd, open for access (0 read, 1 write, 2 both), with the resolution;
// false when it is no longer kept (the caller closes fd itself).
bool ParkDescriptor(uint64_t resolution, int access, int fd);
// A descriptor kept with the resolution for that access, now the caller's;
// -1 when there is none. The resolution must just have been found.
int TakeParkedDescriptor(uint64_t resolution, int access);
// Closes every kept descriptor: the kernel removed or renamed a file
// itself, whose space must not wait for the next look at the notices.
void CloseParkedDescriptors();

}  // namespace platform::kernel
