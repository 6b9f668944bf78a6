// PNG and netpbm cut-out files: what Copy To writes, Pillow and the netpbm
// tools read with the cut-out's pixels, and what they write pastes with the
// same pixels; greys and colours paste after the question (Cancel pastes
// nothing); broken files say why and leave nothing behind.
#include "cutout_fixture.h"
#include "platform/dialogs.h"
#include "tool_images.h"

namespace cutouttest {
namespace {

using filestest::Bytes;
using filestest::Greys;
namespace dlg = platform::dialogs;

// Dark pixels (below middle grey) '#'.
Text FromGreys(const Greys& g) {
  Text t = Blank(g.width, g.height);
  for (int y = 0; y < g.height; y++)
    for (int x = 0; x < g.width; x++)
      if (g.at(x, y) < 128) t[size_t(y)][size_t(x)] = '#';
  return t;
}

// Rows of bits, 1 white, for the fixture's file writers.
std::vector<Bytes> BitRowsOf(const Text& t) {
  std::vector<Bytes> rows;
  for (const std::string& row : t) {
    Bytes b((row.size() + 7) / 8, 0);
    for (size_t x = 0; x < row.size(); x++)
      if (row[x] != '#') b[x / 8] |= BYTE(0x80 >> (x % 8));
    rows.push_back(b);
  }
  return rows;
}

class PngFilesTest : public CutoutTest {
 protected:
  void SetUp() override {
    CutoutTest::SetUp();
    if (!filestest::HaveNetpbm()) GTEST_SKIP() << "Pillow or the netpbm tools are missing";
    picture_ = Pasted(Blank(120, 90), shape_, 5, 5);
    DrawPicture(120, 90, picture_);
  }
  void SelectShape() { PickSelect({5, 5}, {42, 28}); }
  // The conversion question when it is open: the line that names the file.
  std::string Question() {
    std::string line;
    Baton([&] {
      auto top = dlg::TopDialog();
      if (!top || top->messageBox) return;
      for (const dlg::ControlFacts& c : top->controls)
        if (c.id == IDC_CVTNAME) line = c.text;
    });
    return line;
  }
  // The question answered: a method's button (0: as it is), then push.
  void Answer(int method, const char* push) {
    Baton([&] {
      auto top = dlg::TopDialog();
      ASSERT_TRUE(top && !top->messageBox);
      if (method) {
        ASSERT_TRUE(dlg::Check(top->hwnd, std::to_string(method), true));
      }
      ASSERT_TRUE(dlg::PressLater(top->hwnd, push));
    });
    d_->RunUntilIdle();
  }
  int Shell(const std::string& command) {
    return filestest::Shell("cd '" + Host("") + "' && " + command);
  }

