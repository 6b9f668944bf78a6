// The manual's Markdown as the help window's plain lines.
#include <cctype>
#include <cstdint>
#include <cstring>

#include "mkhelp.h"

namespace mkhelp {
namespace {

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool IsPunct(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The end of the link target that starts at s[i] == '(' (the index after
// its ')'), or npos.
size_t TargetEnd(const std::string& s, size_t i) {
  int depth = 0;
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] == '(') depth++;
    if (s[k] == ')' && --depth == 0) return k + 1;
  }
  return std::string::npos;
}

// The ']' that closes the '[' at s[i], or npos.
size_t LabelEnd(const std::string& s, size_t i) {
  int depth = 0;
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] == '\\') {
      ++k;
      continue;
    }
    if (s[k] == '[') depth++;
    if (s[k] == ']' && --depth == 0) return k;
  }
  return std::string::npos;
}

// A single '*' that opens emphasis: at the start or after a blank or an
// opening bracket, and before a character that is no blank; its closing
// '*' after a character that is no blank, before the end, a blank or
// punctuation. The index of that closing '*', or npos.
size_t EmphasisEnd(const std::string& s, size_t i) {
  if (i + 1 >= s.size() || IsSpace(s[i + 1]) || s[i + 1] == '*') return std::string::npos;
  if (i > 0 && !IsSpace(s[i - 1]) && s[i - 1] != '(' && s[i - 1] != '[') return std::string::npos;
  for (size_t k = i + 2; k < s.size(); ++k) {
    if (s[k] == '`') return std::string::npos;
    if (s[k] != '*' || IsSpace(s[k - 1])) continue;
    if (k + 1 < s.size() && s[k + 1] == '*') return std::string::npos;
    if (k + 1 == s.size() || IsSpace(s[k + 1]) || IsPunct(s[k + 1])) return k;
  }
  return std::string::npos;
}

struct Entity {
  const char* name;
  const char* text;
};
const Entity kEntities[] = {
    {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}};

}  // namespace

std::string PlainText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size() && IsPunct(s[i + 1])) {
      out += s[i + 1];
      i += 2;
    } else if (c == '`') {
      size_t run = s.find_first_not_of('`', i) - i;
      size_t close = s.find(std::string(run, '`'), i + run);
      if (close == std::string::npos) {
        out.append(s, i, run);
        i += run;
        continue;
      }
      std::string code = s.substr(i + run, close - i - run);
      if (code.size() >= 2 && code.front() == ' ' && code.back() == ' ')
        code = code.substr(1, code.size() - 2);
      out += code;
      i = close + run;
    } else if ((c == '!' && i + 1 < s.size() && s[i + 1] == '[') || c == '[') {
      size_t open = c == '!' ? i + 1 : i;
      size_t label = LabelEnd(s, open);
      size_t target = label != std::string::npos && label + 1 < s.size() && s[label + 1] == '('
                          ? TargetEnd(s, label + 1)
                          : std::string::npos;
      if (target == std::string::npos) {
        out += c;
        i++;
        continue;
      }
      // A picture is dropped; a link keeps its words.
      if (c == '[') out += PlainText(s.substr(open + 1, label - open - 1));
      i = target;
    } else if (c == '*' && i + 1 < s.size() && s[i + 1] == '*') {
      i += 2;
    } else if (c == '*') {
      size_t close = EmphasisEnd(s, i);
      if (close == std::string::npos) {
        out += c;
        i++;
      } else {
        out += PlainText(s.substr(i + 1, close - i - 1));
        i = close + 1;
      }
    } else if (c == '<' && s.compare(i, 4, "<br>") == 0) {
      out += ' ';
      i += 4;
    } else if (c == '<' &&
               (s.compare(i, 8, "<http://") == 0 || s.compare(i, 9, "<https://") == 0) &&
               s.find('>', i) != std::string::npos) {
      size_t close = s.find('>', i);
      out.append(s, i + 1, close - i - 1);
      i = close + 1;
    } else if (c == '&') {
      bool done = false;
      for (const Entity& e : kEntities)
        if (s.compare(i, strlen(e.name), e.name) == 0) {
          out += e.text;
          i += strlen(e.name);
          done = true;
          break;
        }
      if (!done) {
        out += c;
        i++;
      }
    } else {
      out += c;
      i++;
    }
  }
  return out;
}

