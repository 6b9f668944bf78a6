// The system's text is Windows-1252 (the ANSI code page); the host's is
// UTF-8. The conversions at the edge, for backends, scripts and tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every Windows-1252 byte has a UTF-8 form (the five unassigned ones map to
// the C1 controls of the same value, so the round trip is exact).
std::string AnsiToUtf8(std::string_view ansi);
// Null when the text is not valid UTF-8 or holds a character that the code
// page lacks.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

}  // namespace platform
