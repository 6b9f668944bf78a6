// The kernel's own access to the profiles (WIN.INI and private files).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel {

// The host path of WIN.INI: $LIMNAR_WININI, else
// $XDG_CONFIG_HOME/limnar/WIN.INI, else ~/.config/limnar/WIN.INI. Derived
// again only when the environment has changed since.
const std::string& WinIniPath();

std::optional<std::string> WinIniValue(std::string_view section, std::string_view key);
std::vector<std::string> WinIniKeys(std::string_view section);
// Grows each time WIN.INI is read anew, so that what is derived from it
// (the drive map) knows when to derive again.
uint64_t WinIniGeneration();
// Changes of WIN.INI made on disk by others (another process, an editor),
// as this process found them. With look, reads WIN.INI again first when
// the file notices say it may have changed (cheap when nothing has).
uint64_t WinIniOutsideChanges(bool look = true);
// Whether WIN.INI may have changed on disk since it was last read: one
// look at the file notices, without reading it.
bool WinIniMayHaveChanged();

// The text of the default WIN.INI written on the first run.
std::string DefaultWinIni();

}  // namespace platform::kernel
