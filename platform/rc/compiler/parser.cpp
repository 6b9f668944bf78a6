#include "parser.h"

#include <cctype>
#include <filesystem>

#include "preproc.h"
#include "textimage.h"

namespace rc {

using platform::ResourceId;

namespace {

// Resource names are stored and compared in this form, so names that differ only in case are the
// same resource.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The RT_ constants are small integers in pointer form; this gets the integer back.
WORD TypeOf(const char* rt) { return WORD(uintptr_t(rt)); }

const char* TypeName(WORD type) {
  switch (type) {
    case 1: return "CURSOR";
    case 2: return "BITMAP";
    case 3: return "ICON";
    case 4: return "MENU";
    case 5: return "DIALOG";
    case 9: return "ACCELERATORS";
    case 10: return "RCDATA";
    default: return "resource";
  }
}

std::string Where(const SourceLoc& loc) {
  return loc.file + (loc.line ? ":" + std::to_string(loc.line) : std::string());
}

}  // namespace

void Parser::Expected(const std::string& what) const {
  Fail("expected " + what + ", found " + Describe(cur_.Peek()));
}

// The first token is checked here so that the message can say what was wanted; the evaluator knows
// nothing of what.
int64_t Parser::Number(const char* what) {
  const Token& t = cur_.Peek();
  bool starts = t.kind == TokKind::Number || t.kind == TokKind::Ident || t.IsPunct("(") ||
                t.IsPunct("-") || t.IsPunct("+") || t.IsPunct("~") || t.IsPunct("!");
  if (!starts) Expected(what);
  return EvalExpr(cur_, [](const Token& name) -> int64_t {
    throw Error(name.loc, "undefined name '" + name.text + "'");
  });
}

// The location is taken before evaluation moves the cursor, so a range error points at the start
// of the value.
int64_t Parser::NumberIn(const char* what, int64_t lo, int64_t hi) {
  SourceLoc loc = cur_.Peek().loc;
  int64_t v = Number(what);
  if (v < lo || v > hi)
    throw Error(loc, std::string(what) + " " + std::to_string(v) + " out of range " +
                         std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

WORD Parser::ControlId() { return WORD(NumberIn("control id", -32768, 65535)); }

int Parser::Coord(const char* what) { return int(NumberIn(what, -32768, 32767)); }

// Reads terms joined by '|' and applies them from left to right: a plain term sets bits, one after
// NOT clears them. From 0x50000000, "NOT 0x10000000 | 1" first gives 0x40000000 and then
// 0x40000001.
DWORD Parser::Style(DWORD initial) {
  uint32_t style = initial;
  do {
    bool clear = cur_.AcceptKeyword("NOT");
    SourceLoc loc = cur_.Peek().loc;
    const Token& t = cur_.Peek();
    if (!(t.kind == TokKind::Number || t.kind == TokKind::Ident || t.IsPunct("(") ||
          t.IsPunct("~") || t.IsPunct("-")))
      Expected("a style");
    // The evaluator must leave '|' for this loop; otherwise NOT would cover the rest of the list
    // and not one term.
    int64_t v = EvalExpr(
        cur_,
        [](const Token& name) -> int64_t {
          throw Error(name.loc, "undefined name '" + name.text + "'");
        },
        kAboveOr);
    // Both signed and unsigned 32-bit spellings are allowed, so -1 becomes 0xFFFFFFFF.
    if (v < -0x80000000ll || v > 0xFFFFFFFFll) throw Error(loc, "style out of range");
    uint32_t bits = uint32_t(v);
    style = clear ? style & ~bits : style | bits;
  } while (cur_.AcceptPunct("|"));
  return style;
}

std::string Parser::String(const char* what) {
  if (cur_.Peek().kind != TokKind::String) Expected(what);
  std::string s = cur_.Next().text;
  while (cur_.Peek().kind == TokKind::String) s += cur_.Next().text;
  return s;
}

void Parser::Comma() { cur_.ExpectPunct(",", "','"); }

void Parser::Begin() {
  if (!cur_.AcceptKeyword("BEGIN") && !cur_.AcceptPunct("{")) Expected("BEGIN");
}

// A true result has consumed the closing token, so callers test it once per loop pass and never
// again afterwards. Running out of tokens is an error, which keeps those loops from going on
// forever. END and '}' each close a block, whichever way it was opened.
bool Parser::AtBlockEnd() {
  if (cur_.AtEnd()) Fail("missing END");
  return cur_.AcceptKeyword("END") || cur_.AcceptPunct("}");
}

// Loading options of the original system; they mean nothing here.
void Parser::MemoryOptions() {
  static const char* options[] = {"PRELOAD",     "LOADONCALL", "FIXED", "MOVEABLE",
                                  "DISCARDABLE", "PURE",       "IMPURE"};
  for (bool more = true; more;) {
    more = false;
    for (const char* o : options)
      if (cur_.AcceptKeyword(o)) more = true;
  }
}

// An identifier or string is taken as a name; anything else must evaluate to 1 to 65535. Zero is
// not a valid number for a resource.
ResourceId Parser::Name(const char* what) {
  const Token& t = cur_.Peek();
  if (t.kind == TokKind::Ident || t.kind == TokKind::String) {
    std::string name = Upper(cur_.Next().text);
    if (name.empty()) Fail(std::string("empty ") + what);
    return ResourceId(name);
  }
  return ResourceId(WORD(NumberIn(what, 1, 65535)));
}

// The key joins type and upper-case name, as in "5/ABOUT", so a menu and a dialog may share a name
// but two dialogs may not.
void Parser::Add(WORD type, const ResourceId& id, const SourceLoc& loc,
                 platform::ResourceData data) {
  std::string key = std::to_string(type) + "/" + Upper(id.ToString());
  // emplace leaves an existing entry alone, so on a duplicate it->second is still the first
  // definition's place.
  auto [it, fresh] = seen_.emplace(key, loc);
  if (!fresh)
    throw Error(loc, std::string("duplicate ") + TypeName(type) + " " + id.ToString() +
                         " (first defined at " + Where(it->second) + ")");
  result_.module.resources.push_back({type, id, std::move(data)});
}

ParseResult Parser::Run(const std::string& moduleName, bool program) {
  result_.module.name = moduleName;
  result_.module.program = program;
  while (!cur_.AtEnd()) {
    const Token& first = cur_.Peek();
    SourceLoc loc = first.loc;
    if (first.IsKeyword("STRINGTABLE")) {
      cur_.Next();
      StringTable();
      continue;
    }
    ResourceId id = Name("resource name");
    const Token& kind = cur_.Peek();
    if (kind.kind != TokKind::Ident) Expected("a resource type after " + id.ToString());
    std::string k = Upper(kind.text);
    cur_.Next();
    if (k == "MENU")
      Menu(id, loc);
    else if (k == "ACCELERATORS")
      Accelerators(id, loc);
    else if (k == "DIALOG")
      Dialog(id, loc);
    else if (k == "BITMAP")
      ImageStatement(TypeOf(RT_BITMAP), id, loc);
    else if (k == "CURSOR")
      ImageStatement(TypeOf(RT_CURSOR), id, loc);
    else if (k == "ICON")
      ImageStatement(TypeOf(RT_ICON), id, loc);
    else if (k == "RCDATA")
      RcData(id, loc);
    else
      throw Error(kind.loc, "unknown resource type '" + kind.text + "'");
  }
  return std::move(result_);
}

// Strings from all STRINGTABLE blocks share one id space: stringsSeen_ lives as long as the
// parser, so a repeat in a later block is caught too. The comma after the id is optional.
void Parser::StringTable() {
  MemoryOptions();
  Begin();
  while (!AtBlockEnd()) {
    SourceLoc loc = cur_.Peek().loc;
    WORD id = WORD(NumberIn("string id", 0, 65535));
    cur_.AcceptPunct(",");
    SourceLoc textLoc = cur_.Peek().loc;
    std::string text = String("a string");
    // Each string is stored with a one-byte length on the original system.
    if (text.size() > 255)
      throw Error(textLoc, "string " + std::to_string(id) + " is longer than 255 characters");
    auto [it, fresh] = stringsSeen_.emplace(id, loc);
    if (!fresh)
      throw Error(loc, "duplicate string id " + std::to_string(id) + " (first defined at " +
                           Where(it->second) + ")");
    result_.module.strings[id] = text;
  }
}

void Parser::ImageStatement(WORD type, const ResourceId& id, const SourceLoc& loc) {
  MemoryOptions();
  SourceLoc fileLoc = cur_.Peek().loc;
  std::string file = String("an image file name");
  namespace fs = std::filesystem;
  fs::path path =
      fs::path(file).is_absolute() ? fs::path(file) : fs::path(fileLoc.file).parent_path() / file;
  std::string p = path.lexically_normal().string();
  platform::Image img = ReadTextImageFile(p, fileLoc);
  result_.imageFiles.push_back(p);
  static const char* kinds[] = {"a bitmap", "a cursor", "an icon"};
  platform::ImageKind want = type == TypeOf(RT_BITMAP)   ? platform::ImageKind::Bitmap
                             : type == TypeOf(RT_CURSOR) ? platform::ImageKind::Cursor
                                                         : platform::ImageKind::Icon;
  if (img.kind != want)
    throw Error(fileLoc, "'" + file + "' holds " + kinds[int(img.kind)] + ", " + TypeName(type) +
                             " needs " + kinds[int(want)]);
  Add(type, id, loc, std::move(img));
}

// Items are separated by commas, and a trailing comma is an error. Strings add their bytes with no
// terminating zero, so "ab", 1, 2L gives 61 62 01 00 02 00 00 00 in hex.
void Parser::RcData(const ResourceId& id, const SourceLoc& loc) {
  MemoryOptions();
  Begin();
  std::vector<BYTE> bytes;
  bool first = true;
  while (!AtBlockEnd()) {
    if (!first) Comma();
    first = false;
    if (cur_.Peek().kind == TokKind::String) {
      for (char c : String("data")) bytes.push_back(BYTE(c));
      continue;
    }
    // A number is a word, or a double word with an L suffix.
    bool dword = false;
    const Token& t = cur_.Peek();
    // Only the first token of the value is examined for the suffix.
    if (t.kind == TokKind::Number && !t.text.empty() &&
        (t.text.back() == 'L' || t.text.back() == 'l'))
      dword = true;
    int64_t v = NumberIn("data", -0x80000000ll, 0xFFFFFFFFll);
    int n = dword ? 4 : 2;
    if (!dword && (v < -32768 || v > 65535)) Fail("value needs an L suffix (double word)");
    // Low byte first: 258 is written as 02 01. A negative value keeps its two's complement bytes,
    // so -1 gives FF FF.
    for (int i = 0; i < n; ++i) bytes.push_back(BYTE(uint64_t(v) >> (8 * i)));
  }
  Add(TypeOf(RT_RCDATA), id, loc, std::move(bytes));
}

ParseResult ParseScript(const std::vector<Token>& tokens, const std::string& moduleName,
                        bool program) {
  return Parser(tokens).Run(moduleName, program);
}

ParseResult CompileScript(const std::string& path, const std::vector<std::string>& includeDirs,
                          const std::vector<std::string>& defines, const std::string& moduleName,
                          bool program, std::vector<std::string>* files) {
  Preprocessor pp(includeDirs);
  // Definitions must be in place before Run, which resolves conditionals as it reads.
  for (const auto& d : defines) pp.DefineFromCommandLine(d);
  std::vector<Token> tokens = pp.Run(path);
  ParseResult r = ParseScript(tokens, moduleName, program);
  // Filled only after a successful parse; on an error the caller's list stays as it was. Images
  // follow the script and headers.
  if (files) {
    *files = pp.Files();
    files->insert(files->end(), r.imageFiles.begin(), r.imageFiles.end());
  }
  return r;
}

}  // namespace rc
