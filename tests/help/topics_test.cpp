// The help file that the build made: every topic that the program's code
// can show is in it, once in its index, and shows as readable text. The
// topics are collected from the code itself (its calls of the help box and
// the tables and variables they take the number from), so that a new Help
// button with a topic the file lacks fails here.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "help_fixture.h"
#include "shipped_help.h"

namespace helptest {
namespace {

namespace fs = std::filesystem;

// The program's folders (those that are there).
const char* const kFolders[] = {"app",   "store",   "tools", "cutout", "zoom",
                                "files", "dialogs", "print", "help",   "scan"};

std::string WithoutComments(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// The arguments of the call whose "(" is at s[open], split at top-level
// commas.
std::vector<std::string> Arguments(const std::string& s, size_t open) {
  std::vector<std::string> args(1);
  int depth = 0;
  for (size_t i = open; i < s.size(); i++) {
    char c = s[i];
    if (c == '(' || c == '[') depth++;
    if (c == ')' || c == ']') depth--;
    if (depth == 0) break;
    if (i == open) continue;
    if (c == ',' && depth == 1)
      args.emplace_back();
    else
      args.back() += c;
  }
  for (auto& a : args) a = std::regex_replace(a, std::regex("^\\s+|\\s+$"), "");
  return args;
}

std::vector<int> Literals(const std::string& expr) {
  std::vector<int> out;
  static const std::regex number("\\b\\d+\\b");
  for (std::sregex_iterator it(expr.begin(), expr.end(), number), end; it != end; ++it)
    out.push_back(std::stoi(it->str()));
  return out;
}

struct Found {
  std::map<int, std::string> topics;  // number, where it was found
  std::vector<std::string> unknown;   // topic arguments that name no number
};

// The topics a source file can show.
void Collect(const fs::path& file, Found* f) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = WithoutComments(ss.str());
  const std::string where = file.filename().string();
  static const std::regex call("\\b(HELPBOX|ToolHelp)\\s*\\(");
  static const std::regex assign("\\b(helpnumber|helpTopicNumber)\\s*=\\s*([^;=][^;]*);");
  static const std::regex identifier("[A-Za-z_]\\w*");
  // Names through which a number passes on: the file dialog's help number,
  // and the topic that ToolHelp hands on.
  const std::set<std::string> passedOn = {"helpnumber", "topic"};
  for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
    size_t open = size_t(it->position() + it->length() - 1);
    std::vector<std::string> args = Arguments(text, open);
    const std::string& arg = (*it)[1] == "HELPBOX" ? args.back() : args.front();
    if (arg.rfind("int ", 0) == 0) continue;  // the declaration
    if (std::regex_match(arg, std::regex("\\d+"))) {
      // Topic 0 is the index.
      if (std::stoi(arg)) f->topics.emplace(std::stoi(arg), where);
    } else if (std::regex_match(arg, std::regex("TOOLHELP\\s*\\[.*\\]"))) {
      for (int t : TOOLHELP) f->topics.emplace(t, where + " (TOOLHELP)");
    } else if (!std::regex_match(arg, identifier) || !passedOn.count(arg)) {
      f->unknown.push_back(where + ": " + (*it)[1].str() + "(... " + arg + ")");
    }
  }
  for (std::sregex_iterator it(text.begin(), text.end(), assign), end; it != end; ++it)
    for (int t : Literals((*it)[2]))
      if (t != 0) f->topics.emplace(t, where + " (" + (*it)[1].str() + ")");
}

Found ProgramTopics() {
  Found f;
  for (const char* folder : kFolders) {
    fs::path dir = fs::path(LIMNAR_SOURCE_DIR) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      std::string ext = e.path().extension().string();
      if (e.path().string().find("/mkhelp/") != std::string::npos) continue;
      if (ext == ".cpp" || ext == ".h") Collect(e.path(), &f);
    }
  }
  return f;
}

class ShippedHelp : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    helpPath_ = std::string(LIMNAR_BINARY_DIR) + "/LIMNAR.HLP";
    ASSERT_TRUE(fs::exists(helpPath_));
    DESTROYHELP();
    INITHELP(helpPath_.c_str());
    // Answers that stay unused unless a warning comes.
    for (int i = 0; i < 3; i++) Answer("OK");
    ASSERT_EQ(LoadHelp(), 1);
    EXPECT_EQ(Pending(), 3u) << "the shipped file loads without a warning";
    for (const auto& t : Texts()) ADD_FAILURE() << t;
  }
  // The index's entries: number and text.
  std::vector<std::pair<int, std::string>> Index() {
    std::vector<std::pair<int, std::string>> out;
    std::ifstream in(helpPath_, std::ios::binary);
    std::string line;
    while (std::getline(in, line) && line[0] != '#') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t space = line.find(' ');
      out.emplace_back(atoi(line.c_str()),
                       space == std::string::npos ? "" : line.substr(space + 1));
    }
    return out;
  }
};

TEST_F(ShippedHelp, EveryTopicTheProgramCanShowIsInTheFileAndItsIndexOnce) {
  Found found = ProgramTopics();
  for (const auto& u : found.unknown) ADD_FAILURE() << "cannot tell which topic " << u << " shows";
  // What the collection must find for it to be working at all: the Help
  // command, the toolbox's table and the file dialog's numbers.
  EXPECT_TRUE(found.topics.count(20));
  EXPECT_TRUE(found.topics.count(TOOLHELP[7]));
  EXPECT_TRUE(found.topics.count(13));

  std::map<int, int> inIndex;
  for (const auto& [number, text] : Index()) inIndex[number]++;
  std::set<int> recorded;
  for (const HELPRECORD& r : Records())
    if (r.number) recorded.insert(r.number);
  for (const auto& [topic, where] : found.topics) {
    EXPECT_TRUE(recorded.count(topic))
        << "topic " << topic << " of " << where << " is not in the help file";
    EXPECT_EQ(inIndex[topic], 1) << "topic " << topic << " of " << where << " in the index";
  }
  // And the index holds no entry without a topic, nor a topic twice.
  for (const auto& [number, count] : inIndex) {
    EXPECT_TRUE(recorded.count(number)) << "index entry " << number << " has no topic";
    EXPECT_EQ(count, 1) << "index entry " << number;
  }
  EXPECT_EQ(recorded.size(), Records().size() - 1) << "a topic number twice";
  EXPECT_EQ(inIndex.size(), recorded.size()) << "a topic that the index does not list";
}

