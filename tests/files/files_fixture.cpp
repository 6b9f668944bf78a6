/*
 * Gives the tests temporary directories, whole-file input and output, repeatable random bytes and
 * a way to run outside programs. A TempDir makes its directory when it is built and removes it
 * with everything inside at its end, so paths from it are good only while it lives. Programs are
 * looked up by full path, and an empty string means none was found.
 */
#include "files_fixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>

namespace filestest {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "files-XXXXXX").string();
  // The X's are replaced in place, so the name is stored only after this call.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary directory";
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code the removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes RandomBytes(size_t n, uint32_t seed) {
  Bytes b(n);
  uint32_t v = seed * 2654435761u + 1;
  for (auto& x : b) {
    v = v * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat quickly.
    x = BYTE(v >> 24);
  }
  return b;
}

std::string Run(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  // A command ended by a signal has no exit status and gives -1.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::string Tool(std::initializer_list<const char*> paths) {
  for (const char* p : paths)
    if (fs::exists(p)) return p;
  return {};
}

std::string Python() { return Tool({"/usr/bin/python3"}); }

}  // namespace filestest
