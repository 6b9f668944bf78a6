// A test's own directory under the system's temporary one: TMPDIR points at
// its tmp/ and LIMNAR_WININI at its WIN.INI, which holds "[windows]" and
// the test's extra lines. Each test runs in its own process, so nothing
// that one test makes is seen by another.
#pragma once

#include <filesystem>
#include <string>

namespace storetest {

// prefix + "-XXXXXX"; empty when it cannot be made.
std::filesystem::path MakeTestRoot(const std::string& prefix, const std::string& winIniExtra = "");
// Puts TMPDIR back and removes the directory with all it holds.
void RemoveTestRoot(const std::filesystem::path& root);

}  // namespace storetest
