// Cut-out files and independent programs: the TIFF, bitmap, icon and
// cursor files that Copy To writes are read by libtiff's tools, Pillow and
// ImageMagick with the cut-out's pixels, and the files they write paste
// with the same pixels.
#include "cutout_fixture.h"
#include "files_fixture.h"

namespace cutouttest {
namespace {

namespace fs = std::filesystem;

const char kConvert[] = "/usr/bin/convert";

// The rows that a program prints, one character a pixel.
Text Lines(const std::string& out) {
  Text t;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    if (end > at) t.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  return t;
}

// Pillow's reading, dark pixels '#'. Empty when it cannot read the file.
Text PillowReads(const std::string& path) {
  int status = 0;
  std::string out = filestest::Run(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
      "im = im.convert('L'); w, h = im.size; px = im.load(); "
      "print('\\n'.join(''.join('#' if px[x, y] < 128 else '.' for x in range(w)) for y in "
      "range(h)))\" '" +
          path + "' 2>/dev/null",
      &status);
  return status ? Text() : Lines(out);
}

// ImageMagick's, through a plain PBM (1 is black).
Text MagickReads(const std::string& path) {
  int status = 0;
  std::string out = filestest::Run(
      std::string(kConvert) + " '" + path + "' -compress none pbm:- 2>/dev/null", &status);
  if (status || out.compare(0, 2, "P1")) return {};
  std::vector<int> numbers;
  std::string token;
  Text t;
  int w = 0, h = 0, n = 0;
  for (size_t i = 2; i < out.size(); i++) {
    char c = out[i];
    if (!h) {
      if (isdigit(c)) {
        token += c;
      } else if (!token.empty()) {
        (w ? h : w) = std::stoi(token);
        token.clear();
        if (h) t = Blank(w, h);
      }
      continue;
    }
    if (c != '0' && c != '1') continue;
    if (n >= w * h) break;
    if (c == '1') t[size_t(n / w)][size_t(n % w)] = '#';
    n++;
  }
  return t;
}

// A plain PBM of the text, for the programs to convert.
void WritePbm(const std::string& path, const Text& t) {
  std::string s = "P1\n" + std::to_string(t[0].size()) + " " + std::to_string(t.size()) + "\n";
  for (const std::string& row : t) {
    for (char c : row) s += c == '#' ? "1 " : "0 ";
    s += "\n";
  }
  filestest::WriteBytes(path, filestest::Bytes(s.begin(), s.end()));
}

class InteropTest : public CutoutTest {
 protected:
  void SetUp() override {
    CutoutTest::SetUp();
    if (!fs::exists(kConvert) || !fs::exists("/usr/bin/python3") || !fs::exists("/usr/bin/tiffcp"))
      GTEST_SKIP() << "ImageMagick, Pillow or libtiff's tools are missing";
    picture_ = Scatter(100, 80);
    DrawPicture(120, 90, picture_);
  }
  Text picture_;
};

TEST_F(InteropTest, WhatCopyToWritesTheyReadWithTheCutoutsPixels) {
  struct Case {
    const char* name;
    int button;
    int w, h;  // what the file holds of the 100 x 80 cut-out
  };
  PickSelect({0, 0}, {100, 80});
  for (Case c :
       {Case{"cut.tif", IDC_KINDTIFF, 100, 80}, Case{"raw.tif", IDC_KINDTIFFRAW, 100, 80},
        Case{"cut.bmp", 0, 100, 80}, Case{"cut.ico", 0, 64, 64}, Case{"cut.cur", 0, 32, 32}}) {
    ASSERT_TRUE(CopyTo(c.name, c.button)) << c.name;
    Text want = Crop(picture_, 0, 0, c.w, c.h);
    std::string path = Host(c.name);
    EXPECT_EQ(PillowReads(path), want) << "Pillow, " << c.name;
    EXPECT_EQ(MagickReads(path), want) << "ImageMagick, " << c.name;
    if (std::string(c.name).find(".tif") == std::string::npos) continue;
    // libtiff checks every strip and writes the file out again, uncompressed.
    int status = 0;
    std::string info = filestest::Run("/usr/bin/tiffinfo '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_EQ(info.find("Compression Scheme: None") != std::string::npos,
              c.button == IDC_KINDTIFFRAW)
        << info;
    std::string copy = Host("copy.tif");
    filestest::Run("/usr/bin/tiffcp -c none '" + path + "' '" + copy + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(PillowReads(copy), want) << "tiffcp, " << c.name;
  }
}

TEST_F(InteropTest, WhatTheyWritePastesWithTheSamePixels) {
  Text shape = Scatter(37, 23);
  std::string pbm = Host("shape.pbm");
  WritePbm(pbm, shape);
  std::string py =
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im = "
      "Image.open(sys.argv[1]).convert('1'); ";
  struct Case {
    const char* name;
    std::string command;      // writes the file from shape.pbm
    const char* format = "";  // ImageMagick's name of the format written
  };
  const Case cases[] = {
      {"pil.tif", py + "im.save(sys.argv[2])\""},
      {"pillzw.tif", py + "im.save(sys.argv[2], compression='tiff_lzw')\""},
      {"pilpb.tif", py + "im.save(sys.argv[2], compression='packbits')\""},
      {"pil.bmp", py + "im.save(sys.argv[2])\""},
      {"pil.ico", py + "im.save(sys.argv[2], sizes=[im.size], bitmap_format='bmp')\""},
      {"im.tif", std::string(kConvert) + " -compress lzw"},
      {"imraw.tif", std::string(kConvert) + " -compress none"},
      {"im.bmp", std::string(kConvert) + " -type bilevel", "BMP3:"},
      {"im.ico", std::string(kConvert)},
  };
  for (const Case& c : cases) {
    int status = 0;
    std::string out = Host(c.name);
    std::string line = c.command + " '" + pbm + "' '" + c.format + out + "' 2>&1";
    std::string said = filestest::Run(line, &status);
    ASSERT_EQ(status, 0) << c.name << ": " << said;
    ASSERT_TRUE(PasteFrom(c.name)) << c.name;
    EXPECT_TRUE(Messages().empty()) << c.name;
    EXPECT_EQ(CutoutBits(), shape) << c.name << Show(CutoutBits());
    Accept();
  }
}

}  // namespace
}  // namespace cutouttest
