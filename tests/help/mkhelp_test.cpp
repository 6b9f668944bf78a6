// The help file made from a manual and a topic map: the Markdown that the
// manual uses as the help window's plain lines, the topic map's parts, and
// the faults that stop the build.
#include <gtest/gtest.h>

#include "mkhelp.h"

namespace {

using mkhelp::HelpLines;
using mkhelp::MakeHelpFile;
using mkhelp::PlainText;

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < s.size()) {
    size_t nl = s.find('\n', from);
    lines.push_back(s.substr(from, nl - from));
    from = nl == std::string::npos ? s.size() : nl + 1;
  }
  return lines;
}

std::vector<std::string> Help(const std::string& markdown) {
  std::vector<std::string> lines = Split(markdown);
  return HelpLines(lines, 0, lines.size());
}

TEST(MakeHelp, InlineMarkupBecomesPlainText) {
  const struct {
    const char* markdown;
    const char* plain;
  } cases[] = {
      {"**Bold** and *italic* words", "Bold and italic words"},
      {"see [Accept and Undo](#accept-and-undo).", "see Accept and Undo."},
      {"the key `Ctrl+N`, the ``a `b` c`` span", "the key Ctrl+N, the a `b` c span"},
      {"at first \"*.LMR\", or \"*.TIF\" when", "at first \"*.LMR\", or \"*.TIF\" when"},
      {"a *.BMP mask and 2 * 3", "a *.BMP mask and 2 * 3"},
      {"a picture ![alt](images/x.png) dropped", "a picture  dropped"},
      {"escaped \\* and \\| and \\[x\\]", "escaped * and | and [x]"},
      {"A &amp; B &lt;tag&gt; <https://example.org/x>", "A & B <tag> https://example.org/x"},
      {"[a link with `code`](#x) and [no link]", "a link with code and [no link]"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainText(c.markdown), c.plain) << c.markdown;
}

TEST(MakeHelp, BlocksBecomeLines) {
  EXPECT_EQ(Help("A paragraph\nover two lines.\n\nAnother one."),
            (std::vector<std::string>{"A paragraph over two lines.", "", "Another one."}));
  EXPECT_EQ(Help("Rules:\n\n- **one** item\n  going on\n- two\n\nAfter."),
            (std::vector<std::string>{"Rules:", "", "- one item going on", "- two", "", "After."}));
  EXPECT_EQ(Help("| Key | Command |\n|---|---|\n| Ctrl+N | File > New |\n| `F1` | Help |"),
            (std::vector<std::string>{"- Ctrl+N: File > New", "- F1: Help"}));
  EXPECT_EQ(Help("| Kind | Names | Limnar |\n|---|---|---|\n| LMR | .LMR | its own format |\n"
                 "| TIFF |  | read: yes. |"),
            (std::vector<std::string>{"- LMR. Names: .LMR. Limnar: its own format.",
                                      "- TIFF. Limnar: read: yes."}));
  EXPECT_EQ(Help("Text.\n\n### A heading\n\nUnder it.\n\n    ./build.sh run\n    more\n\nEnd."),
            (std::vector<std::string>{"Text.", "", "A heading", "---------", "Under it.", "",
                                      "  ./build.sh run", "  more", "", "End."}));
  // A picture and its caption are left out; a comment too.
  EXPECT_EQ(Help("Before.\n\n![Shot](images/a.png)\n\n*The caption.*\n\n<!-- a note\nover lines "
                 "-->\nAfter."),
            (std::vector<std::string>{"Before.", "", "After."}));
  EXPECT_EQ(Help("1. first\n2. second"), (std::vector<std::string>{"1. first", "2. second"}));
}

TEST(MakeHelp, CharactersBecomeWindows1252) {
  std::string out, bad;
  ASSERT_TRUE(mkhelp::ToAnsi("Café “quoted” – 5 × 3 → ½", &out, &bad));
  EXPECT_EQ(out, "Caf\xE9 \x93quoted\x94 \x96 5 \xD7 3 -> \xBD");
  EXPECT_FALSE(mkhelp::ToAnsi("a ✓ mark", &out, &bad));
  EXPECT_EQ(bad, "U+2713");
  EXPECT_FALSE(mkhelp::ToAnsi("cut \xE2\x80", &out, &bad));
}

const char kManual[] =
    "# Manual\n\n"
    "## The tools\n\n"
    "Every tool paints.\n\n"
    "### Brush\n\n"
    "Paints **freehand**.\n\n"
    "### Line\n\n"
    "Draws lines.\n\n"
    "## Choosing\n\n"
    "**Tools.** Click a tool.\n\n"
    "More on tools.\n\n"
    "**Sizes.** Click a size.\n\n"
    "## Help\n\n"
    "#5 is not a topic line here.\n";

TEST(MakeHelp, TheFileHasTheIndexAndEachTopicsParts) {
  const char topics[] =
      "# a comment\n"
      "84 Brush = Brush; The tools#intro\n"
      "\n"
      "51 Line sizes = Choosing#Sizes.\n"
      "2 Choosing a tool = Choosing#Tools.\n"
      "3 All tools = The tools\n"
      "20 Help = Help\n";
  mkhelp::Result r = MakeHelpFile(kManual, topics);
  ASSERT_TRUE(r.errors.empty()) << r.errors[0];
  EXPECT_EQ(
      r.file,
      "84 Brush\r\n51 Line sizes\r\n2 Choosing a tool\r\n3 All tools\r\n20 Help\r\n"
      "#84\r\nBrush\r\nPaints freehand.\r\n\r\nThe tools\r\n---------\r\nEvery tool paints.\r\n"
      "#51\r\nLine sizes\r\nSizes. Click a size.\r\n"
      "#2\r\nChoosing a tool\r\nTools. Click a tool.\r\n\r\nMore on tools.\r\n"
      "#3\r\nAll tools\r\nEvery tool paints.\r\n\r\nBrush\r\n-----\r\nPaints freehand.\r\n\r\n"
      "Line\r\n----\r\nDraws lines.\r\n"
      "#20\r\nHelp\r\n #5 is not a topic line here.\r\n"
      "#0\r\n");
}

TEST(MakeHelp, ALineTooLongForTheWindowIsCutAtABlank) {
  std::string words;
  for (int i = 0; i < 400; i++) words += "word" + std::to_string(i % 10) + " ";
  words += "end";
  mkhelp::Result r = MakeHelpFile("## Long\n\n" + words + "\n", "1 Long = Long\n");
  ASSERT_TRUE(r.errors.empty());
  std::vector<std::string> lines = Split(r.file);
  std::string joined;
  for (size_t i = 3; i + 1 < lines.size(); i++) {
    ASSERT_FALSE(lines[i].empty());
    std::string l = lines[i].substr(0, lines[i].size() - 1);  // its CR
    EXPECT_LE(l.size(), 1497u);
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_GT(lines.size(), 5u) << "cut";
  EXPECT_EQ(joined, words);
}

TEST(MakeHelp, FaultsOfTheMapOrTheManualStopTheBuild) {
  const struct {
    const char* what;
    std::string manual, topics;
    const char* error;  // part of the message
  } cases[] = {
      {"no such heading", kManual, "1 A = Nowhere\n", "no heading \"Nowhere\""},
      {"no such lead", kManual, "1 A = Choosing#Colours.\n",
       "no paragraph that begins with **Colours.**"},
      {"two headings", "## Same\n\na\n\n## Same\n\nb\n", "1 A = Same\n", "two headings"},
      {"a number twice", kManual, "1 A = Brush\n1 B = Line\n", "topic 1 twice"},
      {"number 0", kManual, "0 A = Brush\n", "1 to 32767"},
      {"number too large", kManual, "40000 A = Brush\n", "1 to 32767"},
      {"no parts", kManual, "1 A = \n", "not \"NUMBER"},
      {"no title", kManual, "1 = Brush\n", "a title of"},
      {"a long title", kManual, "1 " + std::string(80, 'T') + " = Brush\n", "a title of"},
      {"a character Windows-1252 lacks", "## A\n\nok \xE2\x9C\x93\n", "1 A = A\n", "U+2713"},
      {"no topics", kManual, "# only comments\n", "names no topic"},
  };
  for (const auto& c : cases) {
    mkhelp::Result r = MakeHelpFile(c.manual, c.topics);
    ASSERT_FALSE(r.errors.empty()) << c.what;
    EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << c.what << ": " << r.errors[0];
    EXPECT_TRUE(r.file.empty()) << c.what;
  }
}

}  // namespace
