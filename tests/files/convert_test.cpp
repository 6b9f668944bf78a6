// Greys to black and white: the threshold, the palette's patterns and the
// error diffusion, on a photograph's greys and on the palette's own greys,
// and through the question when a picture of greys is opened.
#include <cmath>

#include "files/cvtbw.h"
#include "picture_fixture.h"
#include "tool_images.h"

namespace filestest {
namespace {

// A photograph's greys: a light sky that darkens towards the horizon, a
// bright sun, darker ground with a grain of its own, and shaded hills.
Greys Photograph(int w, int h) {
  Greys g;
  g.width = w;
  g.height = h;
  uint32_t seed = 12345;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      double v;
      double horizon = h * 0.55 + 18 * std::sin(x * 0.021) + 9 * std::sin(x * 0.057 + 1);
      if (y < horizon) {
        v = 235 - 110.0 * y / horizon;
        double d = std::hypot(x - w * 0.7, y - h * 0.2);
        if (d < h * 0.09) v = 252;
      } else {
        v = 95 + 60 * std::sin(x * 0.013 + y * 0.02) * std::cos(y * 0.031);
      }
      seed = seed * 1664525u + 1013904223u;
      v += int(seed >> 27) - 16;  // grain
      g.pixels.push_back(BYTE(std::max(0.0, std::min(255.0, v))));
    }
  return g;
}

double MeanBrightness(const Greys& g) {
  double sum = 0;
  for (BYTE v : g.pixels) sum += v;
  return sum / 255.0 / double(g.pixels.size());
}

// The black pixels' share of rows of bits.
double BlackShare(const std::vector<Bytes>& rows, int width) {
  size_t black = 0;
  for (const Bytes& r : rows)
    for (int x = 0; x < width; x++) black += !(r[size_t(x / 8)] & (0x80 >> (x % 8)));
  return double(black) / double(rows.size() * size_t(width));
}

class Conversion : public PictureTest {
 protected:
  std::vector<Bytes> Convert(int method, const Greys& g) {
    Converter c;
    EXPECT_EQ(c.Begin(method, g.width), 1);
    std::vector<Bytes> rows;
    for (int y = 0; y < g.height; y++) {
      Bytes row(size_t(g.width + 7) / 8);
      c.Row(&g.pixels[size_t(y) * size_t(g.width)], y, row.data());
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(Conversion, APhotographKeepsItsTone) {
  Greys photo = Photograph(640, 480);
  double mean = MeanBrightness(photo);
  ASSERT_GT(mean, 0.3);
  ASSERT_LT(mean, 0.7);
  // The patterns and the diffusion keep the picture's mean brightness.
  for (int method : {CVT_PATTERN, CVT_DIFFUSE})
    EXPECT_NEAR(BlackShare(Convert(method, photo), 640), 1 - mean, 0.02) << method;
  // The threshold blackens exactly what is darker than middle grey.
  size_t dark = 0;
  for (BYTE v : photo.pixels) dark += v < 128;
  EXPECT_DOUBLE_EQ(BlackShare(Convert(CVT_THRESHOLD, photo), 640),
                   double(dark) / double(photo.pixels.size()));
  EXPECT_NEAR(BlackShare(Convert(CVT_THRESHOLD, photo), 640), 1 - mean, 0.05);
}

// Each of the palette's greys becomes that entry's own pattern, laid from
// the picture's top left corner as the palette paints it.
TEST_F(Conversion, ThePalettesGreysBecomeThePalettesPatterns) {
  const int w = 21, h = 19;  // neither a multiple of 8
  GdiObject<HBITMAP> bm(CreateBitmap(w, h, 1, 1, NULL));
  MemoryDC dc{HDC()};
  Selection<HBITMAP> sel(dc, bm);
  for (int i = 0; i < 28; i++) {
    COLORREF c = rgbColor[i];
    ASSERT_EQ(GetRValue(c), GetGValue(c));
    GdiObject<HBRUSH> brush(CREATECOMPATIBLEBWBRUSH(c));
    {
      Selection<HBRUSH> use(dc, brush);
      PatBlt(dc, 0, 0, w, h, PATCOPY);
    }
    Bytes painted(size_t((w + 15) / 16 * 2) * h);
    GetBitmapBits(bm, DWORD(painted.size()), painted.data());
    Greys g;
    g.width = w;
    g.height = h;
    g.pixels.assign(size_t(w * h), GetRValue(c));
    std::vector<Bytes> rows = Convert(CVT_PATTERN, g);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        int want = painted[size_t(y * ((w + 15) / 16 * 2) + x / 8)] & (0x80 >> (x % 8));
        ASSERT_EQ(!!(rows[size_t(y)][size_t(x / 8)] & (0x80 >> (x % 8))), !!want)
            << "entry " << i << " at " << x << "," << y;
      }
  }
}

// Black and white stay as they are whatever the method; a picture one
// pixel wide, whose errors have nowhere to go but down, keeps its tone.
TEST_F(Conversion, EdgesOfTheConversion) {
  for (int method : {CVT_THRESHOLD, CVT_PATTERN, CVT_DIFFUSE}) {
    Greys bw;
    bw.width = 13;
    bw.height = 9;
    for (int i = 0; i < 13 * 9; i++) bw.pixels.push_back(i % 3 ? 255 : 0);
    std::vector<Bytes> rows = Convert(method, bw);
    for (int y = 0; y < 9; y++)
      for (int x = 0; x < 13; x++)
        ASSERT_EQ(!!(rows[size_t(y)][size_t(x / 8)] & (0x80 >> (x % 8))), bw.at(x, y) == 255)
            << method;
  }
  Greys thin;
  thin.width = 1;
  thin.height = 400;
  thin.pixels.assign(400, 64);
  EXPECT_NEAR(BlackShare(Convert(CVT_DIFFUSE, thin), 1), 1 - 64 / 255.0, 0.01);
  // And a picture of one grey, wide or narrow, stays that grey.
  for (int width : {2, 3, 640})
    for (BYTE level : {1, 20, 64, 127, 128, 200, 254}) {
      Greys g;
      g.width = width;
      g.height = 2000 / width + 64;
      g.pixels.assign(size_t(g.width * g.height), level);
      EXPECT_NEAR(BlackShare(Convert(CVT_DIFFUSE, g), width), 1 - level / 255.0, 0.015)
          << "width " << width << ", grey " << int(level);
    }
}

// The question's method is the picture's: a photograph opened with each
// keeps its tone, and a bitmap file, stored from the bottom up, has its
// patterns laid from the picture's top.
class ConversionChosen : public PictureTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConversionChosen, OpeningConvertsAsTheQuestionSays) {
  if (Python().empty()) GTEST_SKIP() << "Pillow is missing";
  Setting("Limnar", "convert", GetParam());
  WriteIni();
  Greys photo = Photograph(333, 250);
  WritePgmFile(Path("photo.pgm"), photo);
  Answer("OK");
  LoadName("photo.pgm");
  ASSERT_EQ(LoadPnm(limnarWnd[PARENTWND]), 1);
  std::string method = GetParam();
  int m = method == "threshold" ? CVT_THRESHOLD : method == "patterns" ? CVT_PATTERN : CVT_DIFFUSE;
  double share = BlackShare(PictureRows(), 333);
  if (m == CVT_THRESHOLD) {
    size_t dark = 0;
    for (BYTE v : photo.pixels) dark += v < 128;
    EXPECT_DOUBLE_EQ(share, double(dark) / double(photo.pixels.size()));
  } else {
    EXPECT_NEAR(share, 1 - MeanBrightness(photo), 0.02);
  }
  // A grey bitmap file (rows from the bottom up) in the palette's pattern.
  Greys grey;
  grey.width = 19;
  grey.height = 13;
  grey.pixels.assign(19 * 13, 140);
  WritePgmFile(Path("grey.pgm"), grey);
  ASSERT_EQ(
      Shell(
          "cd '" + dir_ + "' && " + Python() +
          " -c \"from PIL import Image; Image.open('grey.pgm').convert('RGB').save('grey.bmp')\""),
      0);
  Answer("OK");
  LoadName("grey.bmp");
  ASSERT_EQ(LoadBitmapFile(limnarWnd[PARENTWND]), 1);
  std::vector<Bytes> want;
  {
    Converter c;
    ASSERT_EQ(c.Begin(m, 19), 1);
    for (int y = 0; y < 13; y++) {
      Bytes row(3);
      c.Row(&grey.pixels[0], y, row.data());
      want.push_back(row);
    }
  }
  if (m == CVT_DIFFUSE) {
    EXPECT_NEAR(BlackShare(PictureRows(), 19), 1 - 140 / 255.0, 0.03);
  } else {
    EXPECT_TRUE(SameRows(PictureRows(), want, 19));
  }
  EXPECT_EQ(Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Methods, ConversionChosen,
                         ::testing::Values("threshold", "patterns", "diffusion"));

}  // namespace
}  // namespace filestest
