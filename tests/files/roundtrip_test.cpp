// Pictures saved and opened again in every format, pixel for pixel: odd
// widths, and a picture larger than the global memory budget.
#include "picture_fixture.h"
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

// The names come from FormatName because a test name may not contain the dot of a file name.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(FormatCase{Format::Lmr, "PIC.LMR"},
                                           FormatCase{Format::TiffPackBits, "PIC.TIF"},
                                           FormatCase{Format::TiffNone, "RAW.TIF"},
                                           FormatCase{Format::Bitmap, "PIC.BMP"}),
                         [](const auto& info) { return FormatName(info.param.format); });

}  // namespace
}  // namespace filestest
