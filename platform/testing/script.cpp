// The script runner: the test driver's steps from a text file, one per line,
// printing what the program shows.
#include <cctype>
#include <iostream>
#include <map>
#include <sstream>

#include "script.h"
#include "platform/codepage.h"
#include "platform/backend.h"

namespace platform {
namespace {

struct StepEntry {
  std::string usage;
  ScriptStep fn;
};

std::map<std::string, StepEntry>& Steps() {
  static std::map<std::string, StepEntry> s;
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void RegisterScriptStep(const std::string& name, const std::string& usage, ScriptStep step) {
  Steps()[Lower(name)] = StepEntry{usage, std::move(step)};
}

namespace testing {

bool Tokenize(const std::string& line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    if (line[i] == '#') break;  // a comment to the end of the line
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          w.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e);
        } else {
          w.push_back(c);
        }
      }
      if (!closed) {
        *error = "unterminated quotation";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        w.push_back(line[i++]);
    }
    words->push_back(w);
  }
  return true;
}

std::string Describe(const TestDriver& d, HWND hwnd) {
  // Titles are Windows-1252; what the runner prints is UTF-8, as scripts are.
  std::string t = AnsiToUtf8(d.Title(hwnd));
  return "\"" + t + "\" (" + d.ClassName(hwnd) + ")";
}

}  // namespace testing

int RunScript(TestDriver& driver, std::istream& script, const std::string& baseDir,
              std::ostream& out, std::ostream& err) {
  testing::RegisterBuiltinSteps();
  ScriptContext ctx{driver, out, HWND(), baseDir};
  // What the program shows: its top-level windows coming and going, and
  // their titles (the menu loop's pop-ups are not windows of the program's).
  int observer = 0;
  driver.WithBaton([&] {
    observer = backend::AddWindowObserver([&driver, &out](HWND h, backend::WindowEvent event) {
      if (driver.ClassName(h) == "#32768") return;
      const char* what = event == backend::kWindowShown    ? "shown"
                         : event == backend::kWindowHidden ? "hidden"
                                                           : "title";
      out << "window " << testing::Describe(driver, h) << " " << what << "\n";
    });
  });
  int status = 0;
  std::string line;
  int lineNo = 0;
  while (std::getline(script, line)) {
    ++lineNo;
    std::vector<std::string> words;
    std::string error;
    if (!testing::Tokenize(line, &words, &error)) {
      err << "line " << lineNo << ": " << error << "\n";
      status = 1;
      break;
    }
    if (words.empty()) continue;
    auto it = Steps().find(Lower(words[0]));
    if (it == Steps().end()) {
      err << "line " << lineNo << ": unknown step \"" << words[0] << "\"\n";
      status = 1;
      break;
    }
    std::vector<std::string> args(words.begin() + 1, words.end());
    bool done = it->second.fn(ctx, args, &error);
    // A step that left the program busy does not finish: the script stops
    // there instead of waiting on each step after it.
    if (done && driver.Stuck()) {
      done = false;
      error = "the program does not come to rest (a minute of real time)";
    }
    if (!done) {
      err << "line " << lineNo << ": " << words[0] << ": "
          << (error.empty() ? "usage: " + it->second.usage : error) << "\n";
      status = 1;
      break;
    }
    out.flush();
    if (driver.Finished()) {
      out << "program ended with " << driver.WaitForExit() << "\n";
      break;
    }
  }
  driver.WithBaton([&] { backend::RemoveWindowObserver(observer); });
  out.flush();
  return status;
}

}  // namespace platform
