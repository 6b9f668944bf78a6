/*
 * Flattens a script and its included headers into one token list, with conditionals resolved and
 * macros replaced. Each file is tokenized whole and then walked: a '#' at the start of a line
 * sends that line to Directive, and other tokens pass through Expand when the current branch is
 * active. An include calls ProcessFile again with the same output, so its tokens land where the
 * directive stood. Macros carry over from file to file, while the stack of open conditionals
 * belongs to one file and must be empty at its end.
 */
#include "preproc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "expr.h"

namespace rc {

namespace fs = std::filesystem;

namespace {

// Stops a header that includes itself without a guard.
constexpr int kMaxIncludeDepth = 32;

// Locations and spacing are ignored, so a macro may be defined again with the same tokens laid out
// differently.
bool SameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].value != b[i].value) return false;
  return true;
}

// False means the file could not be opened, and text is then untouched. An empty file counts as
// read and gives empty text.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

Preprocessor::Preprocessor(std::vector<std::string> includeDirs)
    : includeDirs_(std::move(includeDirs)) {
  // Built-in constants become ordinary macros, so #ifdef sees them and #undef removes them. The
  // token text is the decimal form, and the redefinition check compares text as well as value.
  for (const auto& [name, value] : Predefined()) {
    Token t;
    t.kind = TokKind::Number;
    t.value = value;
    t.text = std::to_string(value);
    t.loc = {"<built-in>", 0};
    macros_[name] = Macro{{t}, false, t.loc};
  }
}

void Preprocessor::DefineFromCommandLine(const std::string& definition) {
  size_t eq = definition.find('=');
  std::string name = definition.substr(0, eq);
  // "NAME" alone means 1, "NAME=" gives an empty body, and "A=B=C" splits at the first '=' into A
  // and "B=C".
  std::string value = eq == std::string::npos ? "1" : definition.substr(eq + 1);
  SourceLoc loc{"<command line>", 0};
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
    throw Error(loc, "bad -D definition '" + definition + "'");
  std::vector<Token> body = Tokenize(value, "<command line>");
  for (const Token& t : body)
    if (!t.error.empty()) throw Error(loc, t.error);
  // Assignment replaces any earlier macro without the check #define makes, so the last definition
  // of a name wins, even over a built-in one.
  macros_[name] = Macro{body, false, loc};
}

std::vector<Token> Preprocessor::Run(const std::string& path) {
  std::vector<Token> out;
  ProcessFile(path, SourceLoc{}, out);
  return out;
}

// A quoted name is tried beside the including file first, then in the include directories in
// order; an angled name skips the first step. An absolute path is its own only candidate. An empty
// result means not found.
std::string Preprocessor::FindInclude(const std::string& name, bool angled,
                                      const std::string& from) const {
  std::vector<fs::path> candidates;
  if (fs::path(name).is_absolute()) {
    candidates.push_back(name);
  } else {
    if (!angled) candidates.push_back(fs::path(from).parent_path() / name);
    for (const auto& dir : includeDirs_) candidates.push_back(fs::path(dir) / name);
  }
  for (const auto& c : candidates) {
    std::error_code ec;
    // With the error code, a path that can't be examined counts as absent instead of throwing.
    if (fs::is_regular_file(c, ec)) return c.lexically_normal().string();
  }
  return std::string();
}

void Preprocessor::ProcessFile(const std::string& path, const SourceLoc& from,
                               std::vector<Token>& out) {
  std::string text;
  if (!ReadFile(path, text)) throw Error(from, "cannot read '" + path + "'");
  // Recorded at each read, so a header included twice is listed twice.
  files_.push_back(path);
  std::vector<Token> tokens = Tokenize(text, path);
  std::vector<Cond> conds;
  // The innermost entry is enough, because a conditional inside an inactive branch is never made
  // active.
  auto active = [&] { return conds.empty() || conds.back().active; };
  for (size_t i = 0; i < tokens.size();) {
    const Token& t = tokens[i];
    // Directives are gathered even in skipped text; otherwise a nested #if there would leave its
    // #endif to close the outer one.
    if (t.IsPunct("#") && t.atLineStart) {
      std::vector<Token> line;
      size_t j = i + 1;
      while (j < tokens.size() && !tokens[j].atLineStart) line.push_back(tokens[j++]);
      Directive(line, path, conds, out);
      i = j;
      continue;
    }
    if (active()) {
      // The tokenizer stores an error in the token, and it is raised only here, so skipped
      // branches may hold text that doesn't tokenize.
      if (!t.error.empty()) throw Error(t.loc, t.error);
      std::set<std::string> expanding;
      Expand(t, out, expanding, t.loc);
    }
    ++i;
  }
  if (!conds.empty()) throw Error(conds.back().loc, "#if without #endif");
}

