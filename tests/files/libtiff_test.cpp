// The TIFF files that libtiff's tools make and our own reader does not
// take: fax compressions, Deflate and the others, tiles, the other fill
// order, the eight orientations, several pages, greys and colours; and the
// largest fax of all under a small memory budget.
#include <tiffio.h>

#include "picture_fixture.h"
#include "platform/kernel_debug.h"
#include "tiff_files.h"
#include "tool_images.h"

namespace filestest {
namespace {

class LibtiffFiles : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    if (!fs::exists("/usr/bin/tiffcp") || !fs::exists("/usr/bin/tiffset"))
      GTEST_SKIP() << "libtiff's tools are missing";
  }
  int Open(const std::string& host) {
    lstrcpy(loadName_, host.c_str());
    namePtr = loadName_;
    return LoadTiff(limnarWnd[PARENTWND]);
  }
  Image Picture() {
    Image im;
    im.width = imageWid;
    im.height = imageHgt;
    for (const Bytes& r : PictureRows()) im.rows.push_back(r);
    return im;
  }
  // A black-and-white picture written by libtiff, uncompressed.
  std::string Source(const char* name, const Image& im) {
    std::string path = Path(name);
    LibtiffOptions o;
    o.rowsPerStrip = 0;
    EXPECT_TRUE(LibtiffWrite(path, im, o));
    return path;
  }
  int Tiffcp(const std::string& options, const std::string& in, const std::string& out) {
    return Shell("/usr/bin/tiffcp " + options + " '" + in + "' '" + out + "' 2>/dev/null");
  }
};

TEST_F(LibtiffFiles, FaxAndOtherCompressionsAndTilesOpenWithTheSamePixels) {
  const char* variants[] = {
      "-c g3",      "-c g3:2d",         "-c g3:fill",
      "-c g4",      "-c zip",           "-c lzma",
      "-c zstd",    "-t -w 16 -l 16",   "-t -w 32 -l 48 -c g4",
      "-f lsb2msb", "-f lsb2msb -c g4", "-r 5 -c g4",
      "-c g4 -B",
  };
  for (int width : {1, 7, 9, 17, 640, 1733}) {
    Image im = RandomImage(width, 37, 1, uint32_t(width) * 5);
    // Runs long enough for the fax codes to use their long codes too.
    for (int y = 0; y < 37; y += 3)
      std::fill(im.rows[size_t(y)].begin(), im.rows[size_t(y)].end(), BYTE(y % 2 ? 0 : 0xFF));
    std::string src = Source("src.tif", im);
    for (const char* v : variants) {
      std::string what = std::string(v) + ", width " + std::to_string(width);
      std::string out = Path("out.tif");
      ASSERT_EQ(Tiffcp(v, src, out), 0) << what;
      // libtiff reads it back the same, in plain strips.
      Image check;
      ASSERT_EQ(Tiffcp("-c none -s", out, Path("back.tif")), 0) << what;
      ASSERT_TRUE(LibtiffRead(Path("back.tif"), &check)) << what;
      ASSERT_TRUE(SamePixels(check, im)) << "libtiff itself, " << what;
      AllocImg(10, 10, 1, 1, 1);
      ASSERT_EQ(Open(out), 1) << what;
      EXPECT_TRUE(SamePixels(Picture(), im)) << what;
    }
  }
  EXPECT_TRUE(Shown().empty());
}

// A file of several pages asks which to open: a number out of range is
// refused and asked again, Cancel opens nothing; the information box says
// how many there are.
TEST_F(LibtiffFiles, AFileOfPagesAsksWhichPage) {
  Image a = RandomImage(30, 8, 1, 1), b = RandomImage(45, 5, 1, 2), c = RandomImage(12, 3, 1, 3);
  std::string pa = Source("a.tif", a), pb = Source("b.tif", b), pc = Source("c.tif", c);
  std::string multi = Path("multi.tif");
  ASSERT_EQ(Shell("/usr/bin/tiffcp -c g4 '" + pa + "' '" + pb + "' '" + pc + "' '" + multi + "'"),
            0);

  Answer("", "", {{"176", "2"}});
  ASSERT_EQ(Open(multi), 1);
  EXPECT_TRUE(SamePixels(Picture(), b));
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  for (const auto& ctl : shown[0].facts.controls) {
    if (ctl.id == IDC_PAGETEXT) {
      EXPECT_EQ(ctl.text, multi + " holds 3 pages.");
    }
  }

  // 4 is no page of it, 0 neither: asked again; then the first.
  Answer("", "", {{"176", "4"}});
  Answer("OK", "Invalid entry");
  Answer("", "", {{"176", "0"}});
  Answer("OK", "Invalid entry");
  Answer("", "", {{"176", "1"}});
  ASSERT_EQ(Open(multi), 1);
  EXPECT_TRUE(SamePixels(Picture(), a));

  Answer("", "", {{"176", "3"}});
  ASSERT_EQ(Open(multi), 1);
  EXPECT_TRUE(SamePixels(Picture(), c));

  Answer("Cancel");
  EXPECT_EQ(Open(multi), 0);
  EXPECT_EQ(loadCancelled, 1);
  EXPECT_TRUE(SamePixels(Picture(), c)) << "the picture stays";
  EXPECT_EQ(Pending(), 0u);

  ASSERT_EQ(GetTiffFileInfo(limnarWnd[PARENTWND], multi.c_str()), 1);
  EXPECT_EQ(picInfo.pages, 3);
  EXPECT_EQ(ts.width, 30u);
  ASSERT_EQ(GetTiffFileInfo(limnarWnd[PARENTWND], pa.c_str()), 1);
  EXPECT_EQ(picInfo.pages, 1);
}