  const Text shape_ = Scatter(37, 23);
  Text picture_;
};

TEST_F(PngFilesTest, WhatCopyToWritesTheToolsReadWithTheCutoutsPixels) {
  struct Case {
    const char* typed;
    const char* file;   // as it lands on the disk
    std::string start;  // its first bytes
  };
  SelectShape();
  for (Case c : {Case{"cut.png", "cut.png", "\x89PNG"}, Case{"cut.pbm", "cut.pbm", "P4\n37 23\n"},
                 Case{"cut.pgm", "cut.pgm", "P5\n37 23\n255\n"},
                 Case{"cut.ppm", "cut.ppm", "P6\n37 23\n255\n"}, Case{"cut.PNM", "cut.pnm", "P4\n"},
                 Case{"cut.pam", "cut.pam", "P4\n"}}) {
    ASSERT_TRUE(CopyTo(c.typed)) << c.typed;
    EXPECT_TRUE(Messages().empty()) << c.typed;
    EXPECT_TRUE(HaveCutout()) << c.typed << ": Copy To keeps the cut-out";
    std::string path = Host(c.file);
    Bytes b = filestest::ReadBytes(path);
    ASSERT_GE(b.size(), 26u) << c.typed;
    EXPECT_EQ(std::string(b.begin(), b.begin() + long(c.start.size())), c.start) << c.typed;
    if (c.start[0] == '\x89') {
      EXPECT_EQ(b[24], 1) << "one bit";
      EXPECT_EQ(b[25], 0) << "of grey";
    }
    Greys g;
    ASSERT_TRUE(filestest::PillowGreys(path, &g)) << c.typed;
    EXPECT_EQ(FromGreys(g), shape_) << "Pillow, " << c.typed;
    ASSERT_TRUE(filestest::NetpbmGreys(path, &g)) << c.typed;
    EXPECT_EQ(FromGreys(g), shape_) << "netpbm, " << c.typed;
  }
  // And back, without a question, onto a white picture.
  Accept();
  for (const char* name : {"cut.png", "cut.pbm", "cut.pgm", "cut.ppm", "cut.pnm", "cut.pam"}) {
    DrawPicture(120, 90, Blank(120, 90));
    ASSERT_TRUE(PasteFrom(name)) << name;
    EXPECT_EQ(Question(), "") << name;
    EXPECT_TRUE(Messages().empty()) << name;
    EXPECT_EQ(CutoutBits(), shape_) << name << Show(CutoutBits());
    RECT r = CutRect();
    EXPECT_EQ(r.left, 0) << name;
    EXPECT_EQ(r.right, 37) << name;
    // Inside the frame that marks it.
    EXPECT_EQ(Screen(1, 1, 35, 21), Crop(shape_, 1, 1, 35, 21))
        << name << ": shown at the top left";
    Accept();
  }
}

TEST_F(PngFilesTest, WhatTheToolsWritePastesWithTheSamePixels) {
  filestest::WritePbmFile(Host("src.pbm"), 37, BitRowsOf(shape_));
  const std::string pil =
      filestest::Python() + " -c \"import sys; from PIL import Image; Image.open('src.pbm')";
  const char* const made[][2] = {
      {"o1.png", "pnmtopng src.pbm > o1.png"},
      {"o2.png", "pnmtopng -interlace src.pbm > o2.png"},
      {"o1.pbm", "pamtopnm -plain src.pbm > o1.pbm"},
      {"o1.pgm", "pamdepth 255 src.pbm > o1.pgm"},  // greys of black and white only
      {"o1.ppm", "ppmtoppm < src.pbm > o1.ppm"},
      {"o1.pam", "pamtopam < src.pbm > o1.pam"},
      {"p1.png", ".convert('1').save('p1.png')\""},
      {"p2.png", ".convert('L').save('p2.png')\""},
      {"p3.png", ".convert('RGB').save('p3.png')\""},
      {"p1.ppm", ".convert('RGB').save('p1.ppm')\""},
  };
  for (const auto& m : made) {
    std::string command = m[1];
    if (command[0] == '.') command = pil + command;
    ASSERT_EQ(Shell(command), 0) << command;
    ASSERT_TRUE(PasteFrom(m[0])) << m[0];
    EXPECT_EQ(Question(), "") << m[0] << ": black and white in greys asks nothing";
    EXPECT_TRUE(Messages().empty()) << m[0];
    EXPECT_EQ(CutoutBits(), shape_) << m[0] << Show(CutoutBits());
    Accept();
  }
}

// Greys well away from middle grey, so that no rounding decides the
// threshold: as the tools read the file, dark pixels become black.
TEST_F(PngFilesTest, GreysAndColoursPasteAfterTheQuestionAndCancelPastesNothing) {
  const BYTE levels[] = {0, 30, 90, 110, 150, 170, 220, 255};
  Greys g;
  g.width = 29;
  g.height = 13;
  for (int y = 0; y < g.height; y++)
    for (int x = 0; x < g.width; x++) g.pixels.push_back(levels[(x * 3 + y * 5 + x * y) % 8]);
  filestest::WritePgmFile(Host("grey.pgm"), g);
  ASSERT_EQ(Shell("pnmtopng grey.pgm > grey.png"), 0);
  ASSERT_EQ(Shell("ppmtoppm < grey.pgm | pnmtopng > colour.png"), 0);
  ASSERT_EQ(Shell("ppmtoppm < grey.pgm > colour.ppm"), 0);
  const Text want = FromGreys(g);
  for (const char* name : {"grey.png", "grey.pgm", "colour.png", "colour.ppm"}) {
    Greys read;
    ASSERT_TRUE(filestest::NetpbmGreys(Host(name), &read)) << name;
    ASSERT_EQ(FromGreys(read), want) << name;
    ASSERT_TRUE(PasteFrom(name)) << name;
    std::string upper = name;
    for (char& ch : upper) ch = char(toupper(ch));
    EXPECT_EQ(Question(), upper + " holds greys or colours.") << name;
    EXPECT_FALSE(HaveCutout()) << name << ": nothing before the answer";
    Answer(IDC_CVTTHRESHOLD, "OK");
    EXPECT_TRUE(Messages().empty()) << name;
    EXPECT_EQ(CutoutBits(), want) << name << Show(CutoutBits());
    Accept();
  }
  // Cancel: nothing pasted, nothing said, nothing held.
  DrawPicture(120, 90, picture_);
  ASSERT_TRUE(PasteFrom("grey.png"));
  Answer(0, "Cancel");
  Messages();  // the first question makes what the system keeps
  Counts before = Alive();
  for (const char* name : {"grey.png", "colour.ppm"}) {
    ASSERT_TRUE(PasteFrom(name)) << name;
    ASSERT_NE(Question(), "") << name;
    Answer(0, "Cancel");
    EXPECT_EQ(Question(), "") << name;
    EXPECT_TRUE(Messages().empty()) << name;
    EXPECT_FALSE(HaveCutout()) << name;
    EXPECT_EQ(Screen(0, 0, 120, 90), picture_) << name;
    EXPECT_EQ(Alive(), before) << name;
  }
  // The method chosen is the one used: patterns make a middle grey half black.
  Greys mid;
  mid.width = 16;
  mid.height = 16;
  mid.pixels.assign(256, 128);
  filestest::WritePgmFile(Host("mid.pgm"), mid);
  ASSERT_TRUE(PasteFrom("mid.pgm"));
  Answer(IDC_CVTPATTERN, "OK");
  int black = Ink(CutoutBits());
  EXPECT_GT(black, 256 / 4);
  EXPECT_LT(black, 256 * 3 / 4);
}

TEST_F(PngFilesTest, BrokenFilesSayWhyAndPasteNothing) {
  SelectShape();
  ASSERT_TRUE(CopyTo("good.png"));
  Accept();
  Bytes png = filestest::ReadBytes(Host("good.png"));
  Bytes badData = png;
  badData[png.size() - 20] ^= 0x55;          // inside the image data: its check fails
  Bytes cut(png.begin(), png.begin() + 40);  // the header, and no image data
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  struct Case {
    const char* what;
    const char* name;
    Bytes file;
    const char* message;  // %s: the file's name, as the messages show it
  };
  const Case cases[] = {
      {"an empty PNG", "e.png", {}, "Unable to read header of %s"},
      {"no PNG", "n.png", text("GIF89a and more bytes"), "Invalid header in file %s"},
      {"a PNG without image data", "c.png", cut, "Unable to read header of %s"},
      {"damaged image data", "d.png", badData, "Invalid image data in file %s"},
      {"no netpbm magic", "n.pbm", text("P9\n1 1\n"), "Invalid header in file %s"},
      {"a header cut short", "s.pgm", text("P5\n3"), "Unable to read header of %s"},
      {"greys that are no numbers", "w.pgm", text("P2\n2 1\n9\n3 x\n"),
       "Invalid image data in file %s"},
      {"rows cut short", "r.pbm", text("P4\n16 3\n\x01\x02\x03"), "Invalid image data in file %s"},
      {"wider than any cut-out", "x.pbm", text("P4\n2000000 1\n"),
       "Can't allocate memory for image"},
  };
  for (const Case& c : cases) filestest::WriteBytes(Host(c.name), c.file);
  // The first message box makes what the system keeps.
  ASSERT_TRUE(PasteFrom("e.png"));
  Messages();
  Counts before = Alive();
  for (const Case& c : cases) {
    ASSERT_TRUE(PasteFrom(c.name)) << c.what;
    EXPECT_EQ(Question(), "") << c.what;
    std::string want = c.message;
    std::string upper = c.name;
    for (char& ch : upper) ch = char(toupper(ch));
    if (want.find("%s") != std::string::npos) want.replace(want.find("%s"), 2, upper);
    EXPECT_EQ(Messages(), std::vector<std::string>{want}) << c.what;
    EXPECT_FALSE(HaveCutout()) << c.what;
    EXPECT_EQ(Screen(0, 0, 120, 90), picture_) << c.what;
    EXPECT_EQ(Alive(), before) << c.what;
  }
}

}  // namespace
}  // namespace cutouttest