// The conditional directives are handled before the test for an active branch, since they must
// keep the stack balanced in skipped text. All others have an effect only in active text.
void Preprocessor::Directive(const std::vector<Token>& line, const std::string& path,
                             std::vector<Cond>& conds, std::vector<Token>& out) {
  if (line.empty()) return;  // a lone "#"
  const Token& d = line[0];
  bool active = conds.empty() || conds.back().active;
  std::string name = d.kind == TokKind::Ident ? d.text : std::string();
  auto needName = [&](const char* what) -> const Token& {
    if (line.size() < 2 || line[1].kind != TokKind::Ident)
      throw Error(d.loc, std::string("#") + what + " expects a name");
    return line[1];
  };

  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool value = false;
    // In skipped text the condition is not evaluated, so errors in it don't matter.
    if (active) {
      if (name == "if") {
        value = EvalCondition(line, 1);
      } else {
        const Token& n = needName(name.c_str());
        if (line.size() > 2) throw Error(line[2].loc, "extra text after #" + name);
        value = macros_.count(n.text) == (name == "ifdef" ? 1u : 0u);
      }
    }
    conds.push_back(Cond{active && value, active && value, false, d.loc});
    // An inactive parent makes every branch inactive: mark one as taken.
    if (!active) conds.back().taken = true;
    return;
  }
  if (name == "elif") {
    if (conds.empty()) throw Error(d.loc, "#elif without #if");
    Cond& c = conds.back();
    if (c.sawElse) throw Error(d.loc, "#elif after #else");
    // Once a branch is taken, later #elif conditions are not even evaluated. After #if 0, #elif 1,
    // #elif 1, only the first #elif is active.
    if (c.taken) {
      c.active = false;
    } else {
      c.active = EvalCondition(line, 1);
      c.taken = c.active;
    }
    return;
  }
  if (name == "else") {
    if (conds.empty()) throw Error(d.loc, "#else without #if");
    Cond& c = conds.back();
    if (c.sawElse) throw Error(d.loc, "#else after #else");
    c.sawElse = true;
    // Must read taken before the next line sets it, or #else would never be active.
    c.active = !c.taken;
    c.taken = true;
    return;
  }
  if (name == "endif") {
    if (conds.empty()) throw Error(d.loc, "#endif without #if");
    conds.pop_back();
    return;
  }
  if (!active) return;

  if (name == "include") {
    if (line.size() < 2 || line[1].kind != TokKind::HeaderName)
      throw Error(d.loc, "#include expects \"file\" or <file>");
    const Token& h = line[1];
    if (!h.error.empty()) throw Error(h.loc, h.error);
    std::string found = FindInclude(h.text, h.value != 0, path);
    // The fallback comes after the search, so a windows.h found in an include directory is read
    // like any other header.
    if (found.empty()) {
      // The original system's header: its names are predefined here.
      if (LowerAscii(fs::path(h.text).filename().string()) == "windows.h") return;
      throw Error(h.loc, "cannot find include file '" + h.text + "'");
    }
    if (++depth_ > kMaxIncludeDepth) throw Error(h.loc, "#include nested too deeply");
    ProcessFile(found, h.loc, out);
    --depth_;
    return;
  }
  if (name == "define") {
    const Token& n = needName("define");
    Macro m;
    m.loc = n.loc;
    size_t k = 2;
    // As in C, only a '(' right after the name starts parameters: "#define A (1)" has the body
    // (1), while "#define A(x) x" is function-like.
    if (k < line.size() && line[k].IsPunct("(") && !line[k].spaceBefore) {
      // The parameters are skipped and not stored, because Expand rejects any use of such a macro.
      // Headers can still define them for other code.
      m.functionLike = true;
      while (k < line.size() && !line[k].IsPunct(")")) ++k;
      if (k == line.size()) throw Error(n.loc, "unterminated parameter list of " + n.text);
      ++k;
    }
    for (; k < line.size(); ++k) {
      // A function-like body is never expanded, so its token errors are tolerated.
      if (!line[k].error.empty() && !m.functionLike) throw Error(line[k].loc, line[k].error);
      m.body.push_back(line[k]);
    }
    auto old = macros_.find(n.text);
    if (old != macros_.end() &&
        (old->second.functionLike != m.functionLike || !SameTokens(old->second.body, m.body)))
      throw Error(n.loc, n.text + " redefined (first defined at " + old->second.loc.file +
                             (old->second.loc.line ? ":" + std::to_string(old->second.loc.line)
                                                   : std::string()) +
                             ")");
    macros_[n.text] = std::move(m);
    return;
  }
  if (name == "undef") {
    // Erasing a name that isn't defined does nothing, so #undef needs no check.
    macros_.erase(needName("undef").text);
    return;
  }
  if (name == "pragma") return;
  if (name == "error") {
    std::string text;
    for (size_t k = 1; k < line.size(); ++k) text += (k > 1 ? " " : "") + line[k].text;
    throw Error(d.loc, "#error " + text);
  }
  throw Error(d.loc, "unknown directive #" + d.text);
}

