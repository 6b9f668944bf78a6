// Helpers of the compiler tests: scripts written into a fresh directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "parser.h"

namespace rctest {

// A directory of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("limnar-rc-" + std::to_string(rd()) + std::to_string(rd()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Compiles script (as "t.rc") with the extra files beside it.
inline rc::ParseResult Compile(const std::string& script,
                               const std::map<std::string, std::string>& files = {}) {
  TempDir dir;
  for (const auto& [name, text] : files) dir.Write(name, text);
  return rc::CompileScript(dir.Write("t.rc", script), {}, {}, "TEST", true);
}

// The error a script gives: "t.rc:3: error: ..." with the directory cut
// off, or "" when it compiles.
inline std::string ErrorOf(const std::string& script,
                           const std::map<std::string, std::string>& files = {}) {
  TempDir dir;
  for (const auto& [name, text] : files) dir.Write(name, text);
  try {
    rc::CompileScript(dir.Write("t.rc", script), {}, {}, "TEST", true);
  } catch (const rc::Error& e) {
    std::string s = e.what();
    std::string prefix = dir.path().string() + "/";
    size_t at;
    while ((at = s.find(prefix)) != std::string::npos) s.erase(at, prefix.size());
    return s;
  }
  return "";
}

template <class T>
const T& Get(const rc::ParseResult& r, size_t index) {
  return std::get<T>(r.module.resources.at(index).data);
}

}  // namespace rctest
