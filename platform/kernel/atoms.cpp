// The global atom table: strings shared by all tasks under 16-bit numbers.
// String atoms count from 0xC000 and are reference counted; "#123" and
// MAKEINTATOM(123) name the integer atom 123 without a table entry.
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "cp1252.h"
#include "kernel.h"

namespace platform::kernel {
namespace {

constexpr ATOM kFirstStringAtom = 0xC000;
constexpr size_t kMaxAtomLength = 255;

struct Entry {
  std::string name;
  unsigned refs = 0;
};

std::map<ATOM, Entry>& Table() {
  static std::map<ATOM, Entry> table;
  return table;
}

// The integer atom a string stands for: a pointer value below 0xC000
// (MAKEINTATOM), or "#" and decimal digits. 0 is no atom; nullopt means a
// plain string.
std::optional<ATOM> IntegerAtom(LPCSTR s) {
  auto v = reinterpret_cast<uintptr_t>(s);
  if (v < kFirstStringAtom) return ATOM(v);
  if (s[0] != '#' || !s[1]) return std::nullopt;
  unsigned long n = 0;
  for (const char* p = s + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    n = n * 10 + unsigned(*p - '0');
    if (n >= kFirstStringAtom) return ATOM(0);
  }
  return ATOM(n);
}

ATOM Find(std::string_view name) {
  for (auto& [atom, e] : Table())
    if (AnsiEqualNoCase(e.name, name)) return atom;
  return 0;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

ATOM GlobalAddAtom(LPCSTR lpString) {
  if (auto n = IntegerAtom(lpString)) return *n;
  size_t len = std::strlen(lpString);
  if (len == 0 || len > kMaxAtomLength) return 0;
  if (ATOM a = Find(lpString)) {
    ++Table()[a].refs;
    return a;
  }
  // The lowest free number, so numbers are reused once released.
  ATOM a = kFirstStringAtom;
  for (auto& [used, e] : Table()) {
    if (used != a) break;
    if (a == 0xFFFF) return 0;
    ++a;
  }
  Table()[a] = Entry{lpString, 1};
  return a;
}

ATOM GlobalFindAtom(LPCSTR lpString) {
  if (auto n = IntegerAtom(lpString)) return *n;
  return Find(lpString);
}

ATOM GlobalDeleteAtom(ATOM nAtom) {
  if (nAtom < kFirstStringAtom) return 0;  // integer atoms need no deleting
  auto it = Table().find(nAtom);
  if (it == Table().end()) return nAtom;
  if (--it->second.refs == 0) Table().erase(it);
  return 0;
}

WORD GlobalGetAtomName(ATOM nAtom, LPSTR lpBuffer, int nSize) {
  std::string name;
  if (nAtom == 0) return 0;
  if (nAtom < kFirstStringAtom) {
    name = "#" + std::to_string(nAtom);
  } else {
    auto it = Table().find(nAtom);
    if (it == Table().end()) return 0;
    name = it->second.name;
  }
  if (!lpBuffer || nSize <= 0) return 0;
  size_t n = std::min(name.size(), size_t(nSize - 1));
  std::memcpy(lpBuffer, name.data(), n);
  lpBuffer[n] = 0;
  return WORD(n);
}
