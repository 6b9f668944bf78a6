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
// Cheap (a look at the file notices, or at the file's status where it
// cannot be watched): whether the file may have changed on disk since it
// was last read. False for a file not read yet.
bool ProfileMayHaveChanged(const std::string& hostPath);
// How many times the file was found changed on disk, read anew and found
// to differ from what this process last read or wrote: the changes others
// made (another process, an editor), not this process's own.
uint64_t ProfileOutsideChanges(const std::string& hostPath);

}  // namespace platform::kernel
