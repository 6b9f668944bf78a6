// Pictures saved and opened again in every format, pixel for pixel: odd
// widths, and a picture larger than the global memory budget.
#include "picture_fixture.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"

namespace filestest {
namespace {

// FormatName uses the value as an index, so its names must stay in this order.
enum class Format { Lmr, TiffPackBits, TiffNone, Bitmap };

struct FormatCase {
  Format format;
  const char* file;
};

// Lets the test framework print a case by its file name.
std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.file; }

std::string FormatName(Format f) {
  static const char* const names[] = {"Lmr", "TiffPackBits", "TiffNone", "Bitmap"};
  return names[int(f)];
}

class RoundTrip : public PictureTest, public ::testing::WithParamInterface<FormatCase> {
 protected:
  int Save() {
    HWND hwnd = limnarWnd[PARENTWND];
    switch (GetParam().format) {
      case Format::Lmr: return SaveImg(hwnd, 0, 0, imageWid, imageHgt, imageByteWid);
      // SaveTiff finds the compression in wFileType, so it has to be set before the call: 1 for
      // PackBits, 2 for none.
      case Format::TiffPackBits: wFileType = 1; return SaveTiff(hwnd, 0, 0, imageWid, imageHgt);
      case Format::TiffNone: wFileType = 2; return SaveTiff(hwnd, 0, 0, imageWid, imageHgt);
      case Format::Bitmap: return SaveBitmapFile(hwnd, 0, 0, imageWid, imageHgt, imageByteWid);
    }
    return 0;
  }
  int Load() {
    HWND hwnd = limnarWnd[PARENTWND];
    switch (GetParam().format) {
      case Format::Lmr: return LoadImg(hwnd);
      case Format::TiffPackBits:
      // One loader serves both kinds, as a TIFF file itself says how it is compressed.
      case Format::TiffNone: return LoadTiff(hwnd);
      case Format::Bitmap: return LoadBitmapFile(hwnd);
    }
    return 0;
  }
  void SaveAndOpen(int width, int height, uint32_t seed) {
    MakePicture(width, height, seed);
    SaveName(GetParam().file);
    // The picture is marked as changed first, so that the 0 after the save is the save's own work.
    imageFlag = 1;
    ASSERT_EQ(Save(), 1) << width << " x " << height;
    EXPECT_EQ(imageFlag, 0);
    AllocImg(50, 50, 1, 1, 1);  // another picture in between
    LoadName(GetParam().file);
    ASSERT_EQ(Load(), 1) << width << " x " << height;
    EXPECT_EQ(imageWid, width);
    EXPECT_EQ(imageHgt, height);
    // Padding bits may differ, so the comparison stops at the width.
    EXPECT_TRUE(SameRows(PictureRows(), PatternRows(width, height, seed), width))
        << width << " x " << height;
  }
};

TEST_P(RoundTrip, OddWidthsComeBackPixelForPixel) {
  // The widths lie around the ends of bytes and 16-bit words: 9 is one pixel into a second byte,
  // 17 one pixel into a second word, and 4099 leaves three pixels in its last word.
  for (int width : {1, 7, 9, 17, 640, 4099}) SaveAndOpen(width, 9, uint32_t(width));
  EXPECT_TRUE(Texts().empty());
  char title[PATHLEN + 16];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  // Both saving and loading used this path, so the title must show it in full.
  EXPECT_EQ(std::string(title), std::string("Limnar - ") + fileName);
}

TEST_P(RoundTrip, APictureLargerThanTheGlobalBudget) {
  // 6000 x 2000 pixels are 1.5 MB of bands, three times the budget: the
  // bands go to swap files while the picture is written and read.
  platform::debug::SetGlobalBudget(512 * 1024);
  // Counted from here on, discards made while the program started do not help the test pass.
  platform::debug::ResetGlobalCounters();
  SaveAndOpen(6000, 2000, 77);
  EXPECT_TRUE(Texts().empty());
  // Without this check the test could pass with the picture in memory throughout and prove nothing
  // about swapping.
  EXPECT_GT(platform::debug::GlobalDiscardCount(), 100u) << "the bands did not leave memory";
}

TEST_P(RoundTrip, SavingAndOpeningReleaseWhatTheyMake) {
  using platform::Kind;
  const Kind kinds[] = {Kind::DC, Kind::Bitmap, Kind::Brush, Kind::LocalMemory, Kind::GlobalMemory};
  // A save, an open, an open of a file that cannot be read and of one that
  // is not there; the first round makes what the system keeps.
  auto round = [&](uint32_t seed) {
    SaveAndOpen(300, 40, seed);
    WriteBytes(Path(GetParam().file), Bytes(40, 0x00));
    Answer("OK");
    Load();
    MakePicture(300, 40, seed);
    Answer("OK");
    LoadName("MISSING.X");
    Load();
    MakePicture(300, 40, seed);
  };
  round(1);
  std::vector<size_t> before;
  for (Kind k : kinds) before.push_back(platform::LiveCount(k));
  size_t files = platform::debug::OpenFileCount();
  round(2);
  for (size_t i = 0; i < std::size(kinds); i++)
    EXPECT_EQ(platform::LiveCount(kinds[i]), before[i]) << platform::KindName(kinds[i]);
  EXPECT_EQ(platform::debug::OpenFileCount(), files);
  EXPECT_EQ(Pending(), 0u);
}

// Every way an open can fail lets go of what the loader held: a header of
// another kind, colours, damaged rows, a strip that does not decode, an
// MSP file cut short. (The first round makes what the system keeps.)
TEST_F(PictureTest, EveryFailedOpenReleasesWhatTheLoaderHeld) {
  using platform::Kind;
  const Kind kinds[] = {Kind::DC, Kind::Bitmap, Kind::Brush, Kind::LocalMemory, Kind::GlobalMemory};
  Bytes lmr(128, 0);
  lmr[0] = 0x0A, lmr[2] = 1, lmr[3] = 1, lmr[8] = 15, lmr[10] = 3, lmr[65] = 1, lmr[66] = 2;
  Bytes lmrPlanes = lmr, lmqRows = lmr, lmrBad = lmr;
  lmrPlanes[65] = 2;
  lmqRows[2] = 2;
  lmqRows.insert(lmqRows.end(), {5, 0, 1, 2, 3, 4, 5});
  lmrBad[2] = 0;
  Bytes msp1 = {0x44, 0x61, 0x6E, 0x4D, 16, 0, 4, 0};
  msp1.resize(32 + 3);
  Bytes msp2 = {0x4C, 0x69, 0x6E, 0x53, 16, 0, 4, 0};
  msp2.resize(32 + 3);
  Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 4,  0,         // four entries
                0,   1,   3,  0, 1, 0, 0, 0, 16, 0, 0, 0,   // width 16
                1,   1,   3,  0, 1, 0, 0, 0, 2,  0, 0, 0,   // length 2
                3,   1,   3,  0, 1, 0, 0, 0, 4,  0, 0, 0,   // CCITT Group 4
                17,  1,   4,  0, 1, 0, 0, 0, 60, 0, 0, 0};  // the strip at 60
  Bytes bmp(40, 7);
  const struct {
    const char* what;
    const char* name;
    Bytes file;
    int (*load)(HWND);
    int boxes;
  } cases[] = {
      {"LMR, another header", "A.LMR", lmrBad, LoadImg, 1},
      {"LMR, two planes", "A.LMR", lmrPlanes, LoadImg, 1},
      {"LMQ, a row of another length", "A.LMQ", lmqRows, LoadImg, 1},
      {"MSP 1, rows cut short", "A.MSP", msp1, LoadImg, 2},
      {"MSP 2, a row map cut short", "A.MSP", msp2, LoadImg, 2},
      {"TIFF, a fax image", "A.TIF", tiff, LoadTiff, 1},
      {"bitmap, another header", "A.BMP", bmp, LoadBitmapFile, 1},
  };
  for (const auto& c : cases) {
    std::vector<size_t> held;
    size_t files = 0;
    for (int round = 0; round < 2; round++) {
      WriteBytes(Path(c.name), c.file);
      LoadName(c.name);
      for (int i = 0; i < c.boxes; i++) Answer("OK");
      EXPECT_EQ(c.load(limnarWnd[PARENTWND]), 0) << c.what;
      EXPECT_EQ(Pending(), 0u) << c.what;
      if (round == 0) {
        for (Kind k : kinds) held.push_back(platform::LiveCount(k));
        files = platform::debug::OpenFileCount();
        continue;
      }
      for (size_t i = 0; i < std::size(kinds); i++)
        EXPECT_EQ(platform::LiveCount(kinds[i]), held[i])
            << c.what << ": " << platform::KindName(kinds[i]);
      EXPECT_EQ(platform::debug::OpenFileCount(), files) << c.what;
    }
  }
}

// The names come from FormatName because a test name may not contain the dot of a file name.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(FormatCase{Format::Lmr, "PIC.LMR"},
                                           FormatCase{Format::TiffPackBits, "PIC.TIF"},
                                           FormatCase{Format::TiffNone, "RAW.TIF"},
                                           FormatCase{Format::Bitmap, "PIC.BMP"}),
                         [](const auto& info) { return FormatName(info.param.format); });

}  // namespace
}  // namespace filestest
