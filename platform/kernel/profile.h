// The kernel's own access to the profiles (WIN.INI and private files).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel {

// The host path of WIN.INI: $LIMNAR_WININI, else
// $XDG_CONFIG_HOME/limnar/WIN.INI, else ~/.config/limnar/WIN.INI.
std::string WinIniPath();

std::optional<std::string> WinIniValue(std::string_view section, std::string_view key);
std::vector<std::string> WinIniKeys(std::string_view section);
// Grows each time WIN.INI is read anew, so that what is derived from it
// (the drive map) knows when to derive again.
uint64_t WinIniGeneration();

// The text of the default WIN.INI written on the first run.
std::string DefaultWinIni();

}  // namespace platform::kernel