TEST_F(ShippedHelp, EveryTopicShowsItsTitleAndPlainText) {
  for (const auto& [number, text] : Index()) {
    SCOPED_TRACE(number);
    HWND hDlg = OpenTopicWindow(number);
    std::vector<std::string> lines = Lines(hDlg, IDC_HELPTEXT);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], text);
    for (const auto& l : lines) {
      // No Markdown is left over.
      for (const char* mark : {"**", "](", "`", "<!--", "|"})
        EXPECT_EQ(l.find(mark), std::string::npos) << l;
    }
    DestroyWindow(hDlg);
  }
  EXPECT_EQ(Pending(), 3u);
}

// Every part of the manual that tells how to use the program is in some
// topic: a section the map does not reach is help that the user never
// sees. A section is reached when the map names it (whole, its
// introduction or a paragraph of it) or names a section around it whole.
TEST(ManualInHelp, EverySectionWithTextIsInATopic) {
  // Not about the running program: the manual's contents, how to start the
  // program from a shell, and the list of grayed commands; and a section
  // that only points to the Cut-outs.
  const std::set<std::string> outside = {"Limnar user manual", "Starting Limnar", "Installing",
                                         "Not yet available", "Scissors and Pick"};
  std::set<std::string> named, whole;
  {
    std::ifstream in(fs::path(LIMNAR_SOURCE_DIR) / "help" / "topics.txt");
    std::string line;
    while (std::getline(in, line)) {
      size_t eq = line.find(" = ");
      if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
      std::stringstream parts(line.substr(eq + 3));
      std::string part;
      while (std::getline(parts, part, ';')) {
        part = std::regex_replace(part, std::regex("^\\s+|\\s+$"), "");
        size_t hash = part.find('#');
        named.insert(part.substr(0, hash));
        if (hash == std::string::npos) whole.insert(part);
      }
    }
  }
  ASSERT_FALSE(named.empty());
  struct Section {
    std::string title;
    std::vector<std::string> around;  // the sections it lies in
    bool hasText = false;
  };
  std::vector<Section> sections;
  {
    std::ifstream in(fs::path(LIMNAR_SOURCE_DIR) / "docs" / "manual.md");
    std::string line;
    std::vector<std::string> open;  // the headings that hold this line, outermost first
    bool code = false;
    while (std::getline(in, line)) {
      if (line.rfind("```", 0) == 0) code = !code;
      std::smatch m;
      if (!code && std::regex_match(line, m, std::regex("(#+) (.*)"))) {
        size_t level = size_t(m[1].length());
        open.resize(level - 1);
        Section s;
        s.title = m[2];
        s.around = open;
        sections.push_back(s);
        open.push_back(s.title);
      } else if (!sections.empty() && line.find_first_not_of(' ') != std::string::npos &&
                 line.rfind("![", 0) != 0) {
        sections.back().hasText = true;
      }
    }
  }
  ASSERT_GT(sections.size(), 10u);
  for (const auto& s : sections) {
    if (!s.hasText || outside.count(s.title)) continue;
    bool reached = named.count(s.title) > 0;
    for (const auto& a : s.around) reached = reached || whole.count(a);
    EXPECT_TRUE(reached) << "the manual's \"" << s.title << "\" is in no help topic";
  }
}

}  // namespace
}  // namespace helptest

namespace helptest {
namespace {

// The Help buttons of the dialogs, pressed as the user presses them: each
// shows its dialog's topic and leaves the dialog open.
class HelpButtons : public HelpTest {
 protected:
  void SetUp() override {
    Setting("Limnar", "help", ShippedHelpDirectory());
    HelpTest::SetUp();
  }
};

TEST_F(HelpButtons, EachDialogShowsItsTopic) {
  const struct {
    WORD command;
    const char* title;  // of the topic shown
  } cases[] = {
      {IDM_OPEN, "Opening a picture"},
      {IDM_SAVEAS, "Save As"},
      {IDM_SAVE, "Saving a picture"},
      {IDM_NEW, "New picture"},
      {IDM_BRUSHSHAPES, "Brush shapes"},
      {IDM_PASTEFROM, "Paste From"},
      {IDM_PAGESETUP, "Page Setup"},
      {IDM_PRINTERSETUP, "Printer Setup"},
      {IDM_PRINT, "Print"},
      {IDM_GETPATTERNS, "Get Patterns"},
      {IDM_SAVEPATTERNS, "Save Patterns"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ClearShown();
    Answer("Help");
    Answer("Done");
    Answer("Cancel");
    Command(c.command);
    EXPECT_EQ(Pending(), 0u);
    // The dialog, then its help; Cancel, the last answer, went to the
    // dialog, which stayed.
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].ended && shown[1].ended);
    std::vector<std::string> help;
    for (const auto& ctl : shown[1].facts.controls)
      if (ctl.id == IDC_HELPTEXT) help = ctl.items;
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help[0], c.title);
  }
}

}  // namespace
}  // namespace helptest
