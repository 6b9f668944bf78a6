// The rasterisation of each brush shape and each shape tool, at sizes 0, 2
// and 10, painted in a halftone foreground (the frames of filled shapes in
// black) and compared with the text images in tests/tools/golden/. A
// change to how a tool paints shows as a change to its image; after
// looking at it, LIMNAR_UPDATE_GOLDEN=1 writes the new images.
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "painting_fixture.h"

namespace painting {
namespace {

// Each gesture below stays well inside this area: x runs from 12 to 76 and y from 6 to 48. The
// size also sets the row length and row count of every golden image, so changing it invalidates
// them all.
constexpr int kWidth = 88, kHeight = 60;

struct GoldenCase {
  const char* name;
  int tool;
  int brush;  // brush shape, for the brush
  std::function<void(PaintingTest&, platform::TestDriver&, HWND)> paint;
  // GoogleTest finds this by argument-dependent lookup and prints the case by name instead of
  // dumping its bytes.
  friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

// The path turns from rising and falling diagonals to a nearly vertical and two nearly horizontal
// legs, so a flat or slanted brush shows its width in several directions.
void BrushStroke(PaintingTest&, platform::TestDriver& d, HWND paint) {
  d.AdvanceTime(1000);
  d.MoveTo(paint, 16, 40);
  d.Press();
  for (POINT p : {POINT{40, 14}, POINT{60, 44}, POINT{62, 20}, POINT{36, 24}, POINT{20, 22}})
    d.MoveTo(paint, p.x, p.y);
  d.Release();
}

void BoxDrag(PaintingTest&, platform::TestDriver& d, HWND paint) {
  d.Drag(paint, 14, 12, 72, 46, platform::Button::Left, 3);
}

const GoldenCase kCases[] = {
    {"brush-box", 7, 0, BrushStroke},
    {"brush-circle", 7, 1, BrushStroke},
    {"brush-horizontal", 7, 2, BrushStroke},
    {"brush-vertical", 7, 3, BrushStroke},
    {"brush-slash", 7, 4, BrushStroke},
    {"brush-backslash", 7, 5, BrushStroke},
    {"airbrush", 2, 0, BrushStroke},
    {"line", 9, 0,
     [](PaintingTest&, platform::TestDriver& d, HWND paint) {
       d.Drag(paint, 12, 48, 76, 14, platform::Button::Left, 3);
     }},
    {"curve", 8, 0,
     [](PaintingTest&, platform::TestDriver& d, HWND paint) {
       // The drag fixes both ends; each click then places a control point, and the second one
       // paints the curve.
       d.Drag(paint, 12, 48, 76, 44, platform::Button::Left, 3);
       d.Click(paint, 24, 6);
       d.Click(paint, 66, 10);
     }},
    {"box", 10, 0, BoxDrag},
    {"filled-box", 11, 0, BoxDrag},
    {"rounded-box", 12, 0, BoxDrag},
    {"filled-rounded-box", 13, 0, BoxDrag},
    {"oval", 14, 0, BoxDrag},
    {"filled-oval", 15, 0, BoxDrag},
    {"polygon", 16, 0,
     [](PaintingTest&, platform::TestDriver& d, HWND paint) {
       // The second drag starts where the first ended, continuing the same polygon. The double
       // click at (44, 34) ends it; that point lies above the closing line back to (14, 48), so
       // the shape is concave.
       d.Drag(paint, 14, 48, 40, 10, platform::Button::Left, 3);
       d.Drag(paint, 40, 10, 74, 46, platform::Button::Left, 3);
       d.DoubleClick(paint, 44, 34);
     }},
    {"filled-polygon", 17, 0,
     [](PaintingTest&, platform::TestDriver& d, HWND paint) {
       d.Drag(paint, 14, 48, 40, 10, platform::Button::Left, 3);
       d.Drag(paint, 40, 10, 74, 46, platform::Button::Left, 3);
       d.DoubleClick(paint, 44, 34);
     }},
};

class GoldenTest : public PaintingTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenTest, OneStrokeAtSizesZeroTwoAndTen) {
  const GoldenCase& c = GetParam();
  std::ostringstream image;
  for (int size : {0, 2, 10}) {
    // A fresh picture for each size keeps the strokes from piling up.
    NewPicture(kWidth, kHeight);
    ChooseTool(c.tool);
    SetBrush(c.brush);
    SetSize(size);
    SetColors(3, 0);  // a 50% grey; filled shapes framed in black
    c.paint(*this, *d_, paint_);
    // The stroke is only on the screen until Accept writes it to the picture, which is what gets
    // read below.
    Accept();
    image << "size " << size << "\n";
    for (const std::string& row : Picture(0, 0, kWidth, kHeight)) image << row << "\n";
  }
  std::string path = std::string(LIMNAR_SOURCE_DIR) + "/tests/tools/golden/" + c.name + ".txt";
  const char* update = getenv("LIMNAR_UPDATE_GOLDEN");
  // Only the first character counts: "1" rewrites the file and skips the comparison, while "0" or
  // an empty value compares as usual.
  if (update && *update == '1') {
    std::ofstream(path) << image.str();
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << "no golden image " << path << " (LIMNAR_UPDATE_GOLDEN=1 writes it)";
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(image.str(), want.str()) << c.name << " differs from " << path << ":\n" << image.str();
}

INSTANTIATE_TEST_SUITE_P(Tools, GoldenTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& p) {
                           // GoogleTest names allow no hyphens, so "filled-box" becomes
                           // "filledbox". Case names must still differ once the hyphens are gone.
                           std::string n;
                           for (const char* s = p.param.name; *s; s++)
                             if (*s != '-') n += *s;
                           return n;
                         });

}  // namespace
}  // namespace painting
