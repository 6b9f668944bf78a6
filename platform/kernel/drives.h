// The drive letters and the host directories they stand for.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel {

// The host root of drive index (0 = A:), from WIN.INI's [drives] section;
// drive C: is "/" unless mapped there. Null when the letter is unmapped.
std::optional<std::string> DriveRootOf(int index);
// All 26 at once (WIN.INI looked at once).
using DriveRoots = std::array<std::optional<std::string>, 26>;
const DriveRoots& AllDriveRoots();

// A host path made absolute (against the process's directory) with "." and
// ".." applied and repeated or trailing slashes removed.
std::string NormalizeHostPath(std::string_view path);

}  // namespace platform::kernel
