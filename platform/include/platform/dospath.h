// DOS paths for the rest of the platform (directory list boxes, printer
// drivers, file dialogs). Programs see DOS paths: a drive letter, a colon,
// backslashes ("C:\home\ann\CAT.LMR"); forward slashes are accepted too.
// Drive C: is the host's root unless WIN.INI's [drives] section maps it (or
// other letters) elsewhere ("D=/mnt/x"). Names are case-insensitive: each
// component is resolved against the host file system whatever its case, and
// a new name that is all upper case is created in lower case. DOS strings
// are ANSI (Windows-1252); host names are UTF-8. ".." never leaves a drive's
// root.
//
// Resolutions of existing paths are kept while the host's change notices
// vouch for every directory looked into, so a repeated lookup costs no look
// at the disk; any change there, by this process or another, is seen at
// the next call. Paths through symbolic links, on network or user-space
// file systems, and names that do not exist are looked up afresh each
// time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DOS error codes that path operations give.
constexpr int kDosFileNotFound = 2;
constexpr int kDosPathNotFound = 3;
constexpr int kDosAccessDenied = 5;
constexpr int kDosInvalidDrive = 15;

// The full DOS form of a path: drive letter (upper case), colon, backslash,
// components separated by single backslashes, "." and ".." applied, relative
// paths taken against the current drive and directory of the calling task.
// Null for an empty path or an invalid drive. The disk is not looked at.
std::optional<std::string> DosFullPath(std::string_view dosPath);

// The host path of an existing file or directory. On failure *dosError (if
// given) receives kDosFileNotFound (last component missing),
// kDosPathNotFound (a directory missing) or kDosInvalidDrive.
std::optional<std::string> DosToHost(std::string_view dosPath, int* dosError = nullptr);
// The host path for a file or directory that may be created: the directory
// must exist (else kDosPathNotFound); an existing entry of the name in any
// case is taken as it is, a new all-upper-case name becomes lower case.
std::optional<std::string> DosToHostForCreate(std::string_view dosPath, int* dosError = nullptr);
// The full DOS path of an existing file or directory, on the drive it was
// named by, with every name spelt as on the disk ("c:\PICS\cat.LMR" gives
// "C:\pics\cat.lmr" when so stored). Errors as for DosToHost.
std::optional<std::string> DosDiskPath(std::string_view dosPath, int* dosError = nullptr);
// The DOS path of a host path (absolute or relative to the process), through
// the drive whose root holds it most closely. Null when no drive does.
std::optional<std::string> HostToDos(std::string_view hostPath);

// A full DOS path taken apart: "C:\PICS\CAT.LMR" gives drive 'C', directory
// "C:\PICS" and name "CAT.LMR"; "C:\" gives directory "C:\" and no name.
struct DosPathParts {
  char drive = 0;
  std::string directory;
  std::string name;
};
DosPathParts DosSplitPath(std::string_view fullDosPath);
// Joins a directory and a name with exactly one backslash.
std::string DosJoinPath(std::string_view directory, std::string_view name);

// DOS wildcards, case-insensitive: '*' any run of characters, '?' one
// character; "*.*" matches every name, a pattern ending in "." only names
// without an extension.
bool DosWildcardMatch(std::string_view pattern, std::string_view name);

struct DosDirEntry {
  std::string name;  // ANSI
  uint64_t size = 0;
  bool isDirectory = false;
};
// The entries of a directory whose names match the pattern, sorted by name
// without regard to case. ".." is listed (as a directory) below a drive's
// root when it matches; "." and hidden host entries (names starting with
// ".") are not. False when the directory does not exist.
bool DosListDirectory(std::string_view dosDirectory, std::string_view pattern,
                      std::vector<DosDirEntry>& entries);

// The drive letters that are mapped to an existing host directory, in order.
std::vector<char> DosDrives();
// The host directory of a drive letter ('C' or 'c'); null when unmapped.
std::optional<std::string> DosDriveRoot(char letter);

}  // namespace platform
