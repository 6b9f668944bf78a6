// An INI document (WIN.INI and private profiles) kept line by line, so that
// comments, blank lines and the order of everything survive a rewrite.
// Sections and keys compare case-insensitively; the first occurrence of a
// section or key is the one that counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel {

class IniDocument {
 public:
  static IniDocument Parse(std::string_view text);
  std::string Format() const;

  bool HasSection(std::string_view section) const;
  // The value as a program sees it: blanks around it and one pair of
  // enclosing quotes removed.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::vector<std::string> Keys(std::string_view section) const;
  std::vector<std::string> Sections() const;

  // Whether a section, key and value can be written without adding lines
  // or sections of their own: no line breaks anywhere, no "]" in the
  // section, and a key that is not empty, has no "=" and does not start
  // like a comment or a section header. A null key or value (a removal) is
  // always fine.
  static bool Writable(std::string_view section, const char* key, const char* value);
  void Set(std::string_view section, std::string_view key, std::string_view value);
  bool RemoveKey(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;  // the line as it stands in the file, without line end
    std::string name;  // section or key name, trimmed
  };
  // Index of the first header of the section, or npos.
  size_t FindSection(std::string_view section) const;
  // Lines of a section: (header, end) with end the next header or the end.
  size_t SectionEnd(size_t header) const;
  size_t FindKey(size_t header, std::string_view key) const;

  std::vector<Line> lines_;
  std::string eol_ = "\n";
};

}  // namespace platform::kernel
