/*
 * Cuts path text into names at either separator, joins and cuts host paths at "/", and asks the
 * file system about a host path, keeping no state between calls.
 */
#include "path_parts.h"

#include <sys/stat.h>

namespace platform::kernel {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    size_t j = i;
    while (j < path.size() && !IsSeparator(path[j])) ++j;
    // A trailing separator leaves j equal to i, so "\a//b/" gives just "a" and "b".
    if (j > i) parts.emplace_back(path.substr(i, j - i));
    i = j;
  }
  return parts;
}

std::string HostJoin(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string ParentOf(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  // stat follows links, so a link to a directory counts.
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& host) {
  struct stat st;
  return lstat(host.c_str(), &st) == 0;
}

}  // namespace platform::kernel
