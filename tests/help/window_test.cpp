// The topic and index windows: what they show, stepping through the
// topics, word wrapping, the index's choices, and the help box that runs
// them one after the other.
#include <fstream>
#include <sstream>

#include "help_fixture.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"

namespace helptest {
namespace {

const std::string kSeparator(53, '-');

class HelpWindows : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    UseHelpFile(
        "5 Five\r\n7 Seven\r\n9 Nine\r\nEntry without a number\r\n"
        "#5\r\nFive\r\nThe text of five.\r\n\r\nIts second paragraph.\r\n"
        "#7\r\nSeven\r\nThe text of seven.\r\n"
        "#9\r\nNine\r\nThe text of nine.\r\n#0\r\n");
  }
  std::vector<std::string> Topic(HWND hDlg) { return Lines(hDlg, IDC_HELPTEXT); }
  static unsigned Beeps() { return platform::debug::MessageBeeps().count; }
};

TEST_F(HelpWindows, ATopicIsItsTitleASeparatorAndItsLines) {
  HWND hDlg = OpenTopicWindow(5);
  EXPECT_EQ(Topic(hDlg), (std::vector<std::string>{"Five", kSeparator, "The text of five.", "",
                                                   "Its second paragraph."}));
  EXPECT_EQ(helpPosition, 1);
  DestroyWindow(hDlg);
}

TEST_F(HelpWindows, NextAndPreviousGoRoundTheTopics) {
  HWND hDlg = OpenTopicWindow(7);
  const struct {
    int command;
    const char* title;
  } steps[] = {{IDC_HELPNEXT, "Nine"},  {IDC_HELPNEXT, "Five"}, {IDC_HELPPREV, "Nine"},
               {IDC_HELPPREV, "Seven"}, {IDC_HELPPREV, "Five"}, {IDC_HELPPREV, "Nine"}};
  for (const auto& s : steps) {
    Command(hDlg, s.command);
    ASSERT_FALSE(Topic(hDlg).empty());
    EXPECT_EQ(Topic(hDlg)[0], s.title);
  }
  EXPECT_EQ(helpTopicNumber, 9);
  DestroyWindow(hDlg);

  // A repeated number is passed over: its first topic is the one shown.
  UseHelpFile("1 a\r\n#5\r\nFive\r\n#7\r\nSeven\r\n#5\r\nFive again\r\n#9\r\nNine\r\n");
  Answer("OK", "Duplicate help topic index 5");
  hDlg = OpenTopicWindow(7);
  Command(hDlg, IDC_HELPNEXT);
  EXPECT_EQ(Topic(hDlg)[0], "Nine");
  Command(hDlg, IDC_HELPPREV);
  EXPECT_EQ(Topic(hDlg)[0], "Seven");
  DestroyWindow(hDlg);

  // One topic: Next and Previous have nowhere to go.
  UseHelpFile("1 a\r\n#1\r\nOnly\r\ntext\r\n");
  hDlg = OpenTopicWindow(1);
  Command(hDlg, IDC_HELPNEXT);
  Command(hDlg, IDC_HELPPREV);
  EXPECT_EQ(Topic(hDlg), (std::vector<std::string>{"Only", kSeparator, "text"}));
  EXPECT_EQ(Pending(), 0u);
  DestroyWindow(hDlg);
}

TEST_F(HelpWindows, AMissingTopicOrFileIsToldAndTheWindowKeepsItsText) {
  Answer("OK", "Help Topic 42 not found in help file");
  HWND hDlg = OpenTopicWindow(42);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(Topic(hDlg).empty());
  Command(hDlg, IDC_HELPNEXT);  // from no topic to the first
  EXPECT_EQ(Topic(hDlg)[0], "Five");

  // The file gone after indexing: each display says so.
  remove(helpPath_.c_str());
  Answer("OK", "Unable to open HELP file");
  Command(hDlg, IDC_HELPNEXT);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(Topic(hDlg)[0], "Five");
  DestroyWindow(hDlg);
  Answer("OK", "Unable to open HELP file");
  hDlg = OpenIndexWindow();
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(Lines(hDlg, IDC_HELPLIST).empty());
  DestroyWindow(hDlg);
  auto shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().facts.caption, "Help System Warning");
}

