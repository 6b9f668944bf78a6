// PNG and netpbm files: what we write, Pillow and the netpbm tools read with
// the same pixels, and what they write opens here with the same pixels, at
// widths whose rows end inside a byte; the PNGs of every colour type and
// depth, interlaced too, and the netpbm variants; broken files and what
// they say; the kinds by their extensions in the file dialog, on the
// command line and in the information box.
#include "picture_fixture.h"
#include "platform/dospath.h"
#include "tool_images.h"

namespace filestest {
namespace {

const int kWidths[] = {1, 7, 9, 17, 640, 4099};

class OtherKinds : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    if (!HaveNetpbm()) GTEST_SKIP() << "Pillow or the netpbm tools are missing";
  }
  int Save(const char* name) {
    SaveName(name);
    wFileType = OtherKindOf(name);
    HWND hwnd = limnarWnd[PARENTWND];
    return wFileType == KIND_PNG ? SavePng(hwnd, 0, 0, imageWid, imageHgt)
                                 : SavePnm(hwnd, 0, 0, imageWid, imageHgt);
  }
  int Open(const std::string& host) {
    lstrcpy(loadName_, host.c_str());
    namePtr = loadName_;
    HWND hwnd = limnarWnd[PARENTWND];
    return OtherKindOf(host.c_str()) == KIND_PNG ? LoadPng(hwnd) : LoadPnm(hwnd);
  }
  // The picture as greys of 0 and 255.
  Greys PictureGreys() {
    Greys g;
    g.width = imageWid;
    g.height = imageHgt;
    for (const Bytes& row : PictureRows())
      for (int x = 0; x < imageWid; x++)
        g.pixels.push_back(row[size_t(x / 8)] & (0x80 >> (x % 8)) ? 255 : 0);
    return g;
  }
  static Greys FromRows(int width, const std::vector<Bytes>& rows) {
    Greys g;
    g.width = width;
    g.height = int(rows.size());
    for (const Bytes& row : rows)
      for (int x = 0; x < width; x++)
        g.pixels.push_back(row[size_t(x / 8)] & (0x80 >> (x % 8)) ? 255 : 0);
    return g;
  }
  static ::testing::AssertionResult Same(const Greys& a, const Greys& b) {
    if (a.width != b.width || a.height != b.height)
      return ::testing::AssertionFailure()
             << a.width << "x" << a.height << " against " << b.width << "x" << b.height;
    for (int y = 0; y < a.height; y++)
      for (int x = 0; x < a.width; x++)
        if (a.at(x, y) != b.at(x, y))
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": "
                                               << int(a.at(x, y)) << " against " << int(b.at(x, y));
    return ::testing::AssertionSuccess();
  }
};

