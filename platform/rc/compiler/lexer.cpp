#include "lexer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace rc {

// word must be in upper case, since only the token's letters are raised before comparing. The
// length test comes first and keeps word[i] inside word.
bool Token::IsKeyword(const char* word) const {
  if (kind != TokKind::Ident || text.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

int CodePointTo1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  // The printable characters that Windows-1252 puts at 0x80 to 0x9F.
  static const uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  for (int i = 0; i < 32; ++i)
    if (high[i] && high[i] == cp) return 0x80 + i;
  return -1;
}

namespace {

class Lexer {
 public:
  Lexer(const std::string& text, const std::string& file) : s_(text), file_(file) {}

  std::vector<Token> Run() {
    std::vector<Token> out;
    bool lineStart = true;
    for (;;) {
      size_t before = pos_;
      bool newline = SkipSpace();
      // Comments and continuations count as space like blanks do, and so does the start of the
      // text.
      bool spaced = pos_ != before || before == 0;
      if (newline) lineStart = true;
      if (pos_ >= s_.size()) break;
      Token t;
      t.loc = {file_, line_};
      t.atLineStart = lineStart;
      t.spaceBefore = spaced;
      lineStart = false;
      size_t start = pos_;
      try {
        LexToken(t);
      } catch (const Error& e) {
        // Partly read text is dropped for a placeholder, and reading goes on from where the
        // failure left pos_.
        t.kind = TokKind::Punct;
        t.text = "?";
        t.error = e.message();
        // LexPunct fails without moving pos_; without this step the loop would meet the same
        // character for ever.
        if (pos_ == start) ++pos_;
      }
      out.push_back(t);
      // After "#include" the rest of the line is one header name.
      if (out.size() >= 2 && out.back().kind == TokKind::Ident && out.back().text == "include" &&
          out[out.size() - 2].IsPunct("#") && out[out.size() - 2].atLineStart)
        LexHeaderName(out);
    }
    return out;
  }

 private:
  void LexToken(Token& t) {
    char c = s_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      t.kind = TokKind::Ident;
      while (pos_ < s_.size() &&
             (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
        t.text += s_[pos_++];
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      LexNumber(t);
    } else if (c == '"') {
      LexString(t);
    } else if (c == '\'') {
      LexChar(t);
    } else {
      LexPunct(t);
    }
  }

  // A character constant of a C header: 'A', '\n'.
  void LexChar(Token& t) {
    t.kind = TokKind::Number;
    ++pos_;
    std::string v;
    // A closing quote, a line end or the end of the input adds nothing to v, so the size test
    // below rejects it.
    if (Peek(0) == '\\')
      LexEscape(v);
    else if (Peek(0) != '\'' && Peek(0) != '\n' && Peek(0))
      v += s_[pos_++];
    if (v.size() != 1 || Peek(0) != '\'') Fail("bad character constant");
    ++pos_;
    // The cast keeps the value from 0 to 255: '\377' is 255 and not negative.
    t.value = static_cast<unsigned char>(v[0]);
    t.text = "'" + v + "'";
  }

  [[noreturn]] void Fail(const std::string& msg) { throw Error({file_, line_}, msg); }

  // Skips blanks, comments and line continuations; true when a new line began.
  bool SkipSpace() {
    // Set only by a line end outside comments and continuations. Those inside them advance line_
    // but do not make the next token the first of a line.
    bool newline = false;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        newline = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '\\' && Peek(1) == '\n') {
        pos_ += 2;
        ++line_;
      } else if (c == '\\' && Peek(1) == '\r' && Peek(2) == '\n') {
        pos_ += 3;
        ++line_;
      } else if (c == '/' && Peek(1) == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else if (c == '/' && Peek(1) == '*') {
        // Kept because line_ moves on to the end of the text before the missing end is noticed;
        // the error names the line where the comment opens.
        int startLine = line_;
        pos_ += 2;
        while (pos_ < s_.size() && !(s_[pos_] == '*' && Peek(1) == '/')) {
          if (s_[pos_] == '\n') ++line_;
          ++pos_;
        }
        if (pos_ >= s_.size()) throw Error({file_, startLine}, "unterminated comment");
        pos_ += 2;
      } else {
        break;
      }
    }
    return newline;
  }

  // Gives 0 past the end, so that callers can look ahead without testing the length.
  char Peek(size_t ahead) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : 0; }

  void LexNumber(Token& t) {
    t.kind = TokKind::Number;
    size_t start = pos_;
    uint64_t v = 0;
    auto overflow = [&] { Fail("number too large: " + s_.substr(start, pos_ - start)); };
    if (s_[pos_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
      pos_ += 2;
      if (!std::isxdigit(static_cast<unsigned char>(Peek(0)))) Fail("bad hexadecimal number");
      while (std::isxdigit(static_cast<unsigned char>(Peek(0)))) {
        char c = char(std::tolower(static_cast<unsigned char>(s_[pos_++])));
        v = v * 16 + uint64_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
        // Tested after each digit, so v is at most 0xFFFFFFFF before the next one and the 64-bit
        // sum cannot wrap.
        if (v > 0xFFFFFFFFull) overflow();
      }
    } else if (s_[pos_] == '0') {
      // A lone 0 comes here too and stays 0, while 017 gives 1 * 8 + 7 = 15.
      ++pos_;
      while (std::isdigit(static_cast<unsigned char>(Peek(0)))) {
        char c = s_[pos_++];
        if (c > '7') Fail("bad octal number: " + s_.substr(start, pos_ - start));
        v = v * 8 + uint64_t(c - '0');
        if (v > 0xFFFFFFFFull) overflow();
      }
    } else {
      while (std::isdigit(static_cast<unsigned char>(Peek(0)))) {
        v = v * 10 + uint64_t(s_[pos_++] - '0');
        if (v > 0xFFFFFFFFull) overflow();
      }
    }
    while (Peek(0) == 'l' || Peek(0) == 'L' || Peek(0) == 'u' || Peek(0) == 'U') ++pos_;
    // A number that runs into a name is an error: 10ab reports "bad number: 10a".
    if (std::isalnum(static_cast<unsigned char>(Peek(0))) || Peek(0) == '_')
      Fail("bad number: " + s_.substr(start, pos_ - start + 1));
    t.value = int64_t(v);
    t.text = s_.substr(start, pos_ - start);
  }

  // A string with C escapes; "" inside stands for one quote. Text that is
  // UTF-8 becomes Windows-1252; other bytes are taken as they are.
  void LexString(Token& t) {
    t.kind = TokKind::String;
    int startLine = line_;
    ++pos_;
    for (;;) {
      if (pos_ >= s_.size() || s_[pos_] == '\n')
        throw Error({file_, startLine}, "unterminated string");
      char c = s_[pos_];
      if (c == '"') {
        // The doubled quote is tested before the closing one, so "a""b" is one string, a"b, and
        // not two strings side by side.
        if (Peek(1) == '"') {
          t.text += '"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      if (c == '\\') {
        LexEscape(t.text);
        continue;
      }
      unsigned char u = static_cast<unsigned char>(c);
      if (u >= 0x80) {
        LexUtf8(t.text);
        continue;
      }
      t.text += c;
      ++pos_;
    }
  }

  void LexEscape(std::string& out) {
    char e = Peek(1);
    pos_ += 2;
    switch (e) {
      case 'n': out += '\n'; return;
      case 't': out += '\t'; return;
      case 'r': out += '\r'; return;
      case 'a': out += '\a'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'v': out += '\v'; return;
      case '\\': out += '\\'; return;
      case '"': out += '"'; return;
      case '\'': out += '\''; return;
      case '?': out += '?'; return;
      case 'x':
      case 'X': {
        int v = 0, n = 0;
        while (n < 2 && std::isxdigit(static_cast<unsigned char>(Peek(0)))) {
          char c = char(std::tolower(static_cast<unsigned char>(s_[pos_++])));
          v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
          ++n;
        }
        if (n == 0) Fail("\\x without hexadecimal digits");
        out += char(v);
        return;
      }
      default:
        if (e >= '0' && e <= '7') {
          int v = e - '0', n = 1;
          while (n < 3 && Peek(0) >= '0' && Peek(0) <= '7') {
            v = v * 8 + (s_[pos_++] - '0');
            ++n;
          }
          if (v > 255) Fail("octal escape above \\377");
          out += char(v);
          return;
        }
        Fail(std::string("unknown escape \\") + (e ? std::string(1, e) : std::string()));
    }
  }

  void LexUtf8(std::string& out) {
    unsigned char u = static_cast<unsigned char>(s_[pos_]);
    // n is the number of bytes after the lead byte, or -1 when this cannot be one. C3 A9 has n = 1
    // and gives (3 << 6) | 0x29 = 0xE9; E2 82 AC has n = 2 and gives 0x20AC, which is stored as
    // 0x80.
    int n = (u & 0xE0) == 0xC0 ? 1 : (u & 0xF0) == 0xE0 ? 2 : (u & 0xF8) == 0xF0 ? 3 : -1;
    uint32_t cp = n == 1 ? (u & 0x1F) : n == 2 ? (u & 0x0F) : (u & 0x07);
    // All n bytes must lie inside the text before the loop may read them.
    bool valid = n > 0 && pos_ + size_t(n) < s_.size();
    for (int i = 1; valid && i <= n; ++i) {
      unsigned char cont = static_cast<unsigned char>(s_[pos_ + size_t(i)]);
      // A Windows-1252 byte E9 before a plain letter fails here and is kept as E9.
      if ((cont & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (!valid) {  // not UTF-8: a Windows-1252 byte as it stands
      out += s_[pos_++];
      return;
    }
    // Valid UTF-8 without a Windows-1252 code is an error and does not fall back to the raw bytes.
    int b = CodePointTo1252(cp);
    if (b < 0) Fail("character U+" + Hex(cp) + " has no Windows-1252 code");
    out += char(b);
    pos_ += size_t(n) + 1;
  }

  static std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
  }

  void LexPunct(Token& t) {
    t.kind = TokKind::Punct;
    // Pairs are tried before single characters; otherwise "<=" would be read as "<" and "=".
    static const char* two[] = {"<<", ">>", "==", "!=", "<=", ">=", "&&", "||"};
    for (const char* p : two)
      if (s_[pos_] == p[0] && Peek(1) == p[1]) {
        t.text = p;
        pos_ += 2;
        return;
      }
    static const char single[] = ",|&^+-*/%~!(){}<>=#";
    char c = s_[pos_];
    // strchr also finds the terminating zero of single, so a zero byte needs a test of its own.
    if (!std::strchr(single, c) || c == 0) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u >= 0x20 && u < 0x7F) Fail(std::string("unexpected character '") + c + "'");
      // Hex pads to four digits: byte 0x80 gives 0080, and substr(2) leaves 80.
      Fail("unexpected byte 0x" + Hex(u).substr(2));
    }
    t.text = std::string(1, c);
    ++pos_;
  }

  // Runs outside the try block of Run, so a failure here ends the whole pass instead of leaving an
  // error token.
  void LexHeaderName(std::vector<Token>& out) {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    char open = Peek(0);
    if (open != '"' && open != '<') Fail("#include expects \"file\" or <file>");
    char close = open == '"' ? '"' : '>';
    // The name is taken as it stands: no escapes are decoded, so a backslash stays a backslash.
    size_t start = ++pos_;
    while (pos_ < s_.size() && s_[pos_] != close && s_[pos_] != '\n') ++pos_;
    if (Peek(0) != close) Fail("unterminated #include file name");
    Token t;
    t.kind = TokKind::HeaderName;
    t.text = s_.substr(start, pos_ - start);
    t.value = open == '<';  // searched in the include directories only
    t.loc = {file_, line_};
    ++pos_;
    out.push_back(t);
  }

  // Only a reference, so the text must outlive the Lexer. Tokenize uses the Lexer up within one
  // call, and the tokens hold their own copies.
  const std::string& s_;
  std::string file_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& text, const std::string& fileName) {
  return Lexer(text, fileName).Run();
}

}  // namespace rc
