// Indexing the help file: the topic list's numbers, the topics' records
// and the warnings, for files of every shape.
#include <fstream>

#include "help_fixture.h"

namespace helptest {
namespace {

// Lines joined with a line end.
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

const char kTooMany[] = "Too many Help Messages - add a constant to n_NumHelpMessages";

struct LoadCase {
  const char* what;
  std::string file;
  std::vector<short> list;            // helpListBlock
  std::vector<int> topics;            // the records' numbers after record 0
  std::vector<std::string> titles;    // the line at each record's position
  std::vector<std::string> warnings;  // in order
};

// A topic list of five lines and sixteen topics 1 to 16.
std::string SixteenTopics() {
  std::vector<std::string> l = {"1 a", "2 b", "3 c", "4 d", "5 e"};
  for (int i = 1; i <= 16; i++) {
    l.push_back("#" + std::to_string(i));
    l.push_back("T" + std::to_string(i));
  }
  return Join(l);
}

std::vector<LoadCase> Cases() {
  const std::vector<std::string> basic = {
      "12 Twelve", "345 Three four five", "#12", "Title 12", "text of 12",
      "#345",      "Title 345",           "#0"};
  std::vector<LoadCase> cases = {
      {"CR LF lines, two- and three-digit numbers",
       Join(basic),
       {12, 345, 0},
       {12, 345},
       {"Title 12", "Title 345"},
       {}},
      {"LF-only lines", Join(basic, "\n"), {12, 345, 0}, {12, 345}, {"Title 12", "Title 345"}, {}},
      {"no #0: the end of the file ends the topics",
       Join({"5 Five", "#5", "Title 5", "text"}) + "#9\r\nTitle 9",
       {5, 0},
       {5, 9},
       {"Title 5", "Title 9"},
       {}},
      {"#0 ends the topics",
       Join({"12 a", "#12", "T12", "#0", "#13", "T13"}),
       {12, 0},
       {12},
       {"T12"},
       {}},
      {"a duplicate topic is recorded and told once per repetition",
       Join({"7 a", "8 b", "#7", "first", "#8", "T8", "#7", "second", "#7", "third"}),
       {7, 8, 0},
       {7, 8, 7, 7},
       {"first", "T8", "second", "third"},
       {"Duplicate help topic index 7", "Duplicate help topic index 7"}},
      {"five list lines hold fifteen topics; the sixteenth is told",
       SixteenTopics(),
       {1, 2, 3, 4, 5, 0},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "T11", "T12", "T13", "T14",
        "T15"},
       {kTooMany}},
      {"a list line without a number ends the numbers; # lines without one are skipped",
       Join({"3 c", "no number", "4 d", "#", "#x", "#3", "T3", "#4", "T4"}),
       {3, 0, 0, 0},
       {3, 4},
       {"T3", "T4"},
       {}},
      {"a number of 0 or less ends the list and is stored",
       Join({"3 c", "-2 minus", "4 d", "#3", "T3"}),
       {3, -2, 0, 0},
       {3},
       {"T3"},
       {}},
      {"numbers beyond 16 bits are none",
       Join({"70000 big", "#70000", "#65536", "#2", "T2"}),
       {0, 0},
       {2},
       {"T2"},
       {}},
      {"no # line: every line is the list", Join({"1 a", "2 b"}), {1, 2, 0}, {}, {}, {}},
  };
  // Lines longer than a read: a list line of 200 characters is one entry,
  // a "#5" inside a long text line is no topic, and a long "#" line's
  // topic starts after the whole line.
  std::string longEntry = "6 " + std::string(198, 'x');
  std::string longText = std::string(79, 't') + "#5 not a topic";
  std::string longTopic = "#7" + std::string(150, ' ') + "spaces";
  cases.push_back({"lines longer than the read buffer",
                   Join({longEntry, "7 seven", "#6", longText, longTopic, "T7"}),
                   {6, 7, 0},
                   {6, 7},
                   {longText, "T7"},
                   {}});
  return cases;
}

class Loading : public HelpTest {};

TEST_F(Loading, RecordsAndWarningsOfEachFile) {
  for (const LoadCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    ClearShown();
    UseHelpFile(c.file);
    for (size_t i = 0; i < c.warnings.size(); i++) Answer("OK");
    ASSERT_EQ(LoadHelp(), 1);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(Texts(), c.warnings);
    EXPECT_EQ(ListNumbers(), c.list);
    std::vector<HELPRECORD> records = Records();
    ASSERT_EQ(helpCount, int(c.topics.size() + 1));
    ASSERT_EQ(records.size(), c.topics.size() + 1);
    EXPECT_EQ(records[0].number, 0);
    EXPECT_EQ(records[0].position, 0);
    for (size_t i = 0; i < c.topics.size(); i++) {
      EXPECT_EQ(records[i + 1].number, c.topics[i]) << i;
      EXPECT_EQ(LineAt(records[i + 1].position), c.titles[i]) << i;
    }
  }
}

TEST_F(Loading, AMissingFileIsToldWithItsNameAndLaterRequestsAreRefused) {
  std::string path = UseHelpFile("1 a\r\n#1\r\nT\r\n");
  remove(path.c_str());
  Answer("OK", "Unable to open HELP file");
  Answer("OK");
  HELPBOX(limnarWnd[PARENTWND], 1);
  EXPECT_EQ(helpCount, 0);
  EXPECT_FALSE(helpListBlock || helpIndexBlock);
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].facts.caption, "Help System Warning");
  EXPECT_EQ(shown[0].facts.icon, "exclamation");
  EXPECT_EQ(shown[1].facts.caption, "Help System Filename");
  EXPECT_EQ(shown[1].facts.text, std::string(helpFileName));
  EXPECT_NE(shown[1].facts.text.find("LIMNAR.HLP"), std::string::npos);

  // The file is there now, but the help stays refused until it is
  // destroyed (as a new start of the program does).
  std::ofstream(path, std::ios::binary) << "1 a\r\n#1\r\nT\r\n";
  Answer("OK", "The Help System has not been initialized");
  HELPBOX(limnarWnd[PARENTWND], 1);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(helpActive, 0);
  DESTROYHELP();
  EXPECT_EQ(helpCount, -1);
  Answer("Done");
  HELPBOX(limnarWnd[PARENTWND], 1);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(helpCount, 2);
}

}  // namespace
}  // namespace helptest
