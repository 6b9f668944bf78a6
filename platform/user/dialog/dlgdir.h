// Directory lists: the entries of list boxes that DlgDirList and LB_DIR
// fill from the DOS paths of the kernel. Files appear by name, directories
// in brackets ("[PICS]", "[..]"), drives as "[-c-]".
#pragma once

#include <string>
#include <string_view>

#include "user.h"

namespace platform::user::dialog {

// Adds to a list box the entries of the current directory that match
// pattern, of the kinds wFiletype asks for (DDL_ bits). Files go in by
// LB_ADDSTRING, so a sorted list sorts them; directories and then drives
// follow at the end, each group in its own order. Returns the index of the
// last entry added, or LB_ERR when nothing could be listed.
LRESULT AddDirectoryItems(HWND listBox, std::string_view pattern, WORD wFiletype);

// The entry texts.
std::string DirectoryItem(std::string_view name);  // "[name]"
std::string DriveItem(char letter);                // "[-c-]"

// What DlgDirSelect gives for an entry: a drive as its letter and a colon,
// a directory as its name and a backslash, a file as it stands. isDirectory
// tells the first two from a file.
std::string PathOfItem(std::string_view item, bool* isDirectory);

// A file specification taken apart: the directory (with its drive; empty
// for the current one) and the file pattern (never empty: "*.*" when the
// specification names no file).
struct DirSpec {
  std::string directory;
  std::string pattern;
};
// When the last part names an existing directory (and has no wildcard),
// the whole specification is the directory and the pattern is "*.*".
DirSpec SplitDirSpec(std::string_view spec);

// Changes the current drive and directory to a directory part of
// SplitDirSpec; false when the drive or directory does not exist.
bool ChangeToDirectory(const std::string& directory);

}  // namespace platform::user::dialog
