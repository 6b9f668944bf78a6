// Listings of host directories, kept while notices vouch for them, so that
// a name a directory does not hold is told without reading the directory
// again. A listing is dropped at any notice of its directory: an entry made,
// removed, renamed or changed in it, or the directory itself changed or
// gone.
#pragma once

#include <optional>
#include <string>

namespace platform::kernel {

struct ListedName {
  bool known = false;               // false: the directory's listing cannot be kept
  std::optional<std::string> host;  // the entry's host name, when dir holds the name
};

// The entry of the host directory dir whose ANSI name is ansi in any case
// (of several, the same one as a scan gives: the least), from the kept
// listing. With read, a listing not kept yet is read and kept first when
// notices can vouch for it (the directory can be watched, on a file system
// they cover).
ListedName LookUpListed(const std::string& dir, const std::string& ansi, bool read);

}  // namespace platform::kernel