TEST_F(HelpWindows, TheIndexListsTheEntriesAndViewTakesTheirTopics) {
  HWND hDlg = OpenIndexWindow();
  EXPECT_EQ(Lines(hDlg, IDC_HELPLIST),
            (std::vector<std::string>{"Five", "Seven", "Nine", "without a number"}));
  EXPECT_EQ(SendDlgItemMessage(hDlg, IDC_HELPLIST, LB_GETCURSEL, 0, 0), 0);

  SendDlgItemMessage(hDlg, IDC_HELPLIST, LB_SETCURSEL, 1, 0);
  Command(hDlg, IDOK);
  EXPECT_EQ(helpTopicNumber, 7);
  EXPECT_TRUE(Lines(hDlg, IDC_HELPLIST).empty()) << "emptied as the topic follows";
  DestroyWindow(hDlg);

  // A double click is View; an entry past the list's numbers has no topic.
  hDlg = OpenIndexWindow();
  SendDlgItemMessage(hDlg, IDC_HELPLIST, LB_SETCURSEL, 2, 0);
  Command(hDlg, IDC_HELPLIST, LBN_DBLCLK);
  EXPECT_EQ(helpTopicNumber, 9);
  DestroyWindow(hDlg);
  hDlg = OpenIndexWindow();
  unsigned beeps = Beeps();
  SendDlgItemMessage(hDlg, IDC_HELPLIST, LB_SETCURSEL, 3, 0);
  Command(hDlg, IDOK);
  EXPECT_EQ(helpTopicNumber, 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Lines(hDlg, IDC_HELPLIST).size(), 4u);
  Command(hDlg, IDC_HELP);
  EXPECT_EQ(helpTopicNumber, 20) << "the help on help";
  DestroyWindow(hDlg);
}

TEST_F(HelpWindows, TheHelpBoxGoesFromTopicToIndexAndBackUntilDone) {
  Answer("Topics");  // topic 7
  Answer("View");    // the index, its first entry selected
  Answer("Next");    // topic 5, then 7
  Answer("Topics");
  Answer("Help");  // topic 20, which the file lacks
  Answer("OK", "Help Topic 20 not found in help file");
  Answer("Done");
  HELPBOX(limnarWnd[PARENTWND], 7);
  EXPECT_EQ(Pending(), 0u);
  auto shown = Shown();
  struct Seen {
    bool index;
    std::string first;  // the first line, or the selected entry
    int result;
  };
  std::vector<Seen> seen;
  for (const auto& s : shown) {
    if (s.facts.messageBox) continue;
    for (const auto& c : s.facts.controls) {
      if (c.className != "listbox") continue;
      bool index = c.id == IDC_HELPLIST;
      std::string first = index ? (c.selected >= 0 ? c.items[size_t(c.selected)] : "?")
                                : (c.items.empty() ? "" : c.items[0]);
      seen.push_back({index, first, s.result});
    }
  }
  const std::vector<Seen> want = {{false, "Seven", 0},
                                  {true, "Five", 0},
                                  {false, "Five", 0},
                                  {true, "Five", 0},
                                  {false, "", 1}};
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(seen[i].index, want[i].index) << i;
    EXPECT_EQ(seen[i].first, want[i].first) << i;
    EXPECT_EQ(seen[i].result, want[i].result) << i;
  }
  EXPECT_EQ(helpActive, 0);
  EXPECT_FALSE(hHelpLine);
}

