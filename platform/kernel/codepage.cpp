// The public face of the code-page conversions (platform/codepage.h).
#include "platform/codepage.h"

#include "cp1252.h"

namespace platform {

std::string AnsiToUtf8(std::string_view ansi) { return kernel::AnsiToUtf8(ansi); }
std::optional<std::string> Utf8ToAnsi(std::string_view utf8) { return kernel::Utf8ToAnsi(utf8); }

}  // namespace platform
