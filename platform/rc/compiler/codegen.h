// C++ source from a module's table: a function that builds the table and
// registers it while the program starts, and an anchor symbol that makes
// the linker keep that code when it comes from a static library.
#pragma once

#include <string>

#include "platform/resources.h"

namespace rc {

// The anchor's name for a module: limnar_resources_ and the module name.
std::string AnchorSymbol(const std::string& moduleName);

std::string GenerateSource(const platform::ResourceModule& module, const std::string& scriptName);

// A C++ string literal of bytes (Windows-1252 kept as bytes).
std::string CppString(const std::string& bytes);

}  // namespace rc
