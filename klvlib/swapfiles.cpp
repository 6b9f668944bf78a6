// The swap files: their names from WIN.INI, creation at library start,
// deletion at library end, and the reopen that every access goes through.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "state.h"

namespace klvlib {
namespace {

constexpr int kListChars = 214;
constexpr DWORD kLastUnique = 0xFFFF;

// The directories of the "lntemp" list, at most four; empty entries (a
// trailing ";") name nothing.
std::vector<std::string> SwapDirectories() {
  char list[kListChars + 1] = "";
  GetProfileString("KLVLIB", "lntemp", "", list, sizeof list);
  std::vector<std::string> dirs;
  const char* p = list;
  while (*p && dirs.size() < size_t(kMaxSwapFiles)) {
    const char* end = std::strchr(p, ';');
    std::string dir(p, end ? size_t(end - p) : std::strlen(p));
    while (!dir.empty() && std::isspace((unsigned char)dir.back())) dir.pop_back();
    size_t lead = 0;
    while (lead < dir.size() && std::isspace((unsigned char)dir[lead])) ++lead;
    dir.erase(0, lead);
    if (!dir.empty()) dirs.push_back(dir);
    if (!end) break;
    p = end + 1;
  }
  return dirs;
}

BYTE DriveLetterOf(const std::string& dir) {
  if (dir.size() >= 2 && dir[1] == ':' && std::isalpha((unsigned char)dir[0]))
    return BYTE(std::toupper((unsigned char)dir[0]));
  return BYTE('A' + DosGetDrive() - 1);
}

// The file-name part of a name the system formed.
std::string LastComponent(const char* name) {
  const char* base = name;
  for (const char* q = name; *q; ++q)
    if (*q == '\\' || *q == '/' || *q == ':') base = q + 1;
  return base;
}

// A swap-file name in dir: the system's temporary name with prefix "VME"
// and number 1 for the directory's drive. A name whose file exists already
// (another running system's swap file) is passed over for the next number,
// since creating the file truncates it.
std::string SwapNameIn(std::string dir) {
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
  const BYTE drive = DriveLetterOf(dir);
  for (DWORD unique = 1; unique <= kLastUnique; ++unique) {
    char formed[MAX_DOS_PATH];
    if (!GetTempFileName(BYTE(drive | TF_FORCEDRIVE), "VME", WORD(unique), formed)) return {};
    std::string name = dir + LastComponent(formed);
    OFSTRUCT probe{};
    if (OpenFile(name.c_str(), &probe, OF_EXIST) == HFILE_ERROR) return name;
  }
  return {};
}

bool CreateSwapFile(int slot, const std::string& name) {
  SwapFile& f = lib().files[slot];
  f = SwapFile{};
  HFILE h = OpenFile(name.c_str(), &f.reopen, OF_CREATE);
  if (h == HFILE_ERROR) return false;
  _lclose(h);
  // Locked while this process lives; removed if it dies without deleting it.
  HoldTempFile(f.reopen.szPathName);
  f.used = true;
  lib().fileCount = slot + 1;
  return true;
}

}  // namespace

FileScope::FileScope() { ++lib().scopeDepth; }

FileScope::~FileScope() {
  Library& L = lib();
  if (--L.scopeDepth > 0) return;
  for (HFILE& h : L.scopeFiles)
    if (h != HFILE_ERROR) {
      _lclose(h);
      h = HFILE_ERROR;
    }
}

HFILE UseSwapFile(int file) {
  Library& L = lib();
  if (L.scopeDepth > 0 && L.scopeFiles[file] != HFILE_ERROR) return L.scopeFiles[file];
  SwapFile& f = L.files[file];
  if (!f.used) return HFILE_ERROR;
  char path[MAX_DOS_PATH];
  std::strcpy(path, f.reopen.szPathName);
  const HFILE h = OpenFile(path, &f.reopen, kReopen);
  if (L.scopeDepth > 0) L.scopeFiles[file] = h;
  return h;
}

void DoneWithSwapFile(int file, HFILE h) {
  if (h == HFILE_ERROR) return;
  if (lib().scopeDepth > 0 && lib().scopeFiles[file] == h) return;
  _lclose(h);
}

bool CreateSwapFiles() {
  Library& L = lib();
  L.fileCount = 0;
  for (SwapFile& f : L.files) f = SwapFile{};
  const std::vector<std::string> dirs = SwapDirectories();
  bool ok = true;
  if (dirs.empty()) {
    // The system picks a unique name in its directory for temporary files.
    char name[MAX_DOS_PATH];
    ok = GetTempFileName(0, "VME", 0, name) != 0 && CreateSwapFile(0, name);
  } else {
    // Each name is made once the files before it exist, so that two entries
    // naming the same directory get two files.
    for (size_t i = 0; ok && i < dirs.size(); ++i) {
      std::string name = SwapNameIn(dirs[i]);
      ok = !name.empty() && CreateSwapFile(int(i), name);
    }
  }
  if (!ok) DeleteSwapFiles();
  return ok;
}

void DeleteSwapFiles() {
  Library& L = lib();
  for (int i = 0; i < kMaxSwapFiles && L.files[i].used; ++i) {
    SwapFile& f = L.files[i];
    char path[MAX_DOS_PATH];
    std::strcpy(path, f.reopen.szPathName);
    OpenFile(path, &f.reopen, OF_DELETE);
    f.used = false;
  }
  L.fileCount = 0;
}

}  // namespace klvlib
