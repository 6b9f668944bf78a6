// The help file from the manual and the topic map.
#include "mkhelp.h"

#include <cctype>
#include <set>
#include <sstream>

namespace mkhelp {
namespace {

// The help window reads a title or an index line of at most 79 characters
// with its CR LF, and a text line of at most 1499.
constexpr size_t kShortLine = 77;
constexpr size_t kTextLine = 1497;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Heading {
  int level;
  std::string title;
  size_t line;
};

// The manual's headings, outside fenced code.
std::vector<Heading> Headings(const std::vector<std::string>& lines) {
  std::vector<Heading> out;
  bool fenced = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.compare(0, 3, "```") == 0) fenced = !fenced;
    if (fenced) continue;
    size_t n = l.find_first_not_of('#');
    if (n == 0 || n > 6 || n == std::string::npos || l[n] != ' ') continue;
    out.push_back({int(n), PlainText(Trim(l.substr(n))), i});
  }
  return out;
}

// A part of the manual that a topic takes its words from.
struct Part {
  std::string heading;  // the section's title
  std::string select;   // "": the whole section; "intro": its text before
                        // its first subsection; else the paragraphs that
                        // begin with this text in bold, up to the next such
                        // paragraph
};

struct Topic {
  int number;
  std::string title;
  std::vector<Part> parts;
  int line;  // of the map
};

// Lines of the manual's section [begin, end) that a part selects.
struct Range {
  size_t begin, end;
  std::string heading;
};

class Maker {
 public:
  Maker(const std::string& manual, const std::string& topics)
      : manual_(SplitLines(manual)), map_(SplitLines(topics)), headings_(Headings(manual_)) {}

  Result Make() {
    ReadMap();
    if (!result_.errors.empty()) return result_;
    std::string file;
    for (const Topic& t : topics_)
      file += std::to_string(t.number) + " " + Ansi(t.title, t.line) + "\r\n";
    for (const Topic& t : topics_) {
      file += "#" + std::to_string(t.number) + "\r\n" + Ansi(t.title, t.line) + "\r\n";
      for (const std::string& line : Body(t)) file += line + "\r\n";
    }
    file += "#0\r\n";
    if (result_.errors.empty()) result_.file = file;
    return result_;
  }

 private:
  void Error(const std::string& what, int mapLine = 0) {
    result_.errors.push_back(mapLine ? "help/topics.txt:" + std::to_string(mapLine) + ": " + what
                                     : what);
  }

  std::string Ansi(const std::string& utf8, int mapLine) {
    std::string out, bad;
    if (!ToAnsi(utf8, &out, &bad))
      Error("\"" + utf8 + "\" holds " + bad + ", which Windows-1252 lacks", mapLine);
    return out;
  }