// The eight orientations: the stored rows, turned and mirrored as the tag
// says, whether the pixels are bits or greys of black and white.
TEST_F(LibtiffFiles, EveryOrientationShowsThePictureUpright) {
  const int w = 11, h = 6;
  Image im = RandomImage(w, h, 1, 9);
  auto bit = [&](const Image& i, int x, int y) {
    return (i.rows[size_t(y)][size_t(x / 8)] >> (7 - x % 8)) & 1;
  };
  // Where the stored pixel (x, y) is shown, for each orientation.
  auto place = [&](int o, int x, int y, int* px, int* py) {
    switch (o) {
      case 1: *px = x, *py = y; break;
      case 2: *px = w - 1 - x, *py = y; break;
      case 3: *px = w - 1 - x, *py = h - 1 - y; break;
      case 4: *px = x, *py = h - 1 - y; break;
      case 5: *px = y, *py = x; break;
      case 6: *px = h - 1 - y, *py = x; break;
      case 7: *px = h - 1 - y, *py = w - 1 - x; break;
      default: *px = y, *py = w - 1 - x; break;
    }
  };
  Greys grey;
  grey.width = w;
  grey.height = h;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) grey.pixels.push_back(bit(im, x, y) ? 255 : 0);
  std::string bits = Source("bits.tif", im);
  // The same picture as greys of 0 and 255 (Pillow writes it), tiled by tiffcp.
  WritePgmFile(Path("grey.pgm"), grey);
  ASSERT_EQ(Shell("cd '" + dir_ + "' && " + Python() +
                  " -c \"from PIL import Image; Image.open('grey.pgm').save('grey.tif')\""),
            0);
  ASSERT_EQ(Shell("/usr/bin/tiffcp -t -w 16 -l 16 -c zip '" + Path("grey.tif") + "' '" +
                  Path("greyt.tif") + "'"),
            0);
  for (const char* file : {"bits.tif", "grey.tif", "greyt.tif"}) {
    for (int o = 1; o <= 8; o++) {
      std::string what = std::string(file) + ", orientation " + std::to_string(o);
      std::string copy = Path("turned.tif");
      fs::copy_file(Path(file), copy, fs::copy_options::overwrite_existing);
      ASSERT_EQ(Shell("/usr/bin/tiffset -s 274 " + std::to_string(o) + " '" + copy + "'"), 0)
          << what;
      AllocImg(10, 10, 1, 1, 1);
      ASSERT_EQ(Open(copy), 1) << what;
      ASSERT_EQ(imageWid, o >= 5 ? h : w) << what;
      ASSERT_EQ(imageHgt, o >= 5 ? w : h) << what;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          int px, py;
          place(o, x, y, &px, &py);
          ASSERT_EQ(shelltest::PicturePixel(px, py), bit(im, x, y))
              << what << ", stored " << x << "," << y;
        }
    }
  }
  EXPECT_TRUE(Shown().empty()) << "black and white asks nothing";
}

