// lstr* and Ansi* string functions over the ANSI code page.
#include <cstdint>
#include <cstring>

#include "cp1252.h"
#include "kernel.h"

using platform::kernel::AnsiToLower;
using platform::kernel::AnsiToUpper;

namespace {

// A "string" whose pointer value fits 16 bits is a single character in the
// low byte, as programs pass one to AnsiUpper to convert a character.
bool IsCharArgument(const void* p) { return reinterpret_cast<uintptr_t>(p) < 0x10000; }

}  // namespace

LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  // The + 1 carries the terminator along. memmove allows overlap, so a string can be shifted
  // within its own buffer, which must have room for the result.
  std::memmove(lpString1, lpString2, std::strlen(lpString2) + 1);
  return lpString1;
}

LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  // Both lengths are taken before a byte moves, so lstrcat(s, s) with "ab" gives "abab" although
  // the first copied byte overwrites the terminator.
  std::memmove(lpString1 + std::strlen(lpString1), lpString2, std::strlen(lpString2) + 1);
  return lpString1;
}

int lstrlen(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

int lstrcmp(LPCSTR lpString1, LPCSTR lpString2) {
  // Null compares as empty. Bytes are compared unsigned, so 0xE9 sorts after "z" and not before
  // "A" as a negative char would.
  const auto* a = reinterpret_cast<const unsigned char*>(lpString1 ? lpString1 : "");
  const auto* b = reinterpret_cast<const unsigned char*>(lpString2 ? lpString2 : "");
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (!*a) return 0;
  }
}

int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2) {
  const auto* a = reinterpret_cast<const unsigned char*>(lpString1 ? lpString1 : "");
  const auto* b = reinterpret_cast<const unsigned char*>(lpString2 ? lpString2 : "");
  for (;; ++a, ++b) {
    // Folding to lower case also sets the order: "_" (0x5F) sorts before "A", which is compared as
    // 0x61.
    unsigned char ca = AnsiToLower(*a), cb = AnsiToLower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

LPSTR AnsiUpper(LPSTR lpString) {
  // Null lands here too, so the loop below never reads through it. The value 0x61 comes back as
  // 0x41, in the pointer itself.
  if (IsCharArgument(lpString)) {
    auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(lpString));
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(AnsiToUpper(c)));
  }
  for (char* p = lpString; *p; ++p) *p = char(AnsiToUpper(static_cast<unsigned char>(*p)));
  return lpString;
}

// Tells a character from a string as AnsiUpper does; a string is changed in place.
LPSTR AnsiLower(LPSTR lpString) {
  if (IsCharArgument(lpString)) {
    auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(lpString));
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(AnsiToLower(c)));
  }
  for (char* p = lpString; *p; ++p) *p = char(AnsiToLower(static_cast<unsigned char>(*p)));
  return lpString;
}

char AnsiUpperChar(char c) { return char(AnsiToUpper(static_cast<unsigned char>(c))); }
char AnsiLowerChar(char c) { return char(AnsiToLower(static_cast<unsigned char>(c))); }
