// Finding the files of modules (programs, libraries, drivers) named by a
// DOS path or a bare file name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel {

// The host file of this process's executable.
std::string SelfExe();
// The host file of the running task's program.
std::string ProgramFile();
std::string DirectoryOf(const std::string& host);
// The last component of a DOS or host path.
std::string FileNameOf(std::string_view path);
bool IsFile(const std::string& host);
// A file of that name (Windows-1252, any letter case) in a host directory.
std::optional<std::string> FindInDirectory(const std::string& dir, const std::string& ansiName);

}  // namespace platform::kernel
