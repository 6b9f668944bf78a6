// The input of a fuzz run as a file that the program's readers open by name.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "limnar.h"
#include "platform/kernel_debug.h"

namespace fuzzfile {

// One file per process, rewritten for every input.
inline const std::string& Path() {
  static std::string path = [] {
    char name[] = "/tmp/limnar-fuzz-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    // Reading a broken header may ask for a lot of memory: keep it bounded.
    platform::debug::SetGlobalBudget(256u << 20);
    return std::string(name);
  }();
  return path;
}

inline const char* Write(const uint8_t* data, size_t size) {
  FILE* f = fopen(Path().c_str(), "wb");
  if (!f) abort();
  if (size && fwrite(data, 1, size, f) != size) abort();
  fclose(f);
  return Path().c_str();
}

inline void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace fuzzfile
