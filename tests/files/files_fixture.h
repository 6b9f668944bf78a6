// Helpers of the picture-file tests: a temporary directory of the test's
// own, whole files in and out, and the independent tools (libtiff's,
// ImageMagick, Pillow) that read and write the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "limnar.h"

namespace filestest {

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

// A directory that lives as long as the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
// Deterministic bytes of any length.
Bytes RandomBytes(size_t n, uint32_t seed);

// Runs a command line through the shell; its standard output, and its exit
// status in *status.
std::string Run(const std::string& command, int* status = nullptr);
// The first of the paths that exists, or "".
std::string Tool(std::initializer_list<const char*> paths);
std::string Python();  // Debian's python3, which has Pillow

// Little-endian numbers.
inline unsigned U16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
inline uint32_t U32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace filestest
