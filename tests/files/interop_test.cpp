// Files and independent programs: what we write is read by libtiff's
// tools, ImageMagick and Pillow with the same pixels, and what they write
// opens here with the same pixels.
#include "picture_fixture.h"

namespace filestest {
namespace {

const char kConvert[] = "/usr/bin/convert";

// The picture's pixels as rows of packed bits, 1 = white.
using Pixels = std::vector<Bytes>;

// A PBM file (P4: 1 is black) of rows with 1 = white.
void WritePbm(const std::string& path, int width, const Pixels& rows) {
  // The header ends in exactly one line break, and the packed rows begin right after it.
  std::string head = "P4\n" + std::to_string(width) + " " + std::to_string(rows.size()) + "\n";
  Bytes b(head.begin(), head.end());
  size_t rowBytes = size_t(width + 7) / 8;
  // The bits are inverted because 1 is black in a PBM. The unused bits at the end of a row are
  // turned too, which does no harm, as readers skip them.
  for (const Bytes& r : rows)
    for (size_t i = 0; i < rowBytes; i++) b.push_back(BYTE(~r[i]));
  WriteBytes(path, b);
}

// Pillow's reading of a file: its size, and its rows as mode "1" (1 =
// white). False when Pillow cannot read it.
bool PillowPixels(const std::string& path, int* width, Pixels* rows) {
  std::string py = Python();
  if (py.empty()) return false;
  int status = 0;
  std::string out =
      Run(py +
              " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
              "im.load(); im = im.convert('1'); w, h = im.size; print(w, h); "
              "print(im.tobytes().hex())\" '" +
              path + "' 2>/dev/null",
          &status);
  if (status != 0) return false;
  int h = 0;
  size_t at = 0;
  *width = std::stoi(out, &at);
  h = std::stoi(out.substr(at));
  std::string hex = out.substr(out.find('\n') + 1);
  size_t rowBytes = size_t(*width + 7) / 8;
  rows->assign(size_t(h), Bytes(rowBytes));
  for (size_t i = 0; i < rowBytes * size_t(h) && 2 * i + 1 < hex.size(); i++)
    (*rows)[i / rowBytes][i % rowBytes] = BYTE(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return true;
}

// ImageMagick's reading of a file, through a plain PBM (P1: 1 is black).
bool MagickPixels(const std::string& path, int* width, Pixels* rows) {
  int status = 0;
  std::string out =
      Run(std::string(kConvert) + " '" + path + "' -compress none pbm:- 2>/dev/null", &status);
  if (status != 0 || out.compare(0, 2, "P1")) return false;
  std::vector<int> numbers;
  std::string token;
  size_t i = 2;
  // The size, then one digit per pixel.
  int w = 0, h = 0;
  while (i < out.size() && !h) {
    if (isdigit(out[i])) {
      token += out[i];
    } else if (!token.empty()) {
      (w ? h : w) = std::stoi(token);
      token.clear();
    }
    i++;
  }
  *width = w;
  size_t rowBytes = size_t(w + 7) / 8;
  rows->assign(size_t(h), Bytes(rowBytes, 0));
  int n = 0;
  for (; i < out.size() && n < w * h; i++) {
    if (out[i] != '0' && out[i] != '1') continue;
    if (out[i] == '0') (*rows)[size_t(n / w)][size_t(n % w / 8)] |= BYTE(0x80 >> (n % w % 8));
    n++;
  }
  return n == w * h;
}

class Interop : public PictureTest {
 protected:
  // These tests compare with outside programs, so where one is not installed they are skipped and
  // do not fail.
  void SetUp() override {
    PictureTest::SetUp();
    if (!fs::exists(kConvert) || Python().empty() || !fs::exists("/usr/bin/tiffcp"))
      GTEST_SKIP() << "ImageMagick, Pillow or libtiff's tools are missing";
  }
  // Kind 3 is a bitmap; 1 and 2 both go to SaveTiff, which is not passed the kind. It is set in
  // wFileType before the call.
  int Save(int kind, const char* name) {
    HWND hwnd = limnarWnd[PARENTWND];
    SaveName(name);
    wFileType = kind;
    return kind == 3 ? SaveBitmapFile(hwnd, 0, 0, imageWid, imageHgt, imageByteWid)
                     : SaveTiff(hwnd, 0, 0, imageWid, imageHgt);
  }
  // The path is copied into the fixture's own buffer because namePtr is a global pointer, and the
  // name must outlive the string passed in.
  int Load(int kind, const std::string& host) {
    lstrcpy(loadName_, host.c_str());
    namePtr = loadName_;
    HWND hwnd = limnarWnd[PARENTWND];
    return kind == 3 ? LoadBitmapFile(hwnd) : kind == 4 ? LoadMSPImg(hwnd) : LoadTiff(hwnd);
  }
};

TEST_F(Interop, WhatWeWriteTheyReadWithTheSamePixels) {
  // No width is a multiple of 8, so every row ends in a part of a byte: 1 pixel of it at 9, 17 and
  // 641, and 4 at 100. The width is also the seed, so each picture has its own pattern.
  for (int width : {9, 17, 100, 641}) {
    MakePicture(width, 13, uint32_t(width));
    Pixels want = PatternRows(width, 13, uint32_t(width));
    struct Written {
      int kind;
      const char* name;
    };
    for (Written w : {Written{1, "P.TIF"}, Written{2, "R.TIF"}, Written{3, "P.BMP"}}) {
      ASSERT_EQ(Save(w.kind, w.name), 1);
      std::string path = HostPath(w.name);
      int got = 0;
      Pixels rows;
      ASSERT_TRUE(PillowPixels(path, &got, &rows)) << w.name << " " << width;
      EXPECT_EQ(got, width);
      EXPECT_TRUE(SameRows(rows, want, width)) << "Pillow, " << w.name << " " << width;
      ASSERT_TRUE(MagickPixels(path, &got, &rows)) << w.name << " " << width;
      EXPECT_TRUE(SameRows(rows, want, width)) << "ImageMagick, " << w.name << " " << width;
      // The rest uses libtiff's tools, which read no bitmap files.
      if (w.kind == 3) continue;
      // libtiff checks every strip, and writes it out again uncompressed.
      int status = 0;
      // Error output is joined to the normal output, because complaints about a file may come
      // there while the exit status is still 0.
      std::string info = filestest::Run("/usr/bin/tiffinfo -D '" + path + "' 2>&1", &status);
      EXPECT_EQ(status, 0) << info;
      // The first letter is left off so that both "Error" and "error" are found, and the same for
      // warnings.
      EXPECT_EQ(info.find("rror"), std::string::npos) << info;
      EXPECT_EQ(info.find("arning"), std::string::npos) << info;
      std::string copy = Path("copy.tif");
      // tiffcp has to decode each strip to write it uncompressed, so a right copy shows that
      // libtiff got the same pixels and not only a readable header.
      filestest::Run("/usr/bin/tiffcp -c none '" + path + "' '" + copy + "' 2>&1", &status);
      ASSERT_EQ(status, 0);
      ASSERT_TRUE(PillowPixels(copy, &got, &rows));
      EXPECT_TRUE(SameRows(rows, want, width)) << "tiffcp, " << w.name << " " << width;
    }
  }
}

TEST_F(Interop, WhatTheyWriteOpensWithTheSamePixels) {
  const int width = 75, height = 22;
  Pixels want = PatternRows(width, height, 5);
  std::string pbm = Path("src.pbm"), src = Path("src.tif");
  WritePbm(pbm, width, want);
  std::string m = std::string(kConvert) + " '" + pbm + "' ";
  ASSERT_EQ(system((m + "-compress None '" + src + "'").c_str()), 0);
  struct Made {
    const char* what;
    std::string command;  // writes out.tif (or the name given)
    int kind;
    const char* file;
  };
  std::string out = Path("out.tif");
  std::string py =
      Python() + " -c \"import sys; from PIL import Image; Image.open(sys.argv[1]).convert('1')";
  const Made made[] = {
      {"ImageMagick, none", m + "-compress None '" + out + "'", 1, "out.tif"},
      {"ImageMagick, PackBits", m + "-compress RLE '" + out + "'", 1, "out.tif"},
      {"ImageMagick, LZW", m + "-compress LZW '" + out + "'", 1, "out.tif"},
      {"ImageMagick, big-endian", m + "-define tiff:endian=msb -compress LZW '" + out + "'", 1,
       "out.tif"},
      {"ImageMagick, white is zero",
       m + "-define quantum:polarity=min-is-white -compress None '" + out + "'", 1, "out.tif"},
      {"ImageMagick, 5 rows per strip",
       m + "-define tiff:rows-per-strip=5 -compress RLE '" + out + "'", 1, "out.tif"},
      {"tiffcp, big-endian PackBits", "/usr/bin/tiffcp -B -c packbits '" + src + "' '" + out + "'",
       1, "out.tif"},
      {"tiffcp, LZW in strips of 4", "/usr/bin/tiffcp -r 4 -c lzw '" + src + "' '" + out + "'", 1,
       "out.tif"},
      {"tiffcp, none in strips of 3", "/usr/bin/tiffcp -L -r 3 -c none '" + src + "' '" + out + "'",
       1, "out.tif"},
      {"Pillow, PackBits",
       py + ".save(sys.argv[2], compression='packbits')\" '" + pbm + "' '" + out + "'", 1,
       "out.tif"},
      {"Pillow, LZW",
       py + ".save(sys.argv[2], compression='tiff_lzw')\" '" + pbm + "' '" + out + "'", 1,
       "out.tif"},
      {"Pillow, none", py + ".save(sys.argv[2])\" '" + pbm + "' '" + out + "'", 1, "out.tif"},
      {"Pillow, bitmap", py + ".save(sys.argv[2])\" '" + pbm + "' '" + Path("out.bmp") + "'", 3,
       "out.bmp"},
      {"ImageMagick, bitmap", m + "-type bilevel 'BMP3:" + Path("out.bmp") + "'", 3, "out.bmp"},
      {"Pillow, MSP", py + ".save(sys.argv[2])\" '" + pbm + "' '" + Path("out.msp") + "'", 4,
       "out.msp"},
  };
  for (const auto& mk : made) {
    fs::remove(Path(mk.file));
    ASSERT_EQ(system((mk.command + " 2>/dev/null").c_str()), 0) << mk.what;
    AllocImg(10, 10, 1, 1, 1);
    ASSERT_EQ(Load(mk.kind, Path(mk.file)), 1) << mk.what;
    EXPECT_EQ(imageWid, width) << mk.what;
    EXPECT_TRUE(SameRows(PictureRows(), want, width)) << mk.what;
  }
  EXPECT_TRUE(Texts().empty());
}

// Many writers put a whole picture in one strip, far larger than the file
// strip's buffer: such a strip is decoded whole and paged out in pieces.
TEST_F(Interop, APictureInOneLargeStripOpensWithTheSamePixels) {
  const int width = 1001, height = 700;  // 126 bytes a row: 88 200 in the strip
  Pixels want = PatternRows(width, height, 7);
  std::string pbm = Path("big.pbm"), src = Path("big.tif"), out = Path("one.tif");
  WritePbm(pbm, width, want);
  ASSERT_EQ(system((std::string(kConvert) + " '" + pbm + "' -compress None '" + src + "'").c_str()),
            0);
  for (const char* c : {"none", "packbits", "lzw"}) {
    std::string cmd =
        "/usr/bin/tiffcp -r 700 -c " + std::string(c) + " '" + src + "' '" + out + "'";
    ASSERT_EQ(system(cmd.c_str()), 0) << c;
    AllocImg(10, 10, 1, 1, 1);
    ASSERT_EQ(Load(1, out), 1) << c;
    EXPECT_EQ(imageHgt, height) << c;
    EXPECT_TRUE(SameRows(PictureRows(), want, width)) << c;
  }
  EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace filestest
