// Full DOS paths resolved against the host file system: each component
// found in its directory whatever its case. The resolutions of existing
// paths are kept (path_cache.h) as long as notices can vouch for every
// directory looked into; otherwise every call looks at the disk again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel {

struct CachedPath;

struct ResolvedPath {
  std::string host;  // the host path; for a name still to be made, the one it gets
  std::string dos;   // the full DOS path as the disk spells it (a new name as it will be made)
  bool exists = false;
  // Taken from the cache: a caller whose use of the host path finds it gone
  // (a change no notice told of) resolves again with fresh set.
  bool cached = false;
  // The id of the kept resolution that vouches for host (path_cache.h); 0
  // when the path is not kept.
  uint64_t kept = 0;
  // The last component is a symbolic link: notices vouch for the link, not
  // for the file it leads to.
  bool link = false;
};

// fullDos as DosFullPath gives it ("C:\A\B"). Without forCreate a missing
// last component fails with kDosFileNotFound; with it the result names the
// entry to be made. Errors as for DosToHost. fresh looks at the disk even
// when the path is cached.
std::optional<ResolvedPath> ResolveDosPath(const std::string& fullDos, bool forCreate, int& error,
                                           bool fresh = false);
// The same with the drive's host root as FullDosPathAndRoot gave it, so
// that the drive map is looked at once.
std::optional<ResolvedPath> ResolveDosPath(const std::string& fullDos, const std::string& root,
                                           bool forCreate, int& error, bool fresh = false);

// DosFullPath, with the host root of the path's drive in *root (when root
// is given). In dospath.cpp.
std::optional<std::string> FullDosPathAndRoot(std::string_view dosPath, std::string* root);
// The same into full, whose room is used again (false: no such path).
bool FullDosPathAndRoot(std::string_view dosPath, std::string& full, std::string* root);

// The kept resolution of an existing path, as ResolveDosPath would take it
// from the cache (and counted as such a hit); null when none is kept. It
// stands until notices are next taken in.
const CachedPath* FindKeptResolution(const std::string& fullDos, const std::string& root);

// The ANSI name of a host entry; a name the code page cannot show keeps its
// bytes, so that it still resolves to itself.
std::string HostNameToAnsi(const std::string& utf8);

}  // namespace platform::kernel