namespace {

struct Ansi {
  uint32_t code;
  const char* text;
};
// Windows-1252's characters between 0x80 and 0x9F, and the nearest ASCII of
// a few that it lacks.
const Ansi kAnsi[] = {
    {0x20AC, "\x80"}, {0x201A, "\x82"}, {0x0192, "\x83"}, {0x201E, "\x84"}, {0x2026, "\x85"},
    {0x2020, "\x86"}, {0x2021, "\x87"}, {0x02C6, "\x88"}, {0x2030, "\x89"}, {0x0160, "\x8A"},
    {0x2039, "\x8B"}, {0x0152, "\x8C"}, {0x017D, "\x8E"}, {0x2018, "\x91"}, {0x2019, "\x92"},
    {0x201C, "\x93"}, {0x201D, "\x94"}, {0x2022, "\x95"}, {0x2013, "\x96"}, {0x2014, "\x97"},
    {0x02DC, "\x98"}, {0x2122, "\x99"}, {0x0161, "\x9A"}, {0x203A, "\x9B"}, {0x0153, "\x9C"},
    {0x017E, "\x9E"}, {0x0178, "\x9F"}, {0x2192, "->"},   {0x2190, "<-"},   {0x2194, "<->"},
    {0x21D2, "=>"},   {0x2264, "<="},   {0x2265, ">="},   {0x2260, "<>"},   {0x2212, "-"},
    {0x2011, "-"},    {0x2010, "-"},    {0x2009, " "},    {0x202F, " "},    {0x2007, " "},
    {0x2248, "~"},    {0x2032, "'"},    {0x2033, "\""},
};

}  // namespace

bool ToAnsi(const std::string& utf8, std::string* out, std::string* bad) {
  out->clear();
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    uint32_t code;
    size_t len;
    if (b < 0x80) {
      code = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      code = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      code = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      code = b & 0x07;
      len = 4;
    } else {
      *bad = "a byte that is no UTF-8";
      return false;
    }
    if (i + len > utf8.size()) {
      *bad = "a cut UTF-8 sequence";
      return false;
    }
    for (size_t k = 1; k < len; ++k) {
      unsigned char c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) {
        *bad = "a byte that is no UTF-8";
        return false;
      }
      code = (code << 6) | (c & 0x3F);
    }
    i += len;
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      *out += static_cast<char>(code);
      continue;
    }
    const char* text = nullptr;
    for (const Ansi& a : kAnsi)
      if (a.code == code) text = a.text;
    if (!text) {
      char name[16];
      snprintf(name, sizeof name, "U+%04X", code);
      *bad = name;
      return false;
    }
    *out += text;
  }
  return true;
}

namespace {

enum class Kind { Blank, Comment, Heading, Table, Picture, Item, Number, Code, Text };

bool IsItem(const std::string& line, size_t* textAt) {
  size_t a = line.find_first_not_of(' ');
  if (a == std::string::npos || a > 3 || a + 1 >= line.size()) return false;
  if ((line[a] == '-' || line[a] == '*' || line[a] == '+') && line[a + 1] == ' ') {
    *textAt = a + 2;
    return true;
  }
  return false;
}

bool IsNumbered(const std::string& line) {
  size_t a = line.find_first_not_of(' ');
  if (a == std::string::npos || a > 3) return false;
  size_t d = a;
  while (d < line.size() && std::isdigit(static_cast<unsigned char>(line[d]))) d++;
  return d > a && d + 1 < line.size() && (line[d] == '.' || line[d] == ')') && line[d + 1] == ' ';
}

int HeadingLevel(const std::string& line) {
  size_t n = line.find_first_not_of('#');
  if (n == 0 || n > 6 || n == std::string::npos || line[n] != ' ') return 0;
  return int(n);
}

Kind KindOf(const std::string& line, bool afterBlank) {
  size_t at;
  if (IsBlank(line)) return Kind::Blank;
  if (line.compare(0, 4, "<!--") == 0) return Kind::Comment;
  if (HeadingLevel(line)) return Kind::Heading;
  if (afterBlank && line.compare(0, 4, "    ") == 0) return Kind::Code;
  std::string t = Trim(line);
  if (t[0] == '|') return Kind::Table;
  if (t.compare(0, 2, "![") == 0 && t.back() == ')') return Kind::Picture;
  if (IsItem(line, &at)) return Kind::Item;
  if (IsNumbered(line)) return Kind::Number;
  return Kind::Text;
}

// The cells of a table row, without its outer bars.
std::vector<std::string> Cells(const std::string& row) {
  std::string t = Trim(row);
  std::vector<std::string> cells;
  std::string cell;
  bool code = false;
  for (size_t i = 1; i < t.size(); ++i) {
    char c = t[i];
    if (c == '\\' && i + 1 < t.size() && t[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (c == '`') {
      code = !code;
      cell += c;
    } else if (c == '|' && !code) {
      cells.push_back(PlainText(Trim(cell)));
      cell.clear();
    } else {
      cell += c;
    }
  }
  if (!Trim(cell).empty()) cells.push_back(PlainText(Trim(cell)));
  return cells;
}

bool IsRule(const std::string& row) { return row.find_first_not_of("|-: \t") == std::string::npos; }

bool EndsSentence(const std::string& s) {
  return !s.empty() && (s.back() == '.' || s.back() == '!' || s.back() == '?' || s.back() == ':');
}

// A table row as one bulleted line: two columns as "first: second"; more as
// "first. Heading: cell. Heading: cell."
std::string RowLine(const std::vector<std::string>& head, const std::vector<std::string>& row) {
  std::string line = "- ";
  if (row.empty()) return "";
  if (head.size() <= 2) {
    line += row[0];
    for (size_t i = 1; i < row.size(); ++i)
      if (!row[i].empty()) line += (line.size() > 2 ? ": " : "") + row[i];
    return line;
  }
  line += row[0];
  if (!EndsSentence(row[0])) line += ".";
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i].empty()) continue;
    line += " " + (i < head.size() ? head[i] + ": " : "") + row[i];
    if (!EndsSentence(row[i])) line += ".";
  }
  return line;
}

}  // namespace

