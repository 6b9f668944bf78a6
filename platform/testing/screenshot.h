// PNG files of the composed screen or a window's surface (through cairo).
#pragma once

#include <string>

#include "platform/surface.h"

namespace platform::testing {

// Writes the part r of a 32-bit surface.
bool WritePng(const Surface& s, const RECT& r, const std::string& path);

}  // namespace platform::testing