// The help box, from topic to index and back until done, leaves no file
// open (the file is opened again for each topic) and no GDI object or
// window behind. The first round loads the index, which stays.
TEST_F(HelpWindows, TheHelpBoxKeepsNoFileNorObject) {
  using platform::Kind;
  const Kind kinds[] = {Kind::DC, Kind::Font, Kind::Bitmap, Kind::Brush, Kind::Window};
  auto counts = [&] {
    std::vector<size_t> c{platform::debug::OpenFileCount()};
    for (Kind k : kinds) c.push_back(platform::LiveCount(k));
    return c;
  };
  auto round = [&] {
    Answer("Next");
    Answer("Previous");
    Answer("Topics");
    Answer("View");
    Answer("Done");
    HELPBOX(limnarWnd[PARENTWND], 7);
    EXPECT_EQ(Pending(), 0u);
  };
  round();
  std::vector<size_t> before = counts();
  round();
  EXPECT_EQ(counts(), before);
}

TEST_F(HelpWindows, ARequestWhileHelpIsUpIsIgnored) {
  // The toolbox's right click arrives while the help box runs.
  PostMessage(limnarWnd[TOOLWND], WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  Answer("Done");
  Answer("Done");  // for a second help box, which must not come
  HELPBOX(limnarWnd[PARENTWND], 5);
  Pump();
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(Shown().size(), 1u);
}

// --- Word wrapping ------------------------------------------------------------------

std::string Words(int n, const char* word = "word") {
  std::string s;
  for (int i = 0; i < n; i++) s += (i ? " " : "") + std::string(word) + std::to_string(i);
  return s;
}

std::string NoSpaces(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

TEST_F(HelpWindows, LongLinesWrapAfterWordsAndBulletsKeepTheirIndent) {
  const struct {
    const char* what;
    std::string line;
    size_t indent;  // of the lines after the first
  } cases[] = {
      {"a plain line", Words(60), 0},
      {"a dash bullet", "- " + Words(60), 2},
      {"a star bullet with three blanks", "*   " + Words(60), 4},
      {"a bullet of character 7", "\x07 " + Words(60), 2},
      {"no blank after the dash: no bullet", "-x " + Words(60), 0},
      {"a word wider than the window", std::string(300, 'x') + " end", 0},
      {"a bulleted word wider than the window", "- " + std::string(300, 'y'), 2},
  };
  std::string file = "1 a\r\n";
  int n = 0;
  for (const auto& c : cases) file += "#" + std::to_string(++n) + "\r\nTitle\r\n" + c.line + "\r\n";
  UseHelpFile(file);
  n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND hDlg = OpenTopicWindow(++n);
    int w = WrapWidth(hDlg);
    std::vector<std::string> lines = Topic(hDlg);
    ASSERT_GT(lines.size(), 3u) << "wrapped";
    std::vector<std::string> pieces(lines.begin() + 2, lines.end());
    EXPECT_EQ(pieces[0].compare(0, 2, c.line.substr(0, 2)), 0) << pieces[0];
    std::string all;
    for (size_t i = 0; i < pieces.size(); i++) {
      const std::string& p = pieces[i];
      EXPECT_LE(TextWidth(hDlg, p), w) << p;
      if (i > 0) {
        EXPECT_EQ(p.find_first_not_of(' '), c.indent) << p;
      }
      all += p;
    }
    EXPECT_EQ(NoSpaces(all), NoSpaces(c.line)) << "no character lost";
    // Each break is as late as it can be: the next word would not fit.
    for (size_t i = 0; i + 1 < pieces.size(); i++) {
      std::string next = pieces[i + 1].substr(c.indent);
      size_t space = next.find(' ');
      std::string longer = pieces[i] + " " + next.substr(0, space);
      if (space != std::string::npos) longer += " ";
      if (pieces[i].find(' ', c.indent + 1) == std::string::npos) continue;  // a cut word
      EXPECT_GE(TextWidth(hDlg, longer), w) << pieces[i];
    }
    DestroyWindow(hDlg);
  }
}

}  // namespace
}  // namespace helptest
