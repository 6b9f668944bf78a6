// Tool outlines and the swept box of the freehand tools, drawn on one-bit
// memory DCs.
#include "store_fixture.h"

namespace storetest {
namespace {

class OutlineTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    horzDotsMM = vertDotsMM = 4.0;  // square pixels
    CursorStat = 0;
    theSize = 2;
    cursTool = 7;
  }

  // The black pixels of a DC as a picture of '#' and '.'.
  static std::string Picture(const MonoDC& dc, int w, int h) {
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) s += dc.Pixel(x, y) ? '.' : '#';
      s += '\n';
    }
    return s;
  }
};

TEST_F(OutlineTest, EveryFigureDrawnTwiceIsGone) {
  zoomWid = zoomHgt = 9;
  for (int shape : {0, 1, 2, 3, 4, 5, XS_CROSS, XS_ERASER, XS_COLERASE, XS_ZOOMFRAME, XS_LCUNDO}) {
    MonoDC dc(64, 64);
    PatBlt(dc.dc(), 0, 0, 64, 64, WHITENESS);
    std::string blank = Picture(dc, 64, 64);
    XorCsr(dc.dc(), 30, 30, shape);
    EXPECT_NE(Picture(dc, 64, 64), blank) << "shape " << shape << " draws";
    XorCsr(dc.dc(), 30, 30, shape);
    EXPECT_EQ(Picture(dc, 64, 64), blank) << "shape " << shape << " is removed";
  }
}

TEST_F(OutlineTest, NothingIsDrawnForARealCursorOffTheWindowOrAnUnknownShape) {
  MonoDC dc(64, 64);
  PatBlt(dc.dc(), 0, 0, 64, 64, WHITENESS);
  std::string blank = Picture(dc, 64, 64);
  XorCsr(dc.dc(), -1, 30, XS_ERASER);
  XorCsr(dc.dc(), 30, -1, XS_ERASER);
  XorCsr(dc.dc(), 30, 30, 9);
  XorCsr(dc.dc(), 30, 30, 13);
  CursorStat = CSR_REAL;
  XorCsr(dc.dc(), 30, 30, XS_ERASER);
  EXPECT_EQ(Picture(dc, 64, 64), blank);

  // DrawlnCsr draws into a cursor whatever CursorStat says, and keeps it.
  EXPECT_EQ(DrawlnCsr(dc.dc(), 30, 30, 5, 0), 1);
  EXPECT_NE(Picture(dc, 64, 64), blank);
  EXPECT_EQ(CursorStat, CSR_REAL);
  EXPECT_EQ(DrawlnCsr(dc.dc(), 30, 30, 9, 0), 0);  // the line tool has a cursor of its own
}

TEST_F(OutlineTest, TheEraserBoxIsCentredOnThePoint) {
  MonoDC dc(24, 24);
  PatBlt(dc.dc(), 0, 0, 24, 24, WHITENESS);
  theSize = 0;  // a box of 4: corners 2 either side
  XorCsr(dc.dc(), 10, 10, XS_ERASER);
  EXPECT_EQ(Picture(dc, 14, 14).substr(15 * 8, 15 * 5),
            "........####..\n"
            "........#..#..\n"
            "........#..#..\n"
            "........####..\n"
            "..............\n");
}

TEST_F(OutlineTest, OutlinesThatFitACursor) {
  int cx = GetSystemMetrics(SM_CXCURSOR), cy = GetSystemMetrics(SM_CYCURSOR);
  ASSERT_EQ(cx, 32);
  ASSERT_EQ(cy, 32);
  struct Case {
    int index, brush, size, fits;
  };
  const Case cases[] = {
      {5, 0, 6, 1},  {5, 0, 7, 0},                   // eraser: 4s + 4 = 28 fits, 32 does not
      {18, 0, 7, 0}, {4, 0, 6, 1},                   // the other erasers alike
      {7, 0, 15, 1}, {7, 0, 16, 0},                  // brush square: 2s = 30 fits, 32 does not
      {7, 2, 16, 0}, {7, 3, 16, 0},  {7, 6, 16, 1},  // a shape above 5 always fits
      {0, 0, 10, 1}, {17, 0, 10, 1}, {20, 0, 0, 0}, {25, 0, 0, 0},
  };
  for (const Case& c : cases) {
    theSize = c.size;
    EXPECT_EQ(SizeCsr(c.index, c.brush), c.fits) << "index " << c.index << " size " << c.size;
  }
  zoomWid = 31;
  zoomHgt = 20;
  EXPECT_EQ(SizeCsr(19, 0), 1);
  zoomWid = 32;
  EXPECT_EQ(SizeCsr(19, 0), 0);
}

// Filling the swept hexagon and the plain box gives the same pixels when
// both points are one.
TEST_F(OutlineTest, TheSweptBoxOfOnePointIsTheBox) {
  MonoDC swept(20, 20), box(20, 20);
  for (HDC dc : {swept.dc(), box.dc()}) {
    PatBlt(dc, 0, 0, 20, 20, WHITENESS);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
  }
  POINT p = {4, 5};
  EXPECT_TRUE(PolyTo(swept.dc(), p, p, 6, 3));
  Rectangle(box.dc(), 4, 5, 4 + 6 + 1, 5 + 3 + 1);
  EXPECT_EQ(Picture(swept, 20, 20), Picture(box, 20, 20));
}

TEST_F(OutlineTest, TheSweptBoxJoinsBothBoxes) {
  for (int dir = 0; dir < 4; ++dir) {
    POINT a = {3, 3}, b = {12, 9};
    if (dir & 1) std::swap(a.x, b.x);
    if (dir & 2) std::swap(a.y, b.y);
    MonoDC dc(24, 24);
    PatBlt(dc.dc(), 0, 0, 24, 24, WHITENESS);
    SelectObject(dc.dc(), GetStockObject(BLACK_BRUSH));
    SelectObject(dc.dc(), GetStockObject(NULL_PEN));
    PolyTo(dc.dc(), a, b, 4, 4);
    for (POINT p : {a, b})
      for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x)
          EXPECT_FALSE(dc.Pixel(p.x + x, p.y + y)) << dir << ": " << x << "," << y;
    // Nothing outside the two boxes' bounds, and the corners the sweep
    // does not reach stay white.
    for (int y = 0; y < 24; ++y) {
      EXPECT_TRUE(dc.Pixel(0, y) && dc.Pixel(20, y));
      EXPECT_TRUE(dc.Pixel(y, 0) && dc.Pixel(y, 18));
    }
    POINT off = {a.x == 3 ? 12 : 3, a.y == 3 ? 3 : 9};  // the corner away from the path
    EXPECT_TRUE(dc.Pixel(off.x + 2, off.y + 2)) << dir;
    EXPECT_EQ(polyPts[0].x, a.x < b.x ? a.x : a.x + 4);
  }
}

}  // namespace
}  // namespace storetest