std::vector<std::string> HelpLines(const std::vector<std::string>& lines, size_t begin,
                                   size_t end) {
  std::vector<std::string> out;
  bool part = false;     // a block is to be parted from the one before
  bool caption = false;  // a picture was dropped: its caption goes too
  bool afterBlank = true;
  // No empty line comes right under a heading's underline.
  auto underline = [&] {
    return !out.empty() && !out.back().empty() &&
           out.back().find_first_not_of('-') == std::string::npos;
  };
  auto emit = [&](const std::string& s) {
    if (part && !out.empty() && !underline()) out.push_back("");
    part = false;
    out.push_back(s);
  };
  size_t i = begin;
  while (i < end) {
    const std::string& line = lines[i];
    Kind kind = KindOf(line, afterBlank);
    if (kind == Kind::Blank) {
      part = true;
      afterBlank = true;
      ++i;
      continue;
    }
    bool wasBlank = afterBlank;
    afterBlank = false;
    bool wasCaption = caption;
    caption = false;
    switch (kind) {
      case Kind::Comment:
        while (i < end && lines[i].find("-->") == std::string::npos) ++i;
        ++i;
        caption = wasCaption;
        afterBlank = wasBlank;
        break;
      case Kind::Heading: {
        std::string title = PlainText(Trim(line.substr(size_t(HeadingLevel(line)))));
        part = true;
        emit(title);
        out.push_back(std::string(title.size(), '-'));
        part = true;
        ++i;
        break;
      }
      case Kind::Code:
        // Indented lines, and the empty lines between them.
        part = true;
        while (i < end) {
          if (lines[i].compare(0, 4, "    ") == 0) {
            emit("  " + lines[i].substr(4));
            ++i;
            continue;
          }
          size_t next = i;
          while (next < end && IsBlank(lines[next])) ++next;
          if (next == i || next == end || lines[next].compare(0, 4, "    ") != 0) break;
          for (; i < next; ++i) out.push_back("");
        }
        part = true;
        break;
      case Kind::Table: {
        std::vector<std::string> head = Cells(line);
        ++i;
        part = true;
        for (; i < end && KindOf(lines[i], false) == Kind::Table; ++i) {
          if (IsRule(lines[i])) continue;
          std::string row = RowLine(head, Cells(lines[i]));
          if (!row.empty()) {
            emit(row);
          }
        }
        part = true;
        break;
      }
      case Kind::Picture:
        caption = true;
        ++i;
        break;
      case Kind::Item:
      case Kind::Number: {
        size_t at = 0;
        std::string text =
            kind == Kind::Item && IsItem(line, &at) ? "- " + Trim(line.substr(at)) : Trim(line);
        // Continuation lines, indented or not, up to a blank line or the next item.
        for (++i; i < end; ++i) {
          Kind k = KindOf(lines[i], false);
          if (k != Kind::Text) break;
          text += " " + Trim(lines[i]);
        }
        std::string plain = kind == Kind::Item ? "- " + PlainText(text.substr(2)) : PlainText(text);
        // Items of one list follow each other without an empty line.
        if (!out.empty() && !part) {
          out.push_back(plain);
        } else {
          emit(plain);
        }
        break;
      }
      case Kind::Text: {
        std::string text = Trim(line);
        for (++i; i < end; ++i) {
          Kind k = KindOf(lines[i], false);
          if (k != Kind::Text) break;
          text += " " + Trim(lines[i]);
        }
        // The caption under a picture is all in emphasis.
        bool wholeEmphasis =
            text.size() > 2 && text.front() == '*' && text.back() == '*' && text[1] != '*';
        if (wasCaption && wholeEmphasis) break;
        part = true;
        emit(PlainText(text));
        part = true;
        break;
      }
      case Kind::Blank: break;
    }
  }
  return out;
}

}  // namespace mkhelp
