// Pieces of paths that the DOS path functions, the resolver and the file
// functions share: the names of a DOS or host path, and host paths joined,
// cut and looked at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel {

// "\" or "/": DOS paths take either.
bool IsSeparator(char c);
// The names between separators, empty ones left out.
std::vector<std::string> SplitComponents(std::string_view path);

// dir + "/" + name, without doubling the root's slash.
std::string HostJoin(const std::string& dir, const std::string& name);
// The directory of a host path ("/" for an entry of the root).
std::string ParentOf(const std::string& host);
bool IsDirectory(const std::string& host);
// The entry is there (a link counts, whatever it points at).
bool Exists(const std::string& host);

}  // namespace platform::kernel
