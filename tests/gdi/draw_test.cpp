// The rasterisation rules programs rely on: line end points, the extents of
// figures, fill modes, wide pens, XOR drawing, pixels, flood fill and line
// stepping.
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"

namespace {

HGDIOBJ Stock(int i) { return GetStockObject(i); }

TEST(Lines, LastPixelIsLeftOut) {
  struct Case {
    POINT a, b;
    int pixels;
  } cases[] = {{{2, 3}, {10, 3}, 8},
               {{4, 9}, {4, 1}, 8},
               {{1, 1}, {6, 6}, 5},
               {{9, 2}, {1, 5}, 8},
               {{5, 5}, {5, 5}, 0}};
  for (const Case& c : cases) {
    Canvas cv(16, 12);
    MoveTo(cv.dc(), c.a.x, c.a.y);
    LineTo(cv.dc(), c.b.x, c.b.y);
    EXPECT_EQ(cv.Black(), c.pixels);
    if (c.pixels) {
      EXPECT_FALSE(cv.Bit(c.a.x, c.a.y));  // the first pixel is drawn
      EXPECT_TRUE(cv.Bit(c.b.x, c.b.y));   // the last is not
    }
    EXPECT_EQ(GetCurrentPosition(cv.dc()), DWORD(MAKELONG(c.b.x, c.b.y)));
  }
  // A polyline leaves out only its very last point.
  Canvas cv(16, 12);
  POINT pts[] = {{1, 1}, {8, 1}, {8, 6}};
  Polyline(cv.dc(), pts, 3);
  EXPECT_EQ(cv.Black(), 12);
  EXPECT_FALSE(cv.Bit(8, 1));
  EXPECT_TRUE(cv.Bit(8, 6));
}

TEST(Lines, LineDDAStepsLikeLineTo) {
  std::vector<POINT> pts;
  auto collect = [](int x, int y, LPSTR data) {
    reinterpret_cast<std::vector<POINT>*>(data)->push_back(POINT{x, y});
  };
  LineDDA(0, 0, 3, 7, collect, reinterpret_cast<LPSTR>(&pts));
  ASSERT_EQ(pts.size(), 7u);  // one point per step along the longer axis
  Canvas cv(8, 8);
  MoveTo(cv.dc(), 0, 0);
  LineTo(cv.dc(), 3, 7);
  for (POINT p : pts) EXPECT_FALSE(cv.Bit(p.x, p.y));
  EXPECT_EQ(cv.Black(), 7);
  EXPECT_EQ(pts.front().x, 0);
  EXPECT_EQ(pts.back().y, 6);
}

TEST(Figures, RightAndBottomAreExclusive) {
  struct Case {
    const char* name;
    bool nullPen;
    RECT expect;  // bounding box of the black pixels
  } cases[] = {{"rectangle", false, {2, 3, 12, 9}}, {"rectangle", true, {2, 3, 11, 8}},
               {"ellipse", false, {2, 3, 12, 9}},   {"ellipse", true, {2, 3, 11, 8}},
               {"roundrect", false, {2, 3, 12, 9}}, {"roundrect", true, {2, 3, 11, 8}}};
  for (const Case& c : cases) {
    Canvas cv(16, 12);
    SelectObject(cv.dc(), Stock(c.nullPen ? NULL_PEN : BLACK_PEN));
    SelectObject(cv.dc(), Stock(BLACK_BRUSH));
    std::string n = c.name;
    if (n == "rectangle") Rectangle(cv.dc(), 2, 3, 12, 9);
    if (n == "ellipse") Ellipse(cv.dc(), 2, 3, 12, 9);
    if (n == "roundrect") RoundRect(cv.dc(), 2, 3, 12, 9, 4, 4);
    RECT b = cv.BlackBox();
    EXPECT_EQ(b.left, c.expect.left) << n << c.nullPen;
    EXPECT_EQ(b.top, c.expect.top) << n << c.nullPen;
    EXPECT_EQ(b.right, c.expect.right) << n << c.nullPen;
    EXPECT_EQ(b.bottom, c.expect.bottom) << n << c.nullPen;
    SelectObject(cv.dc(), Stock(BLACK_PEN));
    SelectObject(cv.dc(), Stock(WHITE_BRUSH));
  }
  // With a pen and the null brush only the frame is drawn.
  Canvas cv(16, 12);
  SelectObject(cv.dc(), Stock(NULL_BRUSH));
  Rectangle(cv.dc(), 2, 3, 12, 9);
  EXPECT_EQ(cv.Black(), 2 * 10 + 2 * 4);
  SelectObject(cv.dc(), Stock(WHITE_BRUSH));
}

TEST(Figures, EllipseTouchesEverySideOfItsBoxAndIsSymmetric) {
  for (auto [w, h] :
       {std::pair{2, 2}, std::pair{3, 9}, std::pair{17, 6}, std::pair{40, 40}, std::pair{60, 3}}) {
    Canvas cv(w + 4, h + 4);
    SelectObject(cv.dc(), Stock(NULL_PEN));
    SelectObject(cv.dc(), Stock(BLACK_BRUSH));
    Ellipse(cv.dc(), 2, 2, 2 + w + 1, 2 + h + 1);  // the null pen's box of w x h
    RECT b = cv.BlackBox();
    EXPECT_EQ(b.left, 2);
    EXPECT_EQ(b.top, 2);
    EXPECT_EQ(b.right, 2 + w);
    EXPECT_EQ(b.bottom, 2 + h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(cv.Bit(2 + x, 2 + y), cv.Bit(2 + w - 1 - x, 2 + y));
        ASSERT_EQ(cv.Bit(2 + x, 2 + y), cv.Bit(2 + x, 2 + h - 1 - y));
      }
    SelectObject(cv.dc(), Stock(BLACK_PEN));
    SelectObject(cv.dc(), Stock(WHITE_BRUSH));
  }
}

TEST(Figures, PolygonFillModes) {
  // A five-pointed star: its centre is outside with ALTERNATE and inside
  // with WINDING.
  POINT star[] = {{20, 2}, {32, 38}, {2, 14}, {38, 14}, {8, 38}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas cv(40, 40);
    SelectObject(cv.dc(), Stock(NULL_PEN));
    SelectObject(cv.dc(), Stock(BLACK_BRUSH));
    SetPolyFillMode(cv.dc(), mode);
    Polygon(cv.dc(), star, 5);
    EXPECT_EQ(cv.Bit(20, 20), mode == ALTERNATE) << mode;
    EXPECT_FALSE(cv.Bit(20, 8));  // a point of the star
    HRGN rgn = CreatePolygonRgn(star, 5, mode);
    EXPECT_EQ(PtInRegion(rgn, 20, 20), mode == WINDING);
    // The region and the fill are the same pixels.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(!cv.Bit(x, y), bool(PtInRegion(rgn, x, y)));
    DeleteObject(rgn);
    SelectObject(cv.dc(), Stock(BLACK_PEN));
    SelectObject(cv.dc(), Stock(WHITE_BRUSH));
  }
  // A rectangle as a polygon covers right and bottom exclusive.
  Canvas cv(12, 12);
  SelectObject(cv.dc(), Stock(NULL_PEN));
  SelectObject(cv.dc(), Stock(BLACK_BRUSH));
  POINT box[] = {{1, 2}, {9, 2}, {9, 7}, {1, 7}};
  Polygon(cv.dc(), box, 4);
  EXPECT_EQ(cv.Black(), 8 * 5);
  SelectObject(cv.dc(), Stock(BLACK_PEN));
  SelectObject(cv.dc(), Stock(WHITE_BRUSH));
}

TEST(Figures, WidePenIsWPixelsThickWithRoundEnds) {
  for (int w : {2, 3, 4, 5, 8}) {
    Canvas cv(60, 40);
    HPEN pen = CreatePen(PS_SOLID, w, RGB(0, 0, 0));
    HPEN old = SelectObject(cv.dc(), pen);
    MoveTo(cv.dc(), 10, 20);
    LineTo(cv.dc(), 50, 20);
    // Across the middle: exactly w rows.
    int rows = 0;
    for (int y = 0; y < 40; ++y) rows += !cv.Bit(30, y);
    EXPECT_EQ(rows, w) << w;
    // The ends are round: they reach about w/2 beyond the path, and the
    // corner of a square end stays white.
    RECT b = cv.BlackBox();
    EXPECT_LE(b.left, 10 - (w - 1) / 2) << w;
    EXPECT_GE(b.left, 10 - w / 2 - 1) << w;
    if (w >= 5) {
      EXPECT_TRUE(cv.Bit(b.left, b.top)) << w;
    }
    // A zero-length line is a dot of the pen's width.
    PatBlt(cv.dc(), 0, 0, 60, 40, WHITENESS);
    MoveTo(cv.dc(), 30, 20);
    LineTo(cv.dc(), 30, 20);
    EXPECT_EQ(cv.BlackBox().right - cv.BlackBox().left, w) << w;
    SelectObject(cv.dc(), old);
    DeleteObject(pen);
  }
  // A wide frame is centred on the box: half of it lies outside.
  Canvas cv(40, 40);
  HPEN pen = CreatePen(PS_SOLID, 6, RGB(0, 0, 0));
  HPEN old = SelectObject(cv.dc(), pen);
  SelectObject(cv.dc(), Stock(NULL_BRUSH));
  Rectangle(cv.dc(), 10, 10, 30, 30);
  EXPECT_EQ(cv.BlackBox().left, 7);
  EXPECT_EQ(cv.BlackBox().right, 33);
  EXPECT_TRUE(cv.Bit(20, 20));
  EXPECT_FALSE(cv.Bit(12, 20));
  EXPECT_TRUE(cv.Bit(13, 20));
  SelectObject(cv.dc(), old);
  SelectObject(cv.dc(), Stock(WHITE_BRUSH));
  DeleteObject(pen);
}

TEST(Figures, FiguresFarLargerThanTheSurfaceAreClipped) {
  Canvas cv(20, 20);
  SelectObject(cv.dc(), Stock(BLACK_BRUSH));
  Ellipse(cv.dc(), -30000, -30000, 30000, 30000);
  EXPECT_EQ(cv.Black(), 400);
  PatBlt(cv.dc(), 0, 0, 20, 20, WHITENESS);
  Rectangle(cv.dc(), -30000, 5, 30000, 30000);  // its top edge is a pen line
  EXPECT_EQ(cv.BlackBox().top, 5);
  EXPECT_EQ(cv.Black(), 20 * 15);
  HPEN wide = CreatePen(PS_SOLID, 9, RGB(255, 255, 255));
  SelectObject(cv.dc(), wide);
  MoveTo(cv.dc(), -32000, 10);
  LineTo(cv.dc(), 32000, 10);
  EXPECT_EQ(cv.Black(), 20 * 15 - 20 * 9);
  SelectObject(cv.dc(), Stock(BLACK_PEN));
  SelectObject(cv.dc(), Stock(WHITE_BRUSH));
  DeleteObject(wide);
}

TEST(Figures, XorTwiceLeavesTheSurfaceUnchanged) {
  Canvas cv(64, 48);
  // Some picture to draw over.
  SelectObject(cv.dc(), Stock(GRAY_BRUSH));
  PatBlt(cv.dc(), 0, 0, 40, 48, PATCOPY);
  const std::string before = cv.Text();
  HPEN wide = CreatePen(PS_SOLID, 5, RGB(255, 255, 255));
  HPEN dot = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
  POINT poly[] = {{5, 5}, {60, 10}, {30, 44}, {50, 2}};
  for (int round = 0; round < 2; ++round) {
    SetROP2(cv.dc(), R2_XORPEN);
    SelectObject(cv.dc(), Stock(WHITE_PEN));
    SelectObject(cv.dc(), Stock(NULL_BRUSH));
    MoveTo(cv.dc(), 3, 40);
    LineTo(cv.dc(), 61, 7);
    Rectangle(cv.dc(), 4, 4, 50, 30);
    Ellipse(cv.dc(), 10, 12, 55, 47);
    RoundRect(cv.dc(), 2, 2, 62, 46, 12, 9);
    Polyline(cv.dc(), poly, 4);
    SelectObject(cv.dc(), Stock(WHITE_BRUSH));
    Polygon(cv.dc(), poly, 4);
    SelectObject(cv.dc(), wide);
    Ellipse(cv.dc(), 8, 8, 40, 30);
    MoveTo(cv.dc(), 10, 40);
    LineTo(cv.dc(), 40, 20);
    SelectObject(cv.dc(), dot);
    SetBkMode(cv.dc(), TRANSPARENT);
    Rectangle(cv.dc(), 1, 1, 63, 47);
    SetBkMode(cv.dc(), OPAQUE);
    if (round == 0) {
      EXPECT_NE(cv.Text(), before);
    }
  }
  EXPECT_EQ(cv.Text(), before);
  SelectObject(cv.dc(), Stock(BLACK_PEN));
  SelectObject(cv.dc(), Stock(WHITE_BRUSH));
  DeleteObject(wide);
  DeleteObject(dot);
}

TEST(Figures, DottedPenAlternatesAndLeavesGapsInTransparentMode) {
  Canvas cv(20, 3);
  PatBlt(cv.dc(), 0, 0, 20, 3, BLACKNESS);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
  SelectObject(cv.dc(), dot);
  SetBkMode(cv.dc(), TRANSPARENT);
  MoveTo(cv.dc(), 0, 1);
  LineTo(cv.dc(), 20, 1);
  int white = 0;
  for (int x = 0; x < 20; ++x) white += cv.Bit(x, 1);
  EXPECT_EQ(white, 10);
  EXPECT_NE(cv.Bit(0, 1), cv.Bit(1, 1));
  // Opaque: the gaps take the background colour.
  SetBkMode(cv.dc(), OPAQUE);
  SetBkColor(cv.dc(), RGB(255, 255, 255));
  MoveTo(cv.dc(), 0, 2);
  LineTo(cv.dc(), 20, 2);
  for (int x = 0; x < 20; ++x) EXPECT_TRUE(cv.Bit(x, 2));
  SelectObject(cv.dc(), Stock(BLACK_PEN));
  DeleteObject(dot);
}

TEST(Drawing, Rop2ModesAgainstTheirDefinitions) {
  // Pen black (0) and white (1) over destination black and white.
  for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode)
    for (int pen = 0; pen < 2; ++pen)
      for (int d = 0; d < 2; ++d) {
        Canvas cv(4, 1);
        PatBlt(cv.dc(), 0, 0, 4, 1, d ? WHITENESS : BLACKNESS);
        HPEN p = CreatePen(PS_SOLID, 1, pen ? RGB(255, 255, 255) : RGB(0, 0, 0));
        HPEN old = SelectObject(cv.dc(), p);
        SetROP2(cv.dc(), mode);
        MoveTo(cv.dc(), 0, 0);
        LineTo(cv.dc(), 3, 0);
        int expect = ((mode - 1) >> (pen * 2 + d)) & 1;
        EXPECT_EQ(int(cv.Bit(1, 0)), expect) << mode << pen << d;
        EXPECT_EQ(int(cv.Bit(3, 0)), d);
        SelectObject(cv.dc(), old);
        DeleteObject(p);
      }
}

