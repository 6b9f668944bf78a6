/*
 * Creates a test's directory and points the environment at it, then restores TMPDIR from a path
 * cached at first use.
 */
#include "test_root.h"

#include <stdlib.h>

#include <fstream>

namespace storetest {

namespace fs = std::filesystem;

// The directory for temporary files before the test pointed TMPDIR at its
// own.
static const fs::path& SystemTemp() {
  // Initialised once, before either caller's setenv runs, so later changes to TMPDIR don't alter
  // it.
  static const fs::path dir = fs::temp_directory_path();
  return dir;
}

fs::path MakeTestRoot(const std::string& prefix, const std::string& winIniExtra) {
  std::string pattern = (SystemTemp() / (prefix + "-XXXXXX")).string();
  // mkdtemp fills in the X's in place; on failure the environment is still untouched.
  if (!mkdtemp(pattern.data())) return fs::path();
  fs::path root = pattern;
  fs::create_directories(root / "tmp");
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  setenv("LIMNAR_WININI", (root / "WIN.INI").c_str(), 1);
  std::ofstream(root / "WIN.INI") << "[windows]\r\n" << winIniExtra;
  return root;
}

void RemoveTestRoot(const fs::path& root) {
  setenv("TMPDIR", SystemTemp().c_str(), 1);
  std::error_code ec;
  // With ec, a failed removal doesn't throw.
  if (!root.empty()) fs::remove_all(root, ec);
}

}  // namespace storetest
