// DlgDirList, DlgDirSelect and the list entries behind them and LB_DIR.
#include "user/dialog/dlgdir.h"

#include <cstring>
#include <vector>

#include "kernel.h"
#include "platform/dospath.h"
#include "user/controls/list_items.h"

namespace platform::user::dialog {
namespace {

// A file specification becomes a current directory and a pattern, a list box is filled from them,
// and a chosen entry is turned back into path text. DlgDirList splits the specification, changes
// directory and then lists; the order matters because AddDirectoryItems lists whatever directory
// is current. Directories and drives are told from files by the brackets in the entry text alone,
// so the functions that write the brackets and PathOfItem, which reads them, must agree.
bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// An empty string signals failure; AddDirectoryItems relies on that.
std::string CurrentDirectory() {
  std::vector<char> buf(MAX_DOS_PATH);
  if (!DosGetCwd(buf.data(), int(buf.size()))) return std::string();
  return std::string(buf.data());
}

// A root has no name to look up, so the drive is tested instead. Otherwise the last part is
// searched for in its parent directory, and a plain file of that name does not count.
bool IsExistingDirectory(std::string_view dosPath) {
  std::optional<std::string> full = DosFullPath(dosPath);
  if (!full) return false;
  DosPathParts parts = DosSplitPath(*full);
  if (parts.name.empty()) return DosDriveRoot(parts.drive).has_value();  // a drive's root
  std::vector<DosDirEntry> entries;
  if (!DosListDirectory(parts.directory, parts.name, entries)) return false;
  for (const DosDirEntry& e : entries)
    if (e.isDirectory && controls::CompareItemText(e.name, parts.name) == 0) return true;
  return false;
}

}  // namespace

std::string DirectoryItem(std::string_view name) { return "[" + std::string(name) + "]"; }

std::string DriveItem(char letter) {
  return std::string("[-") + controls::LowerAnsi(letter) + "-]";
}

std::string PathOfItem(std::string_view item, bool* isDirectory) {
  bool bracketed = item.size() >= 2 && item.front() == '[' && item.back() == ']';
  if (isDirectory) *isDirectory = bracketed;
  if (!bracketed) return std::string(item);
  std::string_view inner = item.substr(1, item.size() - 2);
  if (inner.size() == 3 && inner[0] == '-' && inner[2] == '-')
    return std::string(1, inner[1]) + ":";
  return std::string(inner) + "\\";
}

DirSpec SplitDirSpec(std::string_view spec) {
  DirSpec out;
  size_t cut = std::string_view::npos;
  // The scan runs backwards and cuts just after the last separator, which stays with the
  // directory: "C:\WIN\*.TXT" gives "C:\WIN\" and "*.TXT", and "A:*.TXT" gives "A:" and "*.TXT".
  for (size_t i = spec.size(); i > 0; --i) {
    if (IsSeparator(spec[i - 1])) {
      cut = i;
      break;
    }
  }
  std::string_view dir = cut == std::string_view::npos ? std::string_view() : spec.substr(0, cut);
  std::string_view name = cut == std::string_view::npos ? spec : spec.substr(cut);
  // The cheap tests come first, so the disk is asked only when the last part could be a directory.
  if (!name.empty() && !HasWildcard(name) && IsExistingDirectory(spec)) {
    out.directory = std::string(spec);
    out.pattern = "*.*";
    return out;
  }
  out.directory = std::string(dir);
  out.pattern = name.empty() ? std::string("*.*") : std::string(name);
  return out;
}

bool ChangeToDirectory(const std::string& directory) {
  if (directory.empty()) return true;
  std::optional<std::string> full = DosFullPath(directory);
  // Checked first, so that a failure leaves drive and directory as they were.
  if (!full || !IsExistingDirectory(*full)) return false;
  // Drives are numbered from 1, so a full path on C: gives 'C' - 'A' + 1 = 3.
  if (!DosSetDrive((*full)[0] - 'A' + 1)) return false;
  return DosChDir(full->c_str());
}

LRESULT AddDirectoryItems(HWND listBox, std::string_view pattern, WORD wFiletype) {
  std::string cwd = CurrentDirectory();
  if (cwd.empty()) return LB_ERR;
  LRESULT last = LB_ERR;
  auto add = [&](UINT msg, const std::string& text) {
    // Index -1 makes LB_INSERTSTRING append without sorting. A negative reply is an error and
    // leaves the last good index in place.
    LRESULT r = SendMessage(listBox, msg, msg == LB_INSERTSTRING ? WPARAM(-1) : 0,
                            reinterpret_cast<LPARAM>(text.c_str()));
    if (r >= 0) last = r;
  };
  std::vector<DosDirEntry> entries;
  if (!(wFiletype & DDL_EXCLUSIVE)) {
    if (!DosListDirectory(cwd, pattern, entries)) return LB_ERR;
    for (const DosDirEntry& e : entries)
      if (!e.isDirectory) add(LB_ADDSTRING, e.name);
  }
  if (wFiletype & DDL_DIRECTORY) {
    entries.clear();
    // Directories are listed with "*.*" and not the caller's pattern, so a list of "*.TXT" still
    // shows the subdirectories.
    if (DosListDirectory(cwd, "*.*", entries)) {
      // Two passes over the same entries put the parent directory ahead of the others.
      for (const DosDirEntry& e : entries)
        if (e.isDirectory && e.name == "..") add(LB_INSERTSTRING, DirectoryItem(e.name));
      for (const DosDirEntry& e : entries)
        if (e.isDirectory && e.name != "..") add(LB_INSERTSTRING, DirectoryItem(e.name));
    }
  }
  if (wFiletype & DDL_DRIVES) {
    for (char letter : DosDrives()) add(LB_INSERTSTRING, DriveItem(letter));
  }
  return last;
}

}  // namespace platform::user::dialog

