// The preprocessor: #include, #define, #undef, #if/#ifdef/#ifndef/#elif/
// #else/#endif, #pragma (ignored), #error. Object-like macros are expanded;
// the standard window, control and key names are predefined, and so is
// RC_INVOKED, so a shared header can hide its C++ part from the compiler.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "lexer.h"

namespace rc {

class Preprocessor {
 public:
  explicit Preprocessor(std::vector<std::string> includeDirs);

  // NAME or NAME=VALUE, as given with -D.
  void DefineFromCommandLine(const std::string& definition);
  // The tokens of a script with every directive carried out.
  std::vector<Token> Run(const std::string& path);
  // Every file read, the script first.
  const std::vector<std::string>& Files() const { return files_; }

  // The value of a predefined name, for the tests and the documentation.
  static const std::map<std::string, int64_t>& Predefined();

 private:
  struct Macro {
    std::vector<Token> body;
    bool functionLike = false;
    SourceLoc loc;
  };
  struct Cond {
    bool active;  // this branch's text is read
    bool taken;   // a branch of this #if has been taken
    bool sawElse;
    SourceLoc loc;
  };

  void ProcessFile(const std::string& path, const SourceLoc& from, std::vector<Token>& out);
  void Directive(const std::vector<Token>& line, const std::string& path, std::vector<Cond>& conds,
                 std::vector<Token>& out);
  void Expand(const Token& t, std::vector<Token>& out, std::set<std::string>& active,
              const SourceLoc& useLoc);
  bool EvalCondition(const std::vector<Token>& line, size_t start);
  std::string FindInclude(const std::string& name, bool angled, const std::string& from) const;

  std::vector<std::string> includeDirs_;
  std::map<std::string, Macro> macros_;
  std::vector<std::string> files_;
  int depth_ = 0;
};

}  // namespace rc