// Replaces a name by its body, recursively, while active holds the names being expanded. With A
// defined as B and B as A, a use of A goes through B and ends as a plain A.
void Preprocessor::Expand(const Token& t, std::vector<Token>& out, std::set<std::string>& active,
                          const SourceLoc& useLoc) {
  if (t.kind == TokKind::Ident && !active.count(t.text)) {
    auto it = macros_.find(t.text);
    if (it != macros_.end()) {
      if (it->second.functionLike)
        throw Error(useLoc, "function-like macro " + t.text + " cannot be used in a script");
      active.insert(t.text);
      for (const Token& b : it->second.body) Expand(b, out, active, useLoc);
      // Removed again so that the same name can expand later in an enclosing body, as in "X X".
      active.erase(t.text);
      return;
    }
  }
  Token copy = t;
  // Tokens from a body take the place of use. Messages then point into the script, and image paths
  // are resolved from the file with the statement, not the one with the macro.
  copy.loc = useLoc;
  copy.atLineStart = false;
  out.push_back(copy);
}

// Evaluates the tokens from start on, after the directive word. The operand of defined is looked
// up before expansion, which would otherwise replace the name with its value.
bool Preprocessor::EvalCondition(const std::vector<Token>& line, size_t start) {
  SourceLoc loc = line[0].loc;
  std::vector<Token> expr;
  for (size_t k = start; k < line.size(); ++k) {
    const Token& t = line[k];
    if (t.IsKeyword("DEFINED") && t.text == "defined") {
      bool paren = k + 1 < line.size() && line[k + 1].IsPunct("(");
      size_t n = k + (paren ? 2 : 1);
      if (n >= line.size() || line[n].kind != TokKind::Ident)
        throw Error(t.loc, "defined expects a name");
      if (paren && (n + 1 >= line.size() || !line[n + 1].IsPunct(")")))
        throw Error(t.loc, "defined( without ')'");
      Token v;
      v.kind = TokKind::Number;
      v.value = macros_.count(line[n].text) ? 1 : 0;
      v.text = std::to_string(v.value);
      v.loc = t.loc;
      expr.push_back(v);
      // Leaves k on the last token used, and the loop's ++k steps past it. For "defined ( X )"
      // starting at 1, n is 3 and k becomes 4.
      k = n + (paren ? 1 : 0);
      continue;
    }
    if (!t.error.empty()) throw Error(t.loc, t.error);
    std::set<std::string> expanding;
    Expand(t, expr, expanding, t.loc);
  }
  if (expr.empty()) throw Error(loc, "#if without a condition");
  TokenCursor cur(expr, loc);
  // Names that are not macros count as 0, as in C.
  int64_t v = EvalExpr(cur, [](const Token&) -> int64_t { return 0; });
  // Leftover tokens, as in "#if 1 2", are an error and not ignored.
  if (!cur.AtEnd()) cur.Fail("unexpected " + Describe(cur.Peek()) + " in #if");
  return v != 0;
}

}  // namespace rc
