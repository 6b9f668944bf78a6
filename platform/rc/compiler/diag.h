// Source positions and the compiler's one kind of error.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct SourceLoc {
  std::string file;  // as the user named it, or "<built-in>", "<command line>"
  int line = 0;      // from 1; 0 when there is no line
};

// Every compile error: "file:line: error: message". The compiler stops at
// the first one.
class Error : public std::runtime_error {
 public:
  Error(const SourceLoc& loc, const std::string& message)
      : std::runtime_error(Format(loc, message)), loc_(loc), message_(message) {}
  const SourceLoc& loc() const { return loc_; }
  const std::string& message() const { return message_; }

  static std::string Format(const SourceLoc& loc, const std::string& message) {
    std::string where = loc.file.empty() ? std::string("limnar_rc") : loc.file;
    if (loc.line > 0) where += ":" + std::to_string(loc.line);
    return where + ": error: " + message;
  }

 private:
  SourceLoc loc_;
  std::string message_;
};

}  // namespace rc
