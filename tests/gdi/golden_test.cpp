// Composite scenes against text images in golden/ (one line per row, '#'
// black, '.' white). LIMNAR_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "canvas.h"

namespace {

void Check(const std::string& name, const Canvas& c) {
  const std::string path = std::string(LIMNAR_SOURCE_DIR) + "/tests/gdi/golden/" + name + ".txt";
  const std::string actual = c.Text();
  if (std::getenv("LIMNAR_UPDATE_GOLDEN")) {
    std::ofstream(path) << actual;
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << "missing " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << name << ":\n" << actual;
}

// The halftone pattern brush a paint program makes of a grey: a solid brush
// dithered into an 8 x 8 monochrome bitmap.
HBRUSH Halftone(COLORREF grey) {
  HDC mem = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, nullptr);
  HBITMAP old = SelectObject(mem, bm);
  HBRUSH solid = CreateSolidBrush(grey);
  HBRUSH oldBrush = SelectObject(mem, solid);
  PatBlt(mem, 0, 0, 8, 8, PATCOPY);
  SelectObject(mem, oldBrush);
  DeleteObject(solid);
  SelectObject(mem, old);
  DeleteDC(mem);
  HBRUSH pattern = CreatePatternBrush(bm);
  DeleteObject(bm);
  return pattern;
}

TEST(Golden, TwoStepMaskTransferWithAHalftone) {
  Canvas picture(40, 20);
  // Something already painted: vertical black bars.
  for (int x = 0; x < 40; x += 6) PatBlt(picture.dc(), x, 0, 2, 20, BLACKNESS);
  // The mask: the figure white on black.
  Canvas mask(30, 14);
  PatBlt(mask.dc(), 0, 0, 30, 14, BLACKNESS);
  SelectObject(mask.dc(), GetStockObject(NULL_PEN));
  Ellipse(mask.dc(), 0, 0, 31, 15);
  SelectObject(mask.dc(), GetStockObject(BLACK_PEN));
  // Step one clears the figure, step two paints the pattern into it.
  BitBlt(picture.dc(), 5, 3, 30, 14, mask.dc(), 0, 0, 0x00220326);
  HBRUSH grey = Halftone(RGB(128, 128, 128));
  HBRUSH old = SelectObject(picture.dc(), grey);
  BitBlt(picture.dc(), 5, 3, 30, 14, mask.dc(), 0, 0, 0x00EA02E9);
  SelectObject(picture.dc(), old);
  DeleteObject(grey);
  Check("mask_transfer", picture);
}

TEST(Golden, WideEllipse) {
  Canvas c(40, 26);
  HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
  HPEN old = SelectObject(c.dc(), pen);
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  Ellipse(c.dc(), 4, 4, 36, 22);
  SelectObject(c.dc(), old);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  Check("wide_ellipse", c);
}

TEST(Golden, FilledPolygon) {
  Canvas c(40, 32);
  POINT star[] = {{20, 1}, {31, 30}, {2, 11}, {38, 11}, {8, 30}};
  HBRUSH dk = HBRUSH(WORD(GetStockObject(DKGRAY_BRUSH)));
  HBRUSH old = SelectObject(c.dc(), dk);
  SetPolyFillMode(c.dc(), WINDING);
  Polygon(c.dc(), star, 5);
  SelectObject(c.dc(), old);
  Check("filled_polygon", c);
}

}  // namespace