  // "NUMBER Title = Heading; Heading#intro; Heading#Bold lead"
  void ReadMap() {
    std::set<int> numbers;
    for (size_t i = 0; i < map_.size(); ++i) {
      int line = int(i + 1);
      std::string l = Trim(map_[i]);
      if (l.empty() || l[0] == '#') continue;
      size_t digits = l.find_first_not_of("0123456789");
      size_t eq = l.find(" = ");
      if (digits == 0 || digits == std::string::npos || l[digits] != ' ' ||
          eq == std::string::npos) {
        Error("not \"NUMBER Title = parts\"", line);
        continue;
      }
      Topic t;
      t.line = line;
      t.number = digits > 5 ? 0 : std::stoi(l.substr(0, digits));
      t.title = Trim(l.substr(digits, eq - digits));
      if (t.number < 1 || t.number > 32767) Error("a topic number is 1 to 32767", line);
      if (!numbers.insert(t.number).second)
        Error("topic " + std::to_string(t.number) + " twice", line);
      if (t.title.empty() || t.title.size() > kShortLine - 6)
        Error("a title of 1 to 71 characters", line);
      std::string rest = l.substr(eq + 3);
      size_t from = 0;
      while (from <= rest.size()) {
        size_t semi = rest.find(';', from);
        std::string p =
            Trim(rest.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
        from = semi == std::string::npos ? rest.size() + 1 : semi + 1;
        if (p.empty()) continue;
        size_t hash = p.find('#');
        Part part{Trim(p.substr(0, hash)),
                  hash == std::string::npos ? "" : Trim(p.substr(hash + 1))};
        t.parts.push_back(part);
      }
      if (t.parts.empty())
        Error("a topic takes its words from at least one part of the manual", line);
      topics_.push_back(t);
    }
    if (topics_.empty()) Error("help/topics.txt names no topic");
  }

  // The heading of that title, or null (an error said why).
  const Heading* Find(const std::string& title, int mapLine) {
    const Heading* found = nullptr;
    for (const Heading& h : headings_) {
      if (Lower(h.title) != Lower(title)) continue;
      if (found) {
        Error("the manual has two headings \"" + title + "\"", mapLine);
        return nullptr;
      }
      found = &h;
    }
    if (!found) Error("the manual has no heading \"" + title + "\"", mapLine);
    return found;
  }

  bool Select(const Part& part, int mapLine, Range* r) {
    const Heading* h = Find(part.heading, mapLine);
    if (!h) return false;
    size_t index = size_t(h - headings_.data());
    size_t sectionEnd = manual_.size(), ownEnd = manual_.size();
    for (size_t k = index + 1; k < headings_.size(); ++k) {
      if (ownEnd == manual_.size()) ownEnd = headings_[k].line;
      if (headings_[k].level <= h->level) {
        sectionEnd = headings_[k].line;
        break;
      }
    }
    r->heading = h->title;
    r->begin = h->line + 1;
    r->end = sectionEnd;
    if (part.select.empty()) return true;
    if (part.select == "intro") {
      r->end = ownEnd;
      return true;
    }
    // A paragraph that begins with the text in bold.
    std::string lead = "**" + part.select + "**";
    for (size_t i = r->begin; i < sectionEnd; ++i) {
      if (manual_[i].compare(0, lead.size(), lead) != 0) continue;
      r->begin = i;
      r->end = sectionEnd;
      for (size_t k = i + 1; k < sectionEnd; ++k)
        if (manual_[k].compare(0, 2, "**") == 0 && Trim(manual_[k - 1]).empty()) {
          r->end = k;
          break;
        }
      return true;
    }
    Error("the section \"" + part.heading + "\" has no paragraph that begins with " + lead,
          mapLine);
    return false;
  }

  std::vector<std::string> Body(const Topic& t) {
    std::vector<std::string> out;
    for (size_t p = 0; p < t.parts.size(); ++p) {
      Range r;
      if (!Select(t.parts[p], t.line, &r)) continue;
      std::vector<std::string> lines = HelpLines(manual_, r.begin, r.end);
      // A part after the first is headed by its section's title, unless it
      // is a paragraph that names itself.
      if (p > 0) {
        out.push_back("");
        if (t.parts[p].select.empty() || t.parts[p].select == "intro") {
          out.push_back(r.heading);
          out.push_back(std::string(r.heading.size(), '-'));
        }
      }
      for (const std::string& line : lines) {
        std::string ansi = Ansi(line, t.line);
        // A "#" at a line's start would end the topic.
        if (!ansi.empty() && ansi[0] == '#') ansi = " " + ansi;
        for (const std::string& piece : Pieces(ansi)) out.push_back(piece);
      }
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }

  // A line longer than the help window reads, in pieces cut at blanks.
  static std::vector<std::string> Pieces(const std::string& line) {
    std::vector<std::string> out;
    std::string rest = line;
    while (rest.size() > kTextLine) {
      size_t cut = rest.rfind(' ', kTextLine);
      if (cut == std::string::npos || cut == 0) cut = kTextLine;
      out.push_back(rest.substr(0, cut));
      rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
    }
    out.push_back(rest);
    return out;
  }

  std::vector<std::string> manual_, map_;
  std::vector<Heading> headings_;
  std::vector<Topic> topics_;
  Result result_;
};

}  // namespace

Result MakeHelpFile(const std::string& manual, const std::string& topics) {
  return Maker(manual, topics).Make();
}

}  // namespace mkhelp
