/*
 * Turns the WIN.INI [drives] section into a table of host roots and caches it until
 * WinIniGeneration reports another value. AllDriveRoots does that check and has Build make the new
 * table, and DriveRootOf reads one slot of it. Mapped roots pass through NormalizeHostPath, so
 * none but "/" ends in a slash, which prefix comparisons elsewhere depend on.
 */
#include "drives.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

#include "cp1252.h"
#include "profile.h"

namespace platform::kernel {
namespace {

struct DriveMap {
  // A starting value meant to differ from the real generation, so that the first call builds the
  // table.
  uint64_t generation = UINT64_MAX;
  DriveRoots roots;
};

DriveMap Build() {
  DriveMap map;
  // Set before the keys are read, so an entry for C: replaces it.
  map.roots[2] = "/";
  for (const std::string& key : WinIniKeys("drives")) {
    if (key.size() != 1 && !(key.size() == 2 && key[1] == ':')) continue;
    unsigned char letter = AnsiToUpper(static_cast<unsigned char>(key[0]));
    if (letter < 'A' || letter > 'Z') continue;
    auto value = WinIniValue("drives", key);
    if (!value || value->empty()) continue;
    std::string host = AnsiToUtf8(*value);
    if (host[0] == '~') {
      const char* home = std::getenv("HOME");
      host = std::string(home ? home : "") + host.substr(1);
    }
    if (host.empty() || host[0] != '/') continue;  // a root must be absolute
    map.roots[letter - 'A'] = NormalizeHostPath(host);
  }
  return map;
}

}  // namespace

const DriveRoots& AllDriveRoots() {
  static DriveMap map;
  uint64_t gen = WinIniGeneration();
  if (gen != map.generation) {
    // Overwrites the table in place: a reference from an earlier call then shows the new roots.
    map = Build();
    map.generation = gen;
  }
  return map.roots;
}

std::optional<std::string> DriveRootOf(int index) {
  if (index < 0 || index >= 26) return std::nullopt;
  return AllDriveRoots()[size_t(index)];
}

// Works on text and does not follow links; ".." at the top is dropped.
std::string NormalizeHostPath(std::string_view path) {
  std::string full;
  if (path.empty() || path[0] != '/') {
    std::vector<char> buf(PATH_MAX + 1);
    if (getcwd(buf.data(), buf.size())) full = buf.data();
    full += '/';
  }
  full += path;
  std::vector<std::string_view> parts;
  // The parts are views into full, which must stay unchanged until they are joined.
  std::string_view rest(full);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view p : parts) {
    out += '/';
    out += p;
  }
  return out.empty() ? "/" : out;
}

}  // namespace platform::kernel