TEST_F(OtherKinds, WhatWeWriteTheyReadWithTheSamePixels) {
  struct Written {
    const char* name;
    const char* start;  // the file's first bytes
  };
  const Written written[] = {
      {"P.PNG", "\x89PNG"}, {"P.PBM", "P4\n"}, {"P.PGM", "P5\n"}, {"P.PPM", "P6\n"}};
  for (int width : kWidths) {
    MakePicture(width, 9, uint32_t(width));
    Greys want = FromRows(width, PatternRows(width, 9, uint32_t(width)));
    for (const Written& w : written) {
      std::string what = std::string(w.name) + " " + std::to_string(width);
      ASSERT_EQ(Save(w.name), 1) << what;
      std::string path = HostPath(w.name);
      Bytes b = ReadBytes(path);
      ASSERT_GE(b.size(), 16u) << what;
      EXPECT_EQ(std::string(b.begin(), b.begin() + long(strlen(w.start))), w.start) << what;
      if (w.name == std::string("P.PNG") && b.size() >= 26) {
        EXPECT_EQ(b[24], 1) << "one bit, " << what;
        EXPECT_EQ(b[25], 0) << "greys, " << what;
      }
      Greys got;
      ASSERT_TRUE(PillowGreys(path, &got)) << what;
      EXPECT_TRUE(Same(got, want)) << "Pillow, " << what;
      ASSERT_TRUE(NetpbmGreys(path, &got)) << what;
      EXPECT_TRUE(Same(got, want)) << "netpbm, " << what;
      // And back: no question, the same picture.
      AllocImg(10, 10, 1, 1, 1);
      ASSERT_EQ(Open(path), 1) << what;
      EXPECT_TRUE(Same(PictureGreys(), want)) << "ours, " << what;
    }
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(OtherKinds, WhatTheyWriteOpensWithTheSamePixels) {
  const char* netpbm[][2] = {
      {"o1.png", "pnmtopng src.pbm"},
      {"o2.png", "pnmtopng -interlace src.pbm"},
      {"o3.png", "pamdepth 65535 src.pbm | pnmtopng"},
      {"o4.png", "ppmtoppm < src.pbm | pnmtopng -interlace"},
      {"o1.pbm", "pamtopnm -plain src.pbm"},
      {"o1.pgm", "pamdepth 255 src.pbm"},
      {"o2.pgm", "pamdepth 255 src.pbm | pamtopnm -plain"},
      {"o3.pgm", "pamdepth 7 src.pbm"},
      {"o4.pgm", "pamdepth 65535 src.pbm"},
      {"o1.ppm", "ppmtoppm < src.pbm"},
      {"o2.ppm", "ppmtoppm < src.pbm | pamtopnm -plain"},
      {"o3.ppm", "ppmtoppm < src.pbm | pamdepth 1000"},
      {"o1.pam", "pamtopam < src.pbm"},
      {"o2.pam", "ppmtoppm < src.pbm | pamtopam"},
  };
  // Pillow: a PNG of each mode, and netpbm files.
  const char* pillow =
      "import sys; from PIL import Image; im = Image.open(sys.argv[1])\n"
      "for mode in ('1', 'L', 'P', 'RGB', 'RGBA', 'LA'): im.convert(mode).save('p' + mode + "
      "'.png')\n"
      "im.convert('L').convert('I').point(lambda v: v * 257).save('pI16.png')\n"
      "im.save('p.pbm'); im.convert('L').save('p.pgm'); im.convert('RGB').save('p.ppm')\n";
  const char* pillowFiles[] = {"p1.png",  "pL.png",   "pP.png", "pRGB.png", "pRGBA.png",
                               "pLA.png", "pI16.png", "p.pbm",  "p.pgm",    "p.ppm"};
  for (int width : kWidths) {
    std::vector<Bytes> rows = PatternRows(width, 6, uint32_t(width) + 3);
    Greys want = FromRows(width, rows);
    WritePbmFile(Path("src.pbm"), width, rows);
    std::vector<std::string> files;
    for (auto& m : netpbm) {
      ASSERT_EQ(Shell("cd '" + dir_ + "' && (" + m[1] + ") > " + m[0] + " 2>/dev/null"), 0) << m[1];
      files.push_back(m[0]);
    }
    ASSERT_EQ(Shell("cd '" + dir_ + "' && " + Python() + " -c \"" + pillow + "\" src.pbm"), 0);
    files.insert(files.end(), std::begin(pillowFiles), std::end(pillowFiles));
    for (const std::string& f : files) {
      std::string what = f + " " + std::to_string(width);
      AllocImg(10, 10, 1, 1, 1);
      ASSERT_EQ(Open(Path(f)), 1) << what;
      EXPECT_TRUE(Same(PictureGreys(), want)) << what;
    }
  }
  EXPECT_TRUE(Shown().empty()) << "black and white in any form asks nothing";
}

// Greys of a 16-bit PNG, a palette PNG, an interlaced PNG, a PNG whose
// alpha clears some pixels, and netpbm files of several maxvals: each
// opens after the question, and the threshold gives white where Pillow or
// netpbm read middle grey or lighter.
TEST_F(OtherKinds, GreysOpenAfterTheQuestionAsTheToolsReadThem) {
  Setting("Limnar", "convert", "threshold");
  WriteIni();
  // Greys well away from middle grey, so that no rounding decides.
  const BYTE levels[] = {0, 30, 90, 110, 150, 170, 220, 255};
  for (int width : {1, 9, 17, 301}) {
    Greys g;
    g.width = width;
    g.height = 11;
    for (int y = 0; y < g.height; y++)
      for (int x = 0; x < width; x++) g.pixels.push_back(levels[(x * 3 + y * 5 + x * y) % 8]);
    WritePgmFile(Path("src.pgm"), g);
    const char* made[][2] = {
        {"g16.png", "pamdepth 65535 src.pgm | pnmtopng"},
        {"gi.png", "pnmtopng -interlace src.pgm"},
        {"g2.pgm", "pamdepth 1000 src.pgm | pamtopnm -plain"},
        {"g3.pgm", "pamdepth 4000 src.pgm"},
        {"g.ppm", "ppmtoppm < src.pgm"},
    };
    for (auto& m : made)
      ASSERT_EQ(Shell("cd '" + dir_ + "' && (" + m[1] + ") > " + m[0] + " 2>/dev/null"), 0) << m[1];
    ASSERT_EQ(Shell("cd '" + dir_ + "' && " + Python() +
                    " -c \"import sys; from PIL import Image; im = Image.open('src.pgm')\n"
                    "im.convert('P', palette=Image.ADAPTIVE, colors=16).save('gp.png')\n"
                    "a = im.convert('LA'); a.putalpha(im.point(lambda v: 0 if v == 90 else 255)); "
                    "a.save('ga.png')\n"
                    "im.convert('RGB').save('gc.png')\""),
              0);
    for (const char* f :
         {"g16.png", "gi.png", "gp.png", "ga.png", "gc.png", "g2.pgm", "g3.pgm", "g.ppm"}) {
      std::string what = std::string(f) + " " + std::to_string(width);
      Greys read;
      bool png = strstr(f, ".png") != nullptr;
      ASSERT_TRUE(png ? PillowGreys(Path(f), &read) : NetpbmGreys(Path(f), &read)) << what;
      dlg::ClearTranscript();
      Answer("OK");
      AllocImg(10, 10, 1, 1, 1);
      ASSERT_EQ(Open(Path(f)), 1) << what;
      ASSERT_EQ(Shown().size(), 1u) << what;
      EXPECT_EQ(Shown()[0].facts.controls.at(0).text, "Convert to black and white?") << what;
      EXPECT_TRUE(Same(PictureGreys(), FromRows(width, Threshold(read)))) << what;
    }
  }
}

TEST_F(OtherKinds, TheQuestionCancelledLeavesThePictureAsItWas) {
  Greys g;
  g.width = 20;
  g.height = 4;
  g.pixels.assign(80, 100);
  WritePgmFile(Path("grey.pgm"), g);
  ASSERT_EQ(Shell("cd '" + dir_ + "' && pnmtopng grey.pgm > grey.png"), 0);
  MakePicture(30, 10, 1);
  std::vector<Bytes> before = PictureRows();
  for (const char* f : {"grey.png", "grey.pgm"}) {
    Answer("Cancel");
    EXPECT_EQ(Open(Path(f)), 0) << f;
    EXPECT_EQ(loadCancelled, 1) << f;
    EXPECT_EQ(imageWid, 30) << f;
    EXPECT_EQ(PictureRows(), before) << f;
  }
  EXPECT_TRUE(Texts().empty()) << "no message";
  EXPECT_EQ(Pending(), 0u);
}

// Broken files say what is wrong; a header that cannot be read leaves the
// picture as it was, rows that cannot be read leave a white picture of the
// file's size.
TEST_F(OtherKinds, BrokenFilesSayWhy) {
  MakePicture(8, 2, 1);
  ASSERT_EQ(Save("GOOD.PNG"), 1);
  Bytes png = ReadBytes(HostPath("GOOD.PNG"));
  Bytes badData = png;
  badData[png.size() - 20] ^= 0x55;          // inside the image data: its check fails
  Bytes cut(png.begin(), png.begin() + 40);  // the header, and no image data
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  const struct {
    const char* what;
    const char* name;
    Bytes file;
    const char* message;
    int width;  // the picture afterwards (30: as it was)
  } cases[] = {
      {"an empty PNG", "e.png", {}, "Unable to read header of %s", 30},
      {"no PNG", "n.png", text("GIF89a and more bytes"), "Invalid header in file %s", 30},
      {"a PNG without image data", "c.png", cut, "Unable to read header of %s", 30},
      {"damaged image data", "d.png", badData, "Invalid image data in file %s", 8},
      {"no netpbm magic", "n.pbm", text("P9\n1 1\n"), "Invalid header in file %s", 30},
      {"a header cut short", "s.pgm", text("P5\n3"), "Unable to read header of %s", 30},
      {"maxval 0", "z.pgm", text("P5\n1 1\n0\n\x01"), "Invalid header in file %s", 30},
      {"maxval above 65535", "m.pgm", text("P5\n1 1\n70000\n\x01\x01"), "Invalid header in file %s",
       30},
      // Found in the look at the greys, before any picture is made.
      {"a word in the numbers", "w.pgm", text("P2\n2 1\n9\n3 x\n"), "Invalid image data in file %s",
       30},
      {"rows cut short", "r.pbm", text("P4\n16 3\n\x01\x02\x03"), "Invalid image data in file %s",
       16},
      {"a PAM without its depth", "a.pam", text("P7\nWIDTH 1\nHEIGHT 1\nMAXVAL 1\nENDHDR\n\x01"),
       "Invalid header in file %s", 30},
      {"wider than the store", "x.pbm", text("P4\n2000000 1\n"), "Can't allocate memory for image",
       30},
  };
  for (const auto& c : cases) {
    WriteBytes(Path(c.name), c.file);
    MakePicture(30, 10, 1);
    dlg::ClearTranscript();
    Answer("OK");
    EXPECT_EQ(Open(Path(c.name)), 0) << c.what;
    ASSERT_EQ(Texts().size(), 1u) << c.what;
    std::string want = c.message;
    if (want.find("%s") != std::string::npos) want.replace(want.find("%s"), 2, Path(c.name));
    EXPECT_EQ(Texts()[0], want) << c.what;
    EXPECT_EQ(imageWid, c.width) << c.what;
    if (c.width != 30) {
      for (const Bytes& row : PictureRows()) EXPECT_EQ(row[0], 0xFF) << c.what;
    }
  }
  EXPECT_EQ(Pending(), 0u);

  // An interlaced PNG that claims two thousand million rows, with the data
  // of none: refused at once, nothing made of its claim.
  ASSERT_EQ(Shell(Python() +
                  " -c \"import struct, zlib\n"
                  "def chunk(k, d): return struct.pack('>I', len(d)) + k + d + struct.pack('>I', "
                  "zlib.crc32(k + d))\n"
                  "ihdr = struct.pack('>IIBBBBB', 3, 0x7FFFFFFF, 8, 0, 0, 0, 1)\n"
                  "open('" +
                  Path("tall.png") +
                  "', 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', ihdr) + "
                  "chunk(b'IDAT', zlib.compress(b'\\0' * 10)) + chunk(b'IEND', b''))\""),
            0);
  MakePicture(30, 10, 1);
  dlg::ClearTranscript();
  Answer("OK");
  EXPECT_EQ(Open(Path("tall.png")), 0);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], "Invalid image data in file " + Path("tall.png"));
  EXPECT_EQ(imageWid, 30);
}

