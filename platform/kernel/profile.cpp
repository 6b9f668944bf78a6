// GetProfileString and friends over WIN.INI and private profile files.
#include "profile.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cp1252.h"
#include "kernel.h"
#include "platform/dospath.h"
#include "profile_store.h"

namespace platform::kernel {

namespace {

std::string WinIniPathFromEnvironment() {
  if (const char* p = std::getenv("LIMNAR_WININI"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
    return std::string(x) + "/limnar/WIN.INI";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/") + "/.config/limnar/WIN.INI";
}

// The path as last derived, with the environment it was derived from: its
// array of entries. setenv and unsetenv change the array (a new or changed
// variable is a new entry; glibc never rewrites an entry's text in place),
// so the path stands while the array is the same, and comparing it costs
// far less than the lookups. The entries of the variables the path comes
// from are compared by their text as well, for a string given to putenv
// and changed in its place afterwards.
struct PathFromEnvironment {
  std::string path;
  char** array = nullptr;
  std::vector<char*> entries;  // as the array held them, with its null
  struct Used {
    size_t index;
    std::string text;
  };
  std::vector<Used> used;

  bool Stands() const {
    if (environ != array || !array) return false;
    if (std::memcmp(array, entries.data(), entries.size() * sizeof(char*)) != 0) return false;
    for (const Used& u : used)
      if (u.text != array[u.index]) return false;
    return true;
  }

  void Take() {
    path = WinIniPathFromEnvironment();
    array = environ;
    entries.clear();
    used.clear();
    for (char** e = array; e && *e; ++e) {
      entries.push_back(*e);
      for (const char* name : {"LIMNAR_WININI=", "XDG_CONFIG_HOME=", "HOME="})
        if (std::strncmp(*e, name, std::strlen(name)) == 0)
          used.push_back(Used{size_t(e - array), *e});
    }
    entries.push_back(nullptr);
  }
};

}  // namespace

const std::string& WinIniPath() {
  // Each thread its own: another may change the environment meanwhile.
  thread_local PathFromEnvironment kept;
  if (!kept.Stands()) kept.Take();
  return kept.path;
}

std::optional<std::string> WinIniValue(std::string_view section, std::string_view key) {
  return LoadProfile(WinIniPath(), true).Get(section, key);
}

std::vector<std::string> WinIniKeys(std::string_view section) {
  return LoadProfile(WinIniPath(), true).Keys(section);
}

uint64_t WinIniGeneration() {
  uint64_t generation = 0;
  LoadProfile(WinIniPath(), true, &generation);
  return generation;
}

uint64_t WinIniOutsideChanges(bool look) {
  const std::string& path = WinIniPath();
  if (look && ProfileMayHaveChanged(path)) LoadProfile(path, true);
  return ProfileOutsideChanges(path);
}

bool WinIniMayHaveChanged() { return ProfileMayHaveChanged(WinIniPath()); }

namespace {

// A private profile named without a directory lives beside WIN.INI, as the
// original kept such files in the Windows directory.
std::optional<std::string> PrivatePath(LPCSTR fileName) {
  if (!fileName || !*fileName) return std::nullopt;
  if (!std::strpbrk(fileName, "\\/:")) {
    std::string dir = WinIniPath();
    dir.erase(dir.rfind('/') + 1);
    if (auto dos = HostToDos(dir)) return DosToHostForCreate(DosJoinPath(*dos, fileName));
    return dir + AnsiToUtf8(fileName);
  }
  return DosToHostForCreate(fileName);
}

// Copies a list of names, each zero-terminated, with a second zero at the
// end. When the buffer is too small the last name that fits in part is cut
// so that the buffer still ends in two zeros; the result is then nSize - 2.
int CopyList(const std::vector<std::string>& names, LPSTR out, int nSize) {
  if (nSize <= 0 || !out) return 0;
  if (nSize == 1) {
    out[0] = 0;
    return 0;
  }
  size_t cap = size_t(nSize), pos = 0;
  for (const std::string& n : names) {
    if (pos + n.size() + 2 > cap) {
      size_t room = cap - 2 - pos;
      std::memcpy(out + pos, n.data(), room);
      out[cap - 2] = 0;
      out[cap - 1] = 0;
      return nSize - 2;
    }
    std::memcpy(out + pos, n.data(), n.size());
    pos += n.size();
    out[pos++] = 0;
  }
  out[pos] = 0;
  return int(pos);
}

int CopyValue(const std::string& value, LPSTR out, int nSize) {
  if (nSize <= 0 || !out) return 0;
  size_t n = value.size() < size_t(nSize - 1) ? value.size() : size_t(nSize - 1);
  std::memcpy(out, value.data(), n);
  out[n] = 0;
  return int(n);
}

int GetString(const IniDocument& doc, LPCSTR app, LPCSTR key, LPCSTR def, LPSTR out, int nSize) {
  if (!app) return CopyList(doc.Sections(), out, nSize);
  if (!key) return CopyList(doc.Keys(app), out, nSize);
  auto v = doc.Get(app, key);
  return CopyValue(v ? *v : std::string(def ? def : ""), out, nSize);
}

// Leading decimal digits, with an optional sign; an empty value gives the
// default, as a missing key does.
WORD GetInt(const IniDocument& doc, LPCSTR app, LPCSTR key, int def) {
  if (!app || !key) return WORD(def);
  auto v = doc.Get(app, key);
  if (!v || v->empty()) return WORD(def);
  const char* p = v->c_str();
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long value = 0;
  while (*p >= '0' && *p <= '9' && value < 0x7FFFFFFF / 10) value = value * 10 + (*p++ - '0');
  return WORD(negative ? -value : value);
}

BOOL WriteString(const std::string& path, bool isWinIni, LPCSTR app, LPCSTR key, LPCSTR value) {
  if (!app) return TRUE;  // everything is written at once already
  if (!IniDocument::Writable(app, key, value)) return FALSE;
  return UpdateProfile(path, isWinIni, [&](IniDocument& doc) {
    if (!key) return doc.RemoveSection(app);
    if (!value) return doc.RemoveKey(app, key);
    auto old = doc.Get(app, key);
    if (old && *old == value && doc.HasSection(app)) return false;
    doc.Set(app, key, value);
    return true;
  });
}

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

int GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                     int nSize) {
  return GetString(LoadProfile(WinIniPath(), true), lpAppName, lpKeyName, lpDefault,
                   lpReturnedString, nSize);
}

WORD GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nDefault) {
  return GetInt(LoadProfile(WinIniPath(), true), lpAppName, lpKeyName, nDefault);
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
  return WriteString(WinIniPath(), true, lpAppName, lpKeyName, lpString);
}

int GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                            LPSTR lpReturnedString, int nSize, LPCSTR lpFileName) {
  auto path = PrivatePath(lpFileName);
  if (!path)
    return GetString(IniDocument(), lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize);
  return GetString(LoadProfile(*path, false), lpAppName, lpKeyName, lpDefault, lpReturnedString,
                   nSize);
}

WORD GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nDefault, LPCSTR lpFileName) {
  auto path = PrivatePath(lpFileName);
  if (!path) return WORD(nDefault);
  return GetInt(LoadProfile(*path, false), lpAppName, lpKeyName, nDefault);
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName) {
  auto path = PrivatePath(lpFileName);
  if (!path) return FALSE;
  return WriteString(*path, false, lpAppName, lpKeyName, lpString);
}
