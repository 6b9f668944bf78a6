// Profile files on disk, cached and read again when they change.
#pragma once

#include <functional>
#include <string>

#include "ini.h"

namespace platform::kernel {

// The document of a profile file. A missing WIN.INI is first written with
// the default content (and, if it cannot be written, that content is used as
// it stands); another missing file reads as empty.
// generation (when given) receives the document's generation, which grows
// each time it is read anew.
const IniDocument& LoadProfile(const std::string& hostPath, bool isWinIni,
                               uint64_t* generation = nullptr);
// Changes the document and writes it back (atomically, through a new file
// renamed into place). False when it cannot be written.
bool UpdateProfile(const std::string& hostPath, bool isWinIni,
                   const std::function<bool(IniDocument&)>& change);
uint64_t ProfileGeneration(const std::string& hostPath);

}  // namespace platform::kernel