// Greys and colours in the forms Pillow and libtiff write them open after
// the question, as Pillow reads them.
TEST_F(LibtiffFiles, GreysAndColoursOpenAfterTheQuestion) {
  if (Python().empty()) GTEST_SKIP() << "Pillow is missing";
  Setting("Limnar", "convert", "threshold");
  WriteIni();
  const BYTE levels[] = {0, 35, 80, 115, 145, 190, 230, 255};
  Greys g;
  g.width = 23;
  g.height = 9;
  for (int y = 0; y < g.height; y++)
    for (int x = 0; x < g.width; x++) g.pixels.push_back(levels[(x + 2 * y + x * y) % 8]);
  WritePgmFile(Path("src.pgm"), g);
  ASSERT_EQ(Shell("cd '" + dir_ + "' && " + Python() +
                  " -c \"from PIL import Image; im = Image.open('src.pgm')\n"
                  "im.save('l.tif'); im.save('lz.tif', compression='tiff_deflate')\n"
                  "im.convert('RGB').save('rgb.tif', compression='tiff_lzw')\n"
                  "im.convert('RGBA').save('rgba.tif')\n"
                  "im.convert('P', palette=Image.ADAPTIVE, colors=8).save('p.tif')\n"
                  "im.convert('CMYK').save('cmyk.tif')\n"
                  "im.convert('I').point(lambda v: v * 257).convert('I;16').save('l16.tif')\""),
            0);
  ASSERT_EQ(
      Shell("/usr/bin/tiffcp -c jpeg -r 16 '" + Path("rgb.tif") + "' '" + Path("jpeg.tif") + "'"),
      0);
  ASSERT_EQ(
      Shell("/usr/bin/tiffcp -p separate '" + Path("rgb.tif") + "' '" + Path("planes.tif") + "'"),
      0);
  for (const char* f :
       {"l.tif", "lz.tif", "rgb.tif", "rgba.tif", "p.tif", "cmyk.tif", "l16.tif", "planes.tif"}) {
    Greys read;
    ASSERT_TRUE(PillowGreys(Path(f), &read)) << f;
    dlg::ClearTranscript();
    Answer("OK");
    AllocImg(10, 10, 1, 1, 1);
    ASSERT_EQ(Open(Path(f)), 1) << f;
    ASSERT_EQ(Shown().size(), 1u) << f;
    EXPECT_TRUE(SamePixels(Picture(), Image{read.width, read.height, 1, 1, Threshold(read)})) << f;
  }
  // JPEG loses a little: the picture is there, of its size.
  Answer("OK");
  ASSERT_EQ(Open(Path("jpeg.tif")), 1);
  EXPECT_EQ(imageWid, 23);
  EXPECT_EQ(imageHgt, 9);
  EXPECT_EQ(Pending(), 0u);
}

// The largest fax: 20000 x 15000 pixels in Group 4, opened under a global
// budget of 16 MB (its bands are 37.5 MB: most live in the swap files),
// with every row as libtiff wrote it.
class LargeFax : public LibtiffFiles {
 protected:
  static constexpr int kWidth = 20000, kHeight = 15000;
  // Row y: black runs whose places and lengths move from row to row.
  static void Row(int y, BYTE* row) {
    memset(row, 0xFF, kWidth / 8);
    for (int start = (y * 7) % 150; start < kWidth; start += 150 + y % 11) {
      int len = 20 + (y * 13 + start) % 60;
      for (int x = start; x < start + len && x < kWidth; x++)
        row[x / 8] &= BYTE(~(0x80 >> (x % 8)));
    }
  }
};

TEST_F(LargeFax, OpensUnderA16MBudgetWithEveryRow) {
  std::string src = Path("big.tif"), fax = Path("fax.tif");
  {
    TIFF* tif = TIFFOpen(src.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
    std::vector<BYTE> row(kWidth / 8);
    for (int y = 0; y < kHeight; y++) {
      Row(y, row.data());
      ASSERT_GE(TIFFWriteScanline(tif, row.data(), uint32_t(y), 0), 0);
    }
    TIFFClose(tif);
  }
  ASSERT_EQ(Tiffcp("-c g4", src, fax), 0);
  fs::remove(src);

  platform::debug::SetGlobalBudget(16u << 20);
  platform::debug::ResetGlobalCounters();
  ASSERT_EQ(Open(fax), 1);
  EXPECT_TRUE(Shown().empty());
  ASSERT_EQ(imageWid, kWidth);
  ASSERT_EQ(imageHgt, kHeight);
  EXPECT_GT(platform::debug::GlobalDiscardCount(), 1000u) << "the bands did not leave memory";
  std::vector<BYTE> want(kWidth / 8);
  for (int first = 0; first < kHeight; first += 500) {
    std::vector<Bytes> rows = PictureRows(first, 500);
    for (int i = 0; i < 500; i++) {
      Row(first + i, want.data());
      ASSERT_TRUE(std::equal(want.begin(), want.end(), rows[size_t(i)].begin()))
          << "row " << first + i;
    }
  }
}

}  // namespace
}  // namespace filestest