// The netpbm variants' own ways: plain PBM digits with no blanks between
// them, comments in the header, a file of two pictures opening with its
// first, PAM tuples with alpha over white.
TEST_F(OtherKinds, NetpbmVariantsReadAsTheirFormatSays) {
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  const struct {
    const char* what;
    const char* name;
    Bytes file;
    std::vector<BYTE> row;  // the first row's greys afterwards
  } cases[] = {
      {"digits without blanks", "a.pbm", text("P1\n# a comment\n4 1\n0110"), {255, 0, 0, 255}},
      {"comments between numbers", "b.pgm", text("P2 #w\n3 #h\n1 # maxval\n4 0 4 0"), {0, 255, 0}},
      {"two pictures",
       "c.pbm",
       text("P4\n8 1\n\x0F"
            "P4\n8 1\n\xF0"),
       {255, 255, 255, 255, 0, 0, 0, 0}},
      {"alpha over white",
       "d.pam",
       text(std::string(
                "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n") +
            std::string("\x00\x00\x00\xFF", 4)),
       {255, 0}},
  };
  for (const auto& c : cases) {
    WriteBytes(Path(c.name), c.file);
    ASSERT_EQ(Open(Path(c.name)), 1) << c.what;
    Greys g = PictureGreys();
    ASSERT_EQ(g.width, int(c.row.size())) << c.what;
    for (int x = 0; x < g.width; x++)
      EXPECT_EQ(g.at(x, 0), c.row[size_t(x)]) << c.what << " pixel " << x;
  }
}

