// Tokens of resource scripts and the C headers they include.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diag.h"

namespace rc {

enum class TokKind { Ident, Number, String, HeaderName, Punct, End };

struct Token {
  TokKind kind = TokKind::End;
  std::string text;   // identifier, punctuator, decoded string (Windows-1252), header name
  int64_t value = 0;  // numbers
  bool atLineStart = false;
  bool spaceBefore = false;  // blanks or a line end came before it
  SourceLoc loc;
  // A token that could not be read. Such tokens are harmless inside a
  // skipped #if block (a header's C++ part); anywhere else they are errors.
  std::string error;

  bool Is(TokKind k, const char* t) const { return kind == k && text == t; }
  bool IsPunct(const char* t) const { return Is(TokKind::Punct, t); }
  // Identifiers compared ignoring case (the script's keywords).
  bool IsKeyword(const char* word) const;
};

// Splits a file's text into tokens. Comments and line continuations are
// dropped; "#include" takes the rest of its line as one header name.
std::vector<Token> Tokenize(const std::string& text, const std::string& fileName);

// The Windows-1252 byte of a Unicode code point, or -1 when it has none.
int CodePointTo1252(uint32_t cp);

}  // namespace rc
