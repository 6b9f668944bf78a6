#include "ini.h"

#include "cp1252.h"

namespace platform::kernel {
namespace {

constexpr size_t npos = std::string::npos;

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

}  // namespace

// Classifies every line and rejects none: what is neither a header nor an entry stays as Other and
// is written back unchanged.
IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  bool first = true;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    // A final line break adds no empty line after it: "a\nb\n" and "a\nb" both give two lines.
    text = nl == npos ? std::string_view() : text.substr(nl + 1);
    // Only the first line decides the line end used for the whole document, so a file with mixed
    // line ends comes out uniform.
    if (!raw.empty() && raw.back() == '\r') {
      if (first) doc.eol_ = "\r\n";
      while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    }
    first = false;
    Line line;
    line.text = std::string(raw);
    std::string_view t = Trim(raw);
    if (!t.empty() && t[0] == '[') {
      size_t close = t.find(']');
      line.kind = Kind::Section;
      // "[ Fonts ] x" gives the name "Fonts". Without a closing bracket the rest of the line is
      // the name.
      line.name = std::string(Trim(t.substr(1, close == npos ? npos : close - 1)));
    } else if (!t.empty() && t[0] != ';') {
      size_t eq = t.find('=');
      // A line without "=" or with nothing before it stays Other, so key lookups pass over it.
      if (eq != npos && !Trim(t.substr(0, eq)).empty()) {
        line.kind = Kind::Entry;
        line.name = std::string(Trim(t.substr(0, eq)));
      }
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

// Every line gets a line end, the last one too, even if the parsed text had none there.
std::string IniDocument::Format() const {
  std::string out;
  for (const Line& l : lines_) {
    out += l.text;
    out += eol_;
  }
  return out;
}

size_t IniDocument::FindSection(std::string_view section) const {
  std::string_view want = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && AnsiEqualNoCase(lines_[i].name, want)) return i;
  return npos;
}

size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

size_t IniDocument::FindKey(size_t header, std::string_view key) const {
  std::string_view want = Trim(key);
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Entry && AnsiEqualNoCase(lines_[i].name, want)) return i;
  return npos;
}

bool IniDocument::HasSection(std::string_view section) const {
  return FindSection(section) != npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  size_t h = FindSection(section);
  if (h == npos) return std::nullopt;
  size_t k = FindKey(h, key);
  if (k == npos) return std::nullopt;
  const std::string& text = lines_[k].text;
  // Cuts at the first "=", so "a=b=c" yields "b=c".
  std::string_view value = Trim(std::string_view(text).substr(text.find('=') + 1));
  // The size test keeps a lone quote character from counting as both ends of a pair. Only one pair
  // goes: blanks inside the quotes survive.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  size_t h = FindSection(section);
  if (h == npos) return keys;
  size_t end = SectionEnd(h);
  for (size_t i = h + 1; i < end; ++i) {
    if (lines_[i].kind != Kind::Entry) continue;
    bool seen = false;
    // A repeated key is listed once, in its first spelling and position, which matches the
    // occurrence that Get reads.
    for (const std::string& k : keys) seen = seen || AnsiEqualNoCase(k, lines_[i].name);
    if (!seen) keys.push_back(lines_[i].name);
  }
  return keys;
}

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> out;
  for (const Line& l : lines_) {
    if (l.kind != Kind::Section) continue;
    bool seen = false;
    for (const std::string& s : out) seen = seen || AnsiEqualNoCase(s, l.name);
    if (!seen) out.push_back(l.name);
  }
  return out;
}

bool IniDocument::Writable(std::string_view section, const char* key, const char* value) {
  if (section.find_first_of("\r\n]") != npos) return false;
  if (key) {
    std::string_view k = Trim(key);
    if (k.empty() || k.find_first_of("\r\n=") != npos || k[0] == ';' || k[0] == '[') return false;
  }
  if (value && std::string_view(value).find_first_of("\r\n") != npos) return false;
  return true;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view k = Trim(key);
  size_t h = FindSection(section);
  if (h == npos) {
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
    lines_.push_back(
        Line{Kind::Section, "[" + std::string(Trim(section)) + "]", std::string(Trim(section))});
    lines_.push_back(Line{Kind::Entry, std::string(k) + "=" + std::string(value), std::string(k)});
    return;
  }
  size_t at = FindKey(h, k);
  if (at != npos) {
    // Keep the key as the file spells it.
    lines_[at].text = lines_[at].name + "=" + std::string(value);
    return;
  }
  // After the section's last entry, so trailing comments and the blank line
  // before the next section stay where they are.
  size_t end = SectionEnd(h);
  size_t insert = h + 1;
  for (size_t i = h + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Entry) insert = i + 1;
  lines_.insert(lines_.begin() + static_cast<long>(insert),
                Line{Kind::Entry, std::string(k) + "=" + std::string(value), std::string(k)});
}

// Removes the first match only; a later duplicate of the key in that section then becomes the one
// that counts.
bool IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  size_t h = FindSection(section);
  if (h == npos) return false;
  size_t at = FindKey(h, key);
  if (at == npos) return false;
  lines_.erase(lines_.begin() + static_cast<long>(at));
  return true;
}

// Takes the comments and blank lines up to the next header along. A second section of the same
// name stays and is found from then on.
bool IniDocument::RemoveSection(std::string_view section) {
  size_t h = FindSection(section);
  if (h == npos) return false;
  lines_.erase(lines_.begin() + static_cast<long>(h),
               lines_.begin() + static_cast<long>(SectionEnd(h)));
  return true;
}

}  // namespace platform::kernel