// --- The kinds by their extensions --------------------------------------------------

// The command line and the file dialog take a name's kind from its
// extension, in any letter case; Save writes the picture back in it.
TEST_F(OtherKinds, TheKindsComeFromTheExtension) {
  MakePicture(40, 6, 3);
  std::vector<Bytes> rows = PictureRows();
  for (const char* name : {"a.png", "B.PBM", "c.Pgm", "d.ppm", "e.pnm", "F.PAM"}) {
    ASSERT_EQ(Save(name), 1) << name;
    // On the command line (the whole path).
    AllocImg(10, 10, 1, 1, 1);
    ASSERT_EQ(CmdLineName(HostPath(name).c_str()), 1) << name;
    Command(IDM_OPENCMDLINE);
    EXPECT_EQ(wFileType, OtherKindOf(name)) << name;
    EXPECT_EQ(imageWid, 40) << name;
    EXPECT_TRUE(SameRows(PictureRows(), rows, 40)) << name;
    // Through the Open dialog, typed in lower case.
    AllocImg(10, 10, 1, 1, 1);
    lstrcpy(filePath, platform::HostToDos(dir_)->c_str());
    std::string typed = name;
    for (char& ch : typed) ch = char(tolower(ch));
    Answer("", "", {{"106", typed}});
    Command(IDM_OPEN);
    EXPECT_EQ(wFileType, OtherKindOf(name)) << name;
    EXPECT_TRUE(SameRows(PictureRows(), rows, 40)) << name;
  }
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Pending(), 0u);

  // Save As .png writes a PNG; the picture keeps that kind for Save.
  Answer("", "", {{"106", "made.png"}});
  Command(IDM_SAVEAS);
  EXPECT_EQ(wFileType, KIND_PNG);
  Bytes b = ReadBytes(HostPath("MADE.PNG"));
  ASSERT_GE(b.size(), 8u);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 4), "PNG");
  Answer("", "", {{"106", "made.pgm"}});
  Command(IDM_SAVEAS);
  EXPECT_EQ(wFileType, KIND_NETPBM);
  EXPECT_EQ(ReadBytes(HostPath("MADE.PGM"))[1], '5');
}

