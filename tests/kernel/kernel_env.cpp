#include "kernel_env.h"

#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace ktest {

TempDir::TempDir() {
  const char* base = getenv("LIMNAR_TEST_TMP");
  std::string templ = std::string(base ? base : P_tmpdir) + "/limnar-kernel-XXXXXX";
  // mkdtemp overwrites the X characters in place, so it needs a writable, NUL-terminated copy. On
  // failure path_ stays empty and the destructor removes nothing.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

namespace {

struct SandboxEnv : ::testing::Environment {
  void SetUp() override { Sandbox(); }
};
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new SandboxEnv);

}  // namespace

const TempDir& Sandbox() {
  static TempDir* dir = [] {
    auto* d = new TempDir;
    std::filesystem::create_directories(d->path() + "/tmp");
    setenv("LIMNAR_WININI", (d->path() + "/WIN.INI").c_str(), 1);
    setenv("TMPDIR", (d->path() + "/tmp").c_str(), 1);
    setenv("XDG_STATE_HOME", (d->path() + "/state").c_str(), 1);
    unsetenv("LIMNAR_GLOBAL_BUDGET");
    unsetenv("LIMNAR_EMS_PAGES");
    atexit([] { delete dir; });
    return d;
  }();
  return *dir;
}

std::string WinIni() { return Sandbox().path() + "/WIN.INI"; }

std::string Dos(const std::string& host) {
  std::string out = "C:";
  for (char c : host) out += c == '/' ? '\\' : c;
  return out;
}

}  // namespace ktest
