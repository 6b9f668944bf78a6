#include "expr.h"

namespace rc {

// A missing separator is reported where it should have been: after the
// last token read, which may be on the line before the one that follows.
void TokenCursor::ExpectPunct(const char* p, const char* what) {
  if (!AcceptPunct(p))
    throw Error(LastLoc(), std::string("expected ") + what + ", found " + Describe(Peek()));
}

std::string Describe(const Token& t) {
  switch (t.kind) {
    case TokKind::End: return "end of input";
    case TokKind::String: return "\"" + t.text + "\"";
    case TokKind::HeaderName: return "<" + t.text + ">";
    default: return "'" + t.text + "'";
  }
}

namespace {

struct BinOp {
  const char* text;
  int precedence;
};

// C's binary operators, weakest first.
const BinOp kOps[] = {
    {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
    {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
    {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10},
};

// Only punctuators count, so a string whose text is "+" is no operator.
const BinOp* FindOp(const Token& t) {
  if (t.kind != TokKind::Punct) return nullptr;
  for (const BinOp& op : kOps)
    if (t.text == op.text) return &op;
  return nullptr;
}

int64_t Primary(TokenCursor& cur, const std::function<int64_t(const Token&)>& ident) {
  const Token& t = cur.Peek();
  // A token the lexer could not read raises its stored error once an expression needs its value.
  if (!t.error.empty()) throw Error(t.loc, t.error);
  if (t.kind == TokKind::Number) {
    cur.Next();
    return t.value;
  }
  if (t.kind == TokKind::Ident) {
    Token copy = t;
    cur.Next();
    return ident(copy);
  }
  if (cur.AcceptPunct("(")) {
    // Precedence 0 starts afresh inside the parentheses, whatever limit the caller has.
    int64_t v = EvalExpr(cur, ident, 0);
    cur.ExpectPunct(")", "')'");
    return v;
  }
  if (cur.AcceptPunct("-")) return -Primary(cur, ident);
  if (cur.AcceptPunct("+")) return Primary(cur, ident);
  // The mask keeps 32 bits, so ~0 is 4294967295 and not -1.
  if (cur.AcceptPunct("~")) return ~Primary(cur, ident) & 0xFFFFFFFFll;
  if (cur.AcceptPunct("!")) return !Primary(cur, ident);
  cur.Fail("expected a number, found " + Describe(t));
}

}  // namespace

int64_t EvalExpr(TokenCursor& cur, const std::function<int64_t(const Token&)>& ident,
                 int minPrecedence) {
  int64_t lhs = Primary(cur, ident);
  for (;;) {
    const BinOp* op = FindOp(cur.Peek());
    if (!op || op->precedence < minPrecedence) return lhs;
    SourceLoc loc = cur.Next().loc;
    int64_t rhs = EvalExpr(cur, ident, op->precedence + 1);
    std::string o = op->text;
    if ((o == "/" || o == "%") && rhs == 0) throw Error(loc, "division by zero");
    if (o == "||")
      lhs = lhs || rhs;
    else if (o == "&&")
      lhs = lhs && rhs;
    else if (o == "|")
      lhs = lhs | rhs;
    else if (o == "^")
      lhs = lhs ^ rhs;
    else if (o == "&")
      lhs = lhs & rhs;
    else if (o == "==")
      lhs = lhs == rhs;
    else if (o == "!=")
      lhs = lhs != rhs;
    else if (o == "<")
      lhs = lhs < rhs;
    else if (o == ">")
      lhs = lhs > rhs;
    else if (o == "<=")
      lhs = lhs <= rhs;
    else if (o == ">=")
      lhs = lhs >= rhs;
    else if (o == "<<")
      lhs = (rhs < 0 || rhs > 62) ? 0 : lhs << rhs;
    else if (o == ">>")
      lhs = (rhs < 0 || rhs > 62) ? 0 : lhs >> rhs;
    else if (o == "+")
      lhs = lhs + rhs;
    else if (o == "-")
      lhs = lhs - rhs;
    else if (o == "*")
      lhs = lhs * rhs;
    else if (o == "/")
      lhs = lhs / rhs;
    else
      lhs = lhs % rhs;
    // Keep values in a range where further arithmetic cannot overflow.
    if (lhs > 0xFFFFFFFFll || lhs < -0xFFFFFFFFll) throw Error(loc, "value out of range");
  }
}

}  // namespace rc