TEST_F(OtherKinds, TheInformationBoxReadsTheirHeaders) {
  MakePicture(40, 6, 3);
  ASSERT_EQ(Save("I.PNG"), 1);
  ASSERT_EQ(Save("I.PBM"), 1);
  ASSERT_EQ(Save("I.PPM"), 1);
  WriteBytes(Path("i.pgm"), Bytes{'P', '2', ' ', '3', ' ', '2', ' ', '9', '9', ' ', '1',
                                  ' ', '2', ' ', '3', ' ', '4', ' ', '5', ' ', '6'});
  ASSERT_EQ(Shell("cd '" + dir_ + "' && " + Python() +
                  " -c \"from PIL import Image; Image.new('RGBA', (5, 7)).save('rgba.png')\""),
            0);
  // Open dialog, Info on each name, then Cancel.
  for (const char* name : {"i.png", "i.pbm", "i.pgm", "i.ppm", "rgba.png"}) {
    Answer("Info", "", {{"106", name}});
    Answer("OK");
  }
  Answer("Cancel");
  lstrcpy(filePath, platform::HostToDos(dir_)->c_str());
  Command(IDM_OPEN);
  std::vector<std::vector<std::string>> boxes;
  for (const auto& s : Shown()) {
    std::vector<std::string> values;
    for (int id : {IDC_INFOWIDTH, IDC_INFOHEIGHT, IDC_INFOCOLORS, IDC_INFOPLANES, IDC_INFOPAGES})
      for (const auto& c : s.facts.controls)
        if (c.id == id) values.push_back(c.text);
    if (values.size() == 5) boxes.push_back(values);
  }
  EXPECT_EQ(boxes, (std::vector<std::vector<std::string>>{{"40", "6", "2", "1", "1"},
                                                          {"40", "6", "2", "1", "1"},
                                                          {"3", "2", "100", "1", "1"},
                                                          {"40", "6", "16777216", "3", "1"},
                                                          {"5", "7", "4294967296", "4", "1"}}));
  EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace filestest
