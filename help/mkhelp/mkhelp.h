// The help file LIMNAR.HLP made from the user manual: a topic map names,
// for each topic, its number, its title and the parts of the manual that
// are its words, so that the manual and the help never say different
// things. Built and run at build time (limnar_mkhelp).
#pragma once

#include <string>
#include <vector>

namespace mkhelp {

struct Result {
  std::string file;                 // the help file: Windows-1252, CR LF
  std::vector<std::string> errors;  // when not empty, nothing is to be written
};

// The help file from the manual (Markdown, UTF-8) and the topic map (see
// help/topics.txt for its form).
Result MakeHelpFile(const std::string& manual, const std::string& topics);

// Markdown inline text as plain text: code spans, links, emphasis and
// escapes resolved, pictures dropped (UTF-8 in and out).
std::string PlainText(const std::string& markdown);

// UTF-8 as Windows-1252; characters it lacks become the nearest ASCII
// where there is one. False (with *bad the first character that has no
// form) otherwise.
bool ToAnsi(const std::string& utf8, std::string* out, std::string* bad);

// The help text lines of manual lines [begin, end): paragraphs and list
// items become one line each (the list items and table rows bulleted with
// "- "), headings a line underlined with "-", blocks parted by an empty
// line.
std::vector<std::string> HelpLines(const std::vector<std::string>& lines, size_t begin, size_t end);

}  // namespace mkhelp
