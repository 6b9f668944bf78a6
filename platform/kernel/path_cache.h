// Resolved DOS paths, kept while nothing they depend on changes. A
// resolution depends, in each directory it looked into, on the entries of
// the one name it looked up there, in any letter case. It is dropped as soon
// as a notice says that an entry of that name was made, removed, renamed or
// changed in such a directory, or that the directory itself changed or
// went; its own watches go with it.
#pragma once

#include <string>
#include <vector>

namespace platform::kernel {

struct PathDependency {
  int watch;         // the directory's watch (WatchKind::Directory)
  std::string name;  // the name looked up in it (ANSI, any case)
};

struct CachedPath {
  std::string host;  // the host path
  std::string dos;   // the full DOS path as the disk spells it
};

// The resolution kept under key, once the notices that have arrived are
// taken in; null when there is none.
const CachedPath* FindCachedPath(const std::string& key);
// Keeps a resolution. The cache takes over the watches of the dependencies
// and gives them back when it drops the resolution.
void StoreCachedPath(const std::string& key, CachedPath path, std::vector<PathDependency> deps);
void ForgetCachedPath(const std::string& key);

}  // namespace platform::kernel