using namespace platform::user::dialog;

int DlgDirList(HWND hDlg, LPSTR lpPathSpec, int nIDListBox, int nIDStaticPath, WORD wFiletype) {
  std::string spec = lpPathSpec && *lpPathSpec ? lpPathSpec : "*.*";
  DirSpec parts = SplitDirSpec(spec);
  if (!ChangeToDirectory(parts.directory)) return FALSE;
  // The caller's buffer keeps only the file part.
  if (lpPathSpec) std::memmove(lpPathSpec, parts.pattern.c_str(), parts.pattern.size() + 1);
  if (nIDListBox) {
    HWND list = GetDlgItem(hDlg, nIDListBox);
    if (list) {
      // Redrawing is off while the list is refilled; the invalidation afterwards paints the result
      // once.
      SendMessage(list, WM_SETREDRAW, FALSE, 0);
      SendMessage(list, LB_RESETCONTENT, 0, 0);
      AddDirectoryItems(list, parts.pattern, wFiletype);
      SendMessage(list, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(list, nullptr, TRUE);
    }
  }
  if (nIDStaticPath) {
    std::vector<char> buf(MAX_DOS_PATH);
    if (DosGetCwd(buf.data(), int(buf.size()))) SetDlgItemText(hDlg, nIDStaticPath, buf.data());
  }
  return TRUE;
}

// The result is TRUE for a drive as well as a directory. FALSE means a file, but also that there
// was no list, buffer or selection, and then lpString is left as it was.
BOOL DlgDirSelect(HWND hDlg, LPSTR lpString, int nIDListBox) {
  HWND list = GetDlgItem(hDlg, nIDListBox);
  if (!list || !lpString) return FALSE;
  LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (i < 0) return FALSE;
  LRESULT len = SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0);
  if (len < 0) return FALSE;
  // The extra character takes the terminator that LB_GETTEXT writes, and the resize below cuts it
  // off again.
  std::string item(size_t(len) + 1, '\0');
  SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
  item.resize(size_t(len));
  bool isDirectory = false;
  std::string path = PathOfItem(item, &isDirectory);
  std::memcpy(lpString, path.c_str(), path.size() + 1);
  return isDirectory;
}
