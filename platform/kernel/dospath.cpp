// DOS paths: full forms, their host paths (dos_resolve.cpp) and the way
// back from host paths, listing.
#include "platform/dospath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "cp1252.h"
#include "dos_resolve.h"
#include "drives.h"
#include "fs_notices.h"
#include "path_parts.h"
#include "task_state.h"

namespace platform {
namespace {

using kernel::HostJoin;
using kernel::IsDirectory;
using kernel::IsSeparator;
using kernel::SplitComponents;

std::string AnsiName(const std::string& utf8) { return kernel::HostNameToAnsi(utf8); }

// DosToHost, DosToHostForCreate and DosDiskPath all come through here; they differ in the
// forCreate flag and in which half of the result they hand back.
std::optional<kernel::ResolvedPath> Resolve(std::string_view dosPath, bool forCreate,
                                            int* dosError) {
  // Callers may pass a null dosError, so the code then goes into a local that is dropped.
  int ignored;
  int& err = dosError ? *dosError : ignored;
  kernel::NoticeBatch batch;  // the drive map and the path: one look at the notices
  std::string root;
  auto full = kernel::FullDosPathAndRoot(dosPath, &root);
  // An empty path, a non-letter before the colon and an unmapped drive all end here with the same
  // error code.
  if (!full) {
    err = kDosInvalidDrive;
    return std::nullopt;
  }
  return kernel::ResolveDosPath(*full, root, forCreate, err);
}

// Already the full form: an upper-case drive letter, ":" and names
// separated by single backslashes, none of them "." or "..".
bool IsFullForm(std::string_view p) {
  if (p.size() < 3 || p[0] < 'A' || p[0] > 'Z' || p[1] != ':' || p[2] != '\\') return false;
  if (p.size() == 3) return true;
  if (p.back() == '\\' || p.find('/') != std::string_view::npos) return false;
  for (size_t start = 3; start < p.size();) {
    size_t end = p.find('\\', start);
    if (end == std::string_view::npos) end = p.size();
    std::string_view name = p.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool kernel::FullDosPathAndRoot(std::string_view p, std::string& out, std::string* root) {
  if (p.empty()) return false;
  const kernel::DosCurrent& cur = kernel::CurrentState().current;
  int drive = cur.drive - 1;
  if (p.size() >= 2 && p[1] == ':') {
    unsigned char letter = kernel::AnsiToUpper(static_cast<unsigned char>(p[0]));
    if (letter < 'A' || letter > 'Z') return false;
    drive = letter - 'A';
  }
  const auto& driveRoot = kernel::AllDriveRoots()[size_t(drive)];
  if (!driveRoot) return false;
  if (root) *root = *driveRoot;
  if (IsFullForm(p)) {
    out.assign(p);
    return true;
  }
  if (p.size() >= 2 && p[1] == ':') p.remove_prefix(2);
  std::vector<std::string> parts;
  if (p.empty() || !IsSeparator(p[0])) parts = SplitComponents(cur.directories[size_t(drive)]);
  for (std::string& c : SplitComponents(p)) {
    if (c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the drive's root
      continue;
    }
    parts.push_back(std::move(c));
  }
  out.assign(1, char('A' + drive));
  out += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return true;
}

std::optional<std::string> kernel::FullDosPathAndRoot(std::string_view p, std::string* root) {
  std::string out;
  if (!FullDosPathAndRoot(p, out, root)) return std::nullopt;
  return out;
}

std::optional<std::string> DosFullPath(std::string_view p) {
  return kernel::FullDosPathAndRoot(p, nullptr);
}

std::optional<std::string> DosToHost(std::string_view dosPath, int* dosError) {
  auto r = Resolve(dosPath, false, dosError);
  return r ? std::optional<std::string>(std::move(r->host)) : std::nullopt;
}

std::optional<std::string> DosToHostForCreate(std::string_view dosPath, int* dosError) {
  auto r = Resolve(dosPath, true, dosError);
  return r ? std::optional<std::string>(std::move(r->host)) : std::nullopt;
}

// Gives the DOS form from the resolution, not the host path. DosChDir stores it, less its first
// three characters, as the drive's current directory.
std::optional<std::string> DosDiskPath(std::string_view dosPath, int* dosError) {
  auto r = Resolve(dosPath, false, dosError);
  return r ? std::optional<std::string>(std::move(r->dos)) : std::nullopt;
}

// Several roots can hold the same path; the longest one wins. With C: at "/" and D: at "/srv/dos",
// "/srv/dos/x" becomes "D:\x" and not "C:\srv\dos\x".
std::optional<std::string> HostToDos(std::string_view hostPath) {
  std::string host = kernel::NormalizeHostPath(hostPath);
  int best = -1;
  size_t bestLength = 0;
  const kernel::DriveRoots& roots = kernel::AllDriveRoots();
  for (int d = 0; d < 26; ++d) {
    const auto& root = roots[size_t(d)];
    if (!root) continue;
    // The slash test after the prefix keeps "/srv/dosbox" from being taken for something under
    // "/srv/dos".
    bool holds = *root == "/" || host == *root ||
                 (host.compare(0, root->size(), *root) == 0 && host[root->size()] == '/');
    // The comparison is strict, so of two letters with the same root the earlier one is used.
    if (holds && (best < 0 || root->size() > bestLength)) {
      best = d;
      bestLength = root->size();
    }
  }
  if (best < 0) return std::nullopt;
  std::string out;
  out += char('A' + best);
  out += ":\\";
  // The remainder is empty or starts with a slash, also for the root "/", whose single slash is
  // left in place.
  std::string_view rest = std::string_view(host).substr(bestLength == 1 ? 0 : bestLength);
  bool first = true;
  for (const std::string& part : SplitComponents(rest)) {
    if (!first) out += '\\';
    out += AnsiName(part);
    first = false;
  }
  return out;
}

// Splits the text without resolving it. "C:\A\B.TXT" gives "C:\A" and "B.TXT", "C:\B.TXT" gives
// "C:\" and "B.TXT", and "C:B.TXT" gives "C:" and "B.TXT".
DosPathParts DosSplitPath(std::string_view full) {
  DosPathParts parts;
  if (full.size() >= 2 && full[1] == ':')
    parts.drive = char(kernel::AnsiToUpper(static_cast<unsigned char>(full[0])));
  size_t slash = full.find_last_of("\\/");
  size_t colon = full.size() >= 2 && full[1] == ':' ? 2 : 0;
  if (slash == std::string_view::npos) {
    parts.directory = std::string(full.substr(0, colon));
    parts.name = std::string(full.substr(colon));
    return parts;
  }
  // The separator after the drive (or at the start) belongs to the root.
  size_t keep = slash == colon ? slash + 1 : slash;
  parts.directory = std::string(full.substr(0, keep));
  parts.name = std::string(full.substr(slash + 1));
  return parts;
}

std::string DosJoinPath(std::string_view directory, std::string_view name) {
  std::string out(directory);
  // A bare "C:" gets no backslash, since "C:X" is relative to the drive's current directory while
  // "C:\X" starts at its root.
  if (!out.empty() && !IsSeparator(out.back()) && !(out.size() == 2 && out[1] == ':')) out += '\\';
  out += name;
  return out;
}

namespace {

bool Glob(std::string_view p, std::string_view n) {
  // Iterative match with backtracking to the last '*'.
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() &&
        (p[pi] == '?' || kernel::AnsiToLower(static_cast<unsigned char>(p[pi])) ==
                             kernel::AnsiToLower(static_cast<unsigned char>(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

// An empty pattern matches nothing. The dot rules come on top of Glob, which treats a dot like any
// other character.
bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  bool hasDot = name.find('.') != std::string_view::npos;
  if (pattern.back() == '.') {
    // "*." names the files without an extension.
    return !hasDot && Glob(pattern.substr(0, pattern.size() - 1), name);
  }
  if (Glob(pattern, name)) return true;
  // As on DOS, "NAME.*" takes "NAME" without an extension too ("*.*" all).
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && !hasDot)
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

bool DosListDirectory(std::string_view dosDirectory, std::string_view pattern,
                      std::vector<DosDirEntry>& entries) {
  // Cleared before anything can fail, so a false return leaves no entries from an earlier listing.
  entries.clear();
  auto full = DosFullPath(dosDirectory);
  auto host = DosToHost(dosDirectory);
  if (!full || !host || !IsDirectory(*host)) return false;
  DIR* d = opendir(host->c_str());
  if (!d) return false;
  // A drive's root has no parent on DOS, so ".." is left out there even though the host directory
  // has one.
  bool atRoot = full->size() == 3;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || (name == ".." && atRoot)) continue;
    // Host names starting with a dot are not listed, apart from "..", which still has to match the
    // pattern.
    if (name != ".." && name[0] == '.') continue;
    DosDirEntry entry;
    entry.name = AnsiName(name);
    if (!DosWildcardMatch(pattern, entry.name)) continue;
    struct stat st;
    // Follows links, so a link to a directory is listed as a directory. If it fails, as for a link
    // that leads nowhere, the entry stays with its default fields.
    if (stat(HostJoin(*host, name).c_str(), &st) == 0) {
      entry.isDirectory = S_ISDIR(st.st_mode);
      entry.size = entry.isDirectory ? 0 : uint64_t(st.st_size);
    }
    entries.push_back(std::move(entry));
  }
  closedir(d);
  // Puts ".." first, then sorts without regard to case. Names differing in case alone are ordered
  // by their bytes, so the result does not depend on the order readdir gives.
  std::sort(entries.begin(), entries.end(), [](const DosDirEntry& a, const DosDirEntry& b) {
    if (a.name == "..") return b.name != "..";
    if (b.name == "..") return false;
    int c = kernel::AnsiCompareNoCase(a.name, b.name);
    return c ? c < 0 : a.name < b.name;
  });
  return true;
}

// Leaves out letters whose root is mapped but is not a directory at the moment; DosDriveRoot makes
// no such check.
std::vector<char> DosDrives() {
  std::vector<char> out;
  const kernel::DriveRoots& roots = kernel::AllDriveRoots();
  for (int d = 0; d < 26; ++d)
    if (roots[size_t(d)] && IsDirectory(*roots[size_t(d)])) out.push_back(char('A' + d));
  return out;
}

std::optional<std::string> DosDriveRoot(char letter) {
  unsigned char l = kernel::AnsiToUpper(static_cast<unsigned char>(letter));
  if (l < 'A' || l > 'Z') return std::nullopt;
  return kernel::DriveRootOf(l - 'A');
}

}  // namespace platform
