// Regions: hit tests, combination, offsets and boxes.
#include <gtest/gtest.h>

#include "canvas.h"
#include "platform/handles.h"

namespace {

TEST(Regions, HitTestsAndBoxes) {
  HRGN r = CreateRectRgn(10, 20, 30, 40);
  // The region covers x from 10 to 29 and y from 20 to 39: left and top belong to it.
  EXPECT_TRUE(PtInRegion(r, 10, 20));
  EXPECT_FALSE(PtInRegion(r, 30, 25));  // right and bottom exclusive
  EXPECT_FALSE(PtInRegion(r, 15, 40));
  // in shares just pixel (29, 39) with the region, which is enough for a hit. out starts at x = 30
  // and ends above y = 20, so it meets the region at a corner point and no pixel is common.
  RECT in{29, 39, 35, 45}, out{30, 10, 40, 20};
  EXPECT_TRUE(RectInRegion(r, &in));
  EXPECT_FALSE(RectInRegion(r, &out));
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 40);
  // The region moves to (0, 25)-(20, 45), so row 25 is now its first and row 24 lies just above
  // it.
  EXPECT_EQ(OffsetRgn(r, -10, 5), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(r, 0, 25));
  EXPECT_FALSE(PtInRegion(r, 0, 24));
  DeleteObject(r);
  HRGN e = CreateRectRgn(5, 5, 5, 9);
  EXPECT_EQ(GetRgnBox(e, &box), NULLREGION);
  DeleteObject(e);
}

TEST(Regions, CombineModes) {
  // Two overlapping squares: 10 x 10 at (0, 0) and at (5, 5).
  struct Case {
    // area is a pixel count. The squares hold 100 each and share 5 x 5 = 25, so OR gives 200 - 25
    // = 175, XOR 175 - 25 = 150 and DIFF 100 - 25 = 75.
    int mode, type, area;
    POINT inside, outside;
  } cases[] = {{RGN_AND, SIMPLEREGION, 25, {7, 7}, {2, 2}},
               {RGN_OR, COMPLEXREGION, 175, {12, 12}, {12, 2}},
               {RGN_XOR, COMPLEXREGION, 150, {2, 2}, {7, 7}},
               {RGN_DIFF, COMPLEXREGION, 75, {2, 2}, {7, 7}},
               {RGN_COPY, SIMPLEREGION, 100, {7, 7}, {12, 12}}};
  for (const Case& c : cases) {
    // CombineRgn writes into an existing region, so d must be created first, here as an empty one.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
    int area = 0;
    // The union spans 0 to 14, so the scan has a margin of one pixel on each side and would also
    // count strays there.
    for (int y = -1; y < 16; ++y)
      for (int x = -1; x < 16; ++x) area += PtInRegion(d, x, y);
    EXPECT_EQ(area, c.area) << c.mode;
    EXPECT_TRUE(PtInRegion(d, c.inside.x, c.inside.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(d, c.outside.x, c.outside.y)) << c.mode;
    // The destination may be a source.
    EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.type);
    EXPECT_TRUE(EqualRgn(a, d)) << c.mode;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(0, 0, 4, 4);
  EXPECT_EQ(CombineRgn(a, a, b, RGN_DIFF), NULLREGION);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(Regions, PolygonRegionsAndShapesAreCounted) {
  size_t before = platform::LiveCount(platform::Kind::Region);
  // A triangle: right-angled, legs of 10.
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(t, 1, 1));
  // Pixel (8, 0) has its centre at (8.5, 0.5); the sum 9 is below 10, so it lies inside the
  // slanted edge.
  EXPECT_TRUE(PtInRegion(t, 8, 0));
  EXPECT_FALSE(PtInRegion(t, 8, 8));
  RECT box;
  GetRgnBox(t, &box);
  EXPECT_EQ(box.left, 0);
  // Pixel centres on the slanted edge are outside.
  EXPECT_EQ(box.right, 9);
  EXPECT_EQ(box.bottom, 9);
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  EXPECT_TRUE(PtInRegion(e, 10, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_FALSE(PtInRegion(e, 20, 5));
  EXPECT_EQ(platform::LiveCount(platform::Kind::Region), before + 2);
  DeleteObject(t);
  DeleteObject(e);
  EXPECT_EQ(platform::LiveCount(platform::Kind::Region), before);
}

TEST(Regions, FillFrameAndInvertPaintTheRegion) {
  Canvas c(20, 20);
  HRGN r = CreateRectRgn(2, 2, 12, 8);
  HBRUSH black = HBRUSH(WORD(GetStockObject(BLACK_BRUSH)));
  FrameRgn(c.dc(), r, black, 2, 1);
  EXPECT_EQ(c.Black(), 60 - 6 * 4);  // 10 x 6 less the inner 6 x 4
  EXPECT_TRUE(c.Bit(4, 3));
  EXPECT_FALSE(c.Bit(3, 3));
  // Inverting swaps the two parts: the 36 frame pixels turn white and the inner 24 black.
  InvertRgn(c.dc(), r);
  EXPECT_EQ(c.Black(), 24);
  FillRgn(c.dc(), r, black);
  EXPECT_EQ(c.Black(), 60);
  DeleteObject(r);
}

}  // namespace
