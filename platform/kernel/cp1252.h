// The ANSI code page (Windows-1252): case mapping and conversion to and from
// the UTF-8 that the host's file names use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel {

unsigned char AnsiToUpper(unsigned char c);
unsigned char AnsiToLower(unsigned char c);
bool AnsiIsUpper(unsigned char c);
bool AnsiIsLower(unsigned char c);

// Case-insensitive comparison in the ANSI code page: <0, 0, >0.
int AnsiCompareNoCase(std::string_view a, std::string_view b);
inline bool AnsiEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AnsiCompareNoCase(a, b) == 0;
}

// Every ANSI byte has a UTF-8 form (the five unassigned ones map to the C1
// controls of the same value, so the round trip is exact).
std::string AnsiToUtf8(std::string_view ansi);
// Null when the text is not valid UTF-8 or holds a character that the code
// page lacks.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

}  // namespace platform::kernel