TEST(Drawing, PixelsAndNearestColours) {
  Canvas mono(4, 4), colour(4, 4, 24);
  EXPECT_EQ(GetNearestColor(mono.dc(), RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(GetNearestColor(mono.dc(), RGB(60, 60, 60)), RGB(0, 0, 0));
  EXPECT_EQ(GetNearestColor(colour.dc(), RGB(60, 70, 80)), RGB(60, 70, 80));
  EXPECT_EQ(SetPixel(mono.dc(), 1, 1, RGB(30, 30, 30)), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mono.dc(), 1, 1), RGB(0, 0, 0));
  SetPixel(colour.dc(), 2, 3, RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(colour.dc(), 2, 3), RGB(1, 2, 3));
  EXPECT_EQ(SetPixel(mono.dc(), 9, 9, 0), CLR_INVALID);
}

TEST(FloodFill, StopsAtTheBorderColourAndIsFourConnected) {
  Canvas cv(20, 20);
  SelectObject(cv.dc(), Stock(NULL_BRUSH));
  Rectangle(cv.dc(), 2, 2, 12, 12);  // a closed black frame
  SelectObject(cv.dc(), Stock(BLACK_BRUSH));
  EXPECT_TRUE(FloodFill(cv.dc(), 5, 5, RGB(0, 0, 0)));
  for (int y = 2; y < 12; ++y)
    for (int x = 2; x < 12; ++x) ASSERT_FALSE(cv.Bit(x, y));
  EXPECT_TRUE(cv.Bit(1, 5));
  EXPECT_TRUE(cv.Bit(15, 5));
  // A diamond whose border touches only at corners: a 4-connected fill
  // stays inside it.
  Canvas d(11, 7);
  const POINT diamond[] = {{5, 1}, {6, 2}, {7, 3}, {6, 4}, {5, 5}, {4, 4}, {3, 3}, {4, 2}};
  for (POINT p : diamond) SetPixel(d.dc(), p.x, p.y, RGB(0, 0, 0));
  SelectObject(d.dc(), Stock(BLACK_BRUSH));
  EXPECT_TRUE(FloodFill(d.dc(), 5, 3, RGB(0, 0, 0)));
  EXPECT_EQ(d.Black(), 8 + 5);
  SelectObject(d.dc(), Stock(WHITE_BRUSH));
  // Starting on the border colour fills nothing.
  EXPECT_FALSE(FloodFill(cv.dc(), 2, 2, RGB(0, 0, 0)));
  // The fill is bounded by the clip too.
  Canvas open(20, 4);
  IntersectClipRect(open.dc(), 0, 0, 7, 4);
  SelectObject(open.dc(), Stock(BLACK_BRUSH));
  FloodFill(open.dc(), 1, 1, RGB(0, 0, 0));
  EXPECT_EQ(open.Black(), 28);
  SelectObject(cv.dc(), Stock(WHITE_BRUSH));
  SelectObject(open.dc(), Stock(WHITE_BRUSH));
  // A surface fill replaces one colour.
  Canvas s(6, 1);
  SetPixel(s.dc(), 3, 0, RGB(0, 0, 0));
  SelectObject(s.dc(), Stock(BLACK_BRUSH));
  EXPECT_TRUE(ExtFloodFill(s.dc(), 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(s.Black(), 4);
  SelectObject(s.dc(), Stock(WHITE_BRUSH));
}

}  // namespace
