// The resource script parser: preprocessed tokens to a module's table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "expr.h"
#include "platform/resources.h"

namespace rc {

struct ParseResult {
  platform::ResourceModule module;
  std::vector<std::string> imageFiles;  // every text image read
};

// Parses a script's tokens. Image paths are relative to the file whose
// statement names them.
ParseResult ParseScript(const std::vector<Token>& tokens, const std::string& moduleName,
                        bool program);

// Compiles a whole script: preprocess, parse. files receives every file
// read (script, headers, images), for the build's dependency list.
ParseResult CompileScript(const std::string& path, const std::vector<std::string>& includeDirs,
                          const std::vector<std::string>& defines, const std::string& moduleName,
                          bool program, std::vector<std::string>* files = nullptr);

// The parser's shared machinery; the statement kinds live in their own files.
class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : cur_(tokens) {}
  ParseResult Run(const std::string& moduleName, bool program);

  // Pieces used by every statement.
  TokenCursor& cur() { return cur_; }
  [[noreturn]] void Fail(const std::string& message) const { cur_.Fail(message); }
  [[noreturn]] void Expected(const std::string& what) const;
  int64_t Number(const char* what);
  int64_t NumberIn(const char* what, int64_t lo, int64_t hi);
  WORD ControlId();  // -32768 .. 65535, -1 kept as 0xFFFF
  int Coord(const char* what);
  DWORD Style(DWORD initial);
  std::string String(const char* what);  // adjacent strings are joined
  void Comma();
  void Begin();
  bool AtBlockEnd();  // END or '}' next (consumed)
  void MemoryOptions();
  platform::ResourceId Name(const char* what);

  // The statements.
  void Menu(const platform::ResourceId& id, const SourceLoc& loc);
  void Accelerators(const platform::ResourceId& id, const SourceLoc& loc);
  void Dialog(const platform::ResourceId& id, const SourceLoc& loc);
  void StringTable();
  void ImageStatement(WORD type, const platform::ResourceId& id, const SourceLoc& loc);
  void RcData(const platform::ResourceId& id, const SourceLoc& loc);

  void Add(WORD type, const platform::ResourceId& id, const SourceLoc& loc,
           platform::ResourceData data);

 private:
  TokenCursor cur_;
  ParseResult result_;
  std::map<std::string, SourceLoc> seen_;  // "type/NAME" -> where defined
  std::map<WORD, SourceLoc> stringsSeen_;
};

}  // namespace rc
