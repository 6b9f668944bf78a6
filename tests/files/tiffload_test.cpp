// TIFF files opened and saved as pictures: the strips into the bands, the
// refusals and their messages.
#include "picture_fixture.h"
#include "tiff_files.h"

namespace filestest {
namespace {

// Each test builds a file in memory and passes it to Open, which writes it under one fixed name
// and loads it as the program would. Open returns LoadTiff's result: 1 for a loaded picture, 0 for
// a refusal. What was loaded is then read from the globals and through PictureRows.
class TiffLoad : public PictureTest {
 protected:
  int Open(const Bytes& file) {
    WriteBytes(Path("T.TIF"), file);
    LoadName("T.TIF");
    return LoadTiff(limnarWnd[PARENTWND]);
  }
  // The picture's rows as an image of the given width.
  Image Picture() {
    // bits and samples keep their default of 1, and the rows are taken as they come. SamePixels
    // looks only at the first imageWid pixels, so bytes or bits beyond them do no harm.
    Image im;
    im.width = imageWid;
    im.height = imageHgt;
    for (const Bytes& r : PictureRows()) im.rows.push_back(r);
    return im;
  }
  std::string Name() { return Path("T.TIF"); }
};

// Only the size is given; the tests add the tags they are about.
TiffBuilder Bilevel(int width, int height) {
  TiffBuilder b;
  b.Entry(256, 3, {uint32_t(width)}).Entry(257, 3, {uint32_t(height)});
  return b;
}

TEST_F(TiffLoad, StripsLandInTheirRowsWhateverTheirRowSize) {
  // Widths 9 and 17: rows of 2 and 3 bytes in strips of 30, 30, 30, 10 rows.
  for (int width : {9, 17}) {
    Image im = RandomImage(width, 100, 1, uint32_t(width));
    TiffBuilder b = Bilevel(width, 100);
    b.Entry(278, 3, {30});
    for (int s = 0; s < 4; s++) {
      Bytes strip;
      // std::min cuts the fourth strip to rows 90 to 99. The rows are joined without padding, so a
      // full strip has 60 bytes at width 9 and 90 at width 17.
      for (int r = s * 30; r < std::min(100, s * 30 + 30); r++)
        strip.insert(strip.end(), im.rows[size_t(r)].begin(), im.rows[size_t(r)].end());
      b.Strip(strip);
    }
    ASSERT_EQ(Open(b.Build()), 1) << width;
    EXPECT_TRUE(SamePixels(im, Picture())) << width;
  }
  // Loading without trouble must not show any message.
  EXPECT_TRUE(Texts().empty());
}

TEST_F(TiffLoad, WhiteIsZeroLoadsInvertedAndNoTagLoadsAsBlackIsZero) {
  // Neither byte is its own inverse, so an inversion that is missing or done twice shows: 0x0F
  // turns into 0xF0 and 0x3C into 0xC3.
  Bytes strip = {0x0F, 0x3C};
  ASSERT_EQ(Open(Bilevel(8, 2).Entry(262, 3, {0}).Strip(strip).Build()), 1);
  EXPECT_EQ(PictureRows()[0][0], 0xF0);
  EXPECT_EQ(PictureRows()[1][0], 0xC3);
  ASSERT_EQ(Open(Bilevel(8, 2).Entry(262, 3, {1}).Strip(strip).Build()), 1);
  EXPECT_EQ(PictureRows()[0][0], 0x0F);
  ASSERT_EQ(Open(Bilevel(8, 2).Strip(strip).Build()), 1);
  EXPECT_EQ(PictureRows()[1][0], 0x3C);
}

TEST_F(TiffLoad, PackBits0x80IsNoCode) {
  // 0xFF repeats the next byte twice, which makes the two bytes of the row. The 0x80 before and
  // the one after it must be skipped without taking or giving a byte.
  ASSERT_EQ(Open(Bilevel(16, 1).Entry(259, 3, {32773}).Strip({0x80, 0xFF, 0xAA, 0x80}).Build()), 1);
  EXPECT_EQ(PictureRows()[0], (Bytes{0xAA, 0xAA}));
}

struct Refusal {
  const char* what;
  Bytes file;
  const char* message;  // "%s" stands for the file's name
  int width, height;    // the picture afterwards
  int white;            // the picture is cleared
};

TEST_F(TiffLoad, RefusalsAndTheirMessages) {
  Bytes lzw;
  {
    // A strip of 2 bytes coded as 3: LZW that makes one byte more.
    HANDLE state, out;
    ASSERT_EQ(LZWCMOPEN(&state, 3, &out), 0);
    DWORD len;
    const BYTE data[] = {1, 2, 3};
    ASSERT_EQ(LZWCMSTRIP(state, 3, data, &len), 0);
    BYTE* p = (BYTE*)GlobalLock(out);
    lzw.assign(p, p + len);
    GlobalUnlock(out);
    LZWCMCLOSE(state);
  }
  Bytes big(40000, 0);
  const Refusal cases[] = {
      {"a reduced image", Bilevel(16, 2).Entry(254, 4, {1}).Strip({1, 2, 3, 4}).Build(),
       "Unable to read header of %s", 50, 50, 1},
      {"LZW one byte too many", Bilevel(16, 1).Entry(259, 3, {5}).Strip(lzw).Build(),
       "Invalid image data in file %s", 16, 1, 1},
      {"LZW one byte short", Bilevel(32, 1).Entry(259, 3, {5}).Strip(lzw).Build(),
       "Invalid image data in file %s", 32, 1, 1},
      {"LZW without a Clear first",
       Bilevel(8, 1).Entry(259, 3, {5}).Strip({0x20, 0x80, 0x40}).Build(),
       "Invalid image data in file %s", 8, 1, 1},
      {"a strip above 32000 bytes that stops short",
       Bilevel(800, 400).Entry(259, 3, {32773}).Strip(big).Build(), "Invalid image data in file %s",
       800, 400, 1},
  };
  for (const auto& c : cases) {
    MakePicture(30, 10, 1);  // the picture before, not white
    imageFlag = 1;
    Answer("OK");
    EXPECT_EQ(Open(c.file), 0) << c.what;
    ASSERT_FALSE(Texts().empty()) << c.what;
    std::string want = c.message;
    if (want.find("%s") != std::string::npos) want.replace(want.find("%s"), 2, Name());
    EXPECT_EQ(Texts().back(), want) << c.what;
    EXPECT_EQ(imageWid, c.width) << c.what;
    EXPECT_EQ(imageHgt, c.height) << c.what;
    EXPECT_EQ(imageFlag, 0) << c.what;
    for (const Bytes& row : PictureRows()) EXPECT_EQ(row[0], 0xFF) << c.what;
  }
  EXPECT_EQ(Pending(), 0u);

  Answer("OK");
  LoadName("NONE.TIF");
  EXPECT_EQ(LoadTiff(limnarWnd[PARENTWND]), 0);
  EXPECT_EQ(Texts().back(), "Unable to open " + Path("NONE.TIF"));
  EXPECT_EQ(Shown().back().facts.icon, "hand");
}

// A file this reader cannot take goes to libtiff's: a broken strip of a
// compression libtiff knows is damaged image data (a picture of the file's
// size, cleared), and the information box reads the header; a compression
// that no reader knows is said, on opening and in the information box
// alike, and opening leaves the blank default picture.
TEST_F(TiffLoad, KindsTheReaderCannotTakeGoToLibtiff) {
  const char* broken = "Invalid image data in file %s";
  const char* unknown = "%s is compressed in a way this version \nof Limnar cannot read.";
  // The strip's 8 bytes lie past the end of the file.
  Bytes strip(8, 0);
  auto compressed = [&](uint32_t c) {
    Bytes b = Bilevel(16, 4).Entry(259, 3, {c}).Strip(strip).Build();
    b.resize(b.size() - strip.size());
    return b;
  };
  const struct {
    const char* what;
    Bytes file;
    const char* message;
    int width;  // the picture afterwards
  } cases[] = {
      {"CCITT run lengths", compressed(2), broken, 16},
      {"CCITT Group 3", compressed(3), broken, 16},
      {"CCITT Group 4", compressed(4), broken, 16},
      {"Deflate", compressed(8), broken, 16},
      {"tiles",
       Bilevel(16, 16)
           .Entry(322, 3, {16})
           .Entry(323, 3, {16})
           .Entry(324, 4, {200})
           .Entry(325, 4, {32})
           .Build(),
       broken, 16},
      {"a compression nobody knows", compressed(50123), unknown, 50},
  };
  for (const auto& c : cases) {
    std::string want = c.message;
    want.replace(want.find("%s"), 2, Name());
    MakePicture(30, 10, 1);
    imageFlag = 1;
    Answer("OK");
    EXPECT_EQ(Open(c.file), 0) << c.what;
    ASSERT_FALSE(Texts().empty()) << c.what;
    EXPECT_EQ(Texts().back(), want) << c.what;
    EXPECT_EQ(Shown().back().facts.icon, "exclamation") << c.what;
    EXPECT_EQ(imageWid, c.width) << c.what;
    EXPECT_EQ(imageFlag, 0) << c.what;
    for (const Bytes& row : PictureRows()) EXPECT_EQ(row[0], 0xFF) << c.what;
    if (c.message == unknown) {
      Answer("OK");
      EXPECT_EQ(GetTiffFileInfo(limnarWnd[PARENTWND], Name().c_str()), 0) << c.what;
      EXPECT_EQ(Texts().back(), want) << c.what;
    } else {
      EXPECT_EQ(GetTiffFileInfo(limnarWnd[PARENTWND], Name().c_str()), 1) << c.what;
      EXPECT_EQ(ts.width, 16u) << c.what;
    }
  }
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(TiffLoad, SavingFromTheZoomedOutViewGivesZeroAndKeepsTitleAndFlag) {
  MakePicture(64, 8, 2);
  SetTitle("BEFORE");
  imageFlag = 1;
  bZoomedOut = 1;
  wFileType = 1;
  SaveName("PART.TIF");
  EXPECT_EQ(SaveTiff(limnarWnd[PARENTWND], 16, 2, 32, 4), 0);
  bZoomedOut = 0;
  EXPECT_EQ(imageFlag, 1);
  char title[64];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  EXPECT_STREQ(title, "Limnar - BEFORE");
  LoadName("PART.TIF");
  ASSERT_EQ(LoadTiff(limnarWnd[PARENTWND]), 1);
  EXPECT_EQ(imageWid, 32);
  std::vector<Bytes> all = PatternRows(64, 8, 2), rows = PictureRows();
  for (size_t r = 0; r < 4; r++)
    EXPECT_EQ(Bytes(rows[r].begin(), rows[r].begin() + 4),
              Bytes(all[r + 2].begin() + 2, all[r + 2].begin() + 6));
}

}  // namespace
}  // namespace filestest
