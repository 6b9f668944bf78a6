// Constant expressions of C and RC: numbers, ( ), unary - + ~ !, the binary
// operators of C, with C's precedence.
#pragma once

#include <functional>
#include <vector>

#include "lexer.h"

namespace rc {

// Reads tokens one after another; the end has a token of kind End.
class TokenCursor {
 public:
  explicit TokenCursor(const std::vector<Token>& tokens, SourceLoc endLoc = {}) : tokens_(tokens) {
    end_.loc = tokens.empty() ? endLoc : tokens.back().loc;
  }
  const Token& Peek(size_t ahead = 0) const {
    return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end_;
  }
  const Token& Next() {
    const Token& t = Peek();
    if (pos_ < tokens_.size()) ++pos_;
    return t;
  }
  // Where the last token read stood (the start of input before any).
  SourceLoc LastLoc() const { return pos_ > 0 ? tokens_[pos_ - 1].loc : Peek().loc; }
  bool AtEnd() const { return pos_ >= tokens_.size(); }
  bool AcceptPunct(const char* p) {
    if (!Peek().IsPunct(p)) return false;
    Next();
    return true;
  }
  bool AcceptKeyword(const char* k) {
    if (!Peek().IsKeyword(k)) return false;
    Next();
    return true;
  }
  [[noreturn]] void Fail(const std::string& message) const { throw Error(Peek().loc, message); }
  void ExpectPunct(const char* p, const char* what);

 private:
  const std::vector<Token>& tokens_;
  Token end_;
  size_t pos_ = 0;
};

// What a token looks like in a message: 'x', "text", end of line...
std::string Describe(const Token& t);

// Evaluates an expression at the cursor. An identifier that is not part of
// an expression ends it (the caller decides what it means); identifiers
// inside an expression are handed to ident, which returns their value or
// throws. minPrecedence 0 reads a whole expression; higher values stop at
// weaker operators (kAboveOr stops at "|").
int64_t EvalExpr(TokenCursor& cur, const std::function<int64_t(const Token&)>& ident,
                 int minPrecedence = 0);
inline constexpr int kAboveOr = 4;

}  // namespace rc
