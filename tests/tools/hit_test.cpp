// Where a click lands in the toolbox, the line-size window and the palette.
#include <gtest/gtest.h>

#include "limnar.h"

namespace {

struct Hit {
  int x, y, want;
};

// The toolbox of a 640 x 400 client area with the 60 x 282 bitmap: columns
// of 29 pixels, rows of 281 / 9 pixels.
TEST(ToolHitTest, ButtonsAndTheRoomBesideAndBelowThem) {
  SetRect(&limnarRct[2], 2, 2, 61, 283);
  const Hit cases[] = {
      {0, 0, 0},     {28, 0, 0},     {29, 0, 1}, {57, 30, 1},  {0, 31, 0}, {0, 32, 2},
      {30, 280, 17}, {28, 280, 16},  {58, 0, 1}, {200, 40, 3},  // right of the second column
      {5, 300, 16},  {58, 1000, 17},                            // below the last row
  };
  for (const Hit& c : cases) EXPECT_EQ(ToolHit(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(SizeHitTest, HalfwayBetweenTwoTicksTakesTheLargerSize) {
  SetRect(&limnarRct[3], 2, 285, 61, 312);  // 27 high: ticks 2 pixels apart from y = 3
  const Hit cases[] = {
      {0, 3, 0},   {0, 4, 1},    {0, 5, 1},   {0, 6, 2},
      {0, 23, 10}, {0, 0, 0},    {0, -40, 0},  // above the first tick
      {0, 24, 10}, {0, 400, 10},               // below the last
  };
  for (const Hit& c : cases) EXPECT_EQ(SizeHit(c.y), c.want) << "y " << c.y;
}

// The palette of the same layout: cells of 35 x 21 pixels, the samples in
// the first two columns.
TEST(ColorHitTest, EntriesSamplesAndTheOddBottomRow) {
  SetRect(&limnarRct[4], 63, 355, 624, 397);
  const Hit cases[] = {
      {0, 0, -1},  {69, 30, -1},  // the sample columns
      {70, 0, 0},  {70, 20, 0},   {70, 21, 1},   {104, 41, 1},
      {105, 0, 2}, {525, 21, 27}, {559, 41, 27}, {560, 0, -1},  // right of the last entry
  };
  for (const Hit& c : cases) EXPECT_EQ(ColorHit(c.x, c.y), c.want) << c.x << "," << c.y;

  // 43 rows high: the lowest row computes y / ch = 2, one column further on.
  SetRect(&limnarRct[4], 63, 355, 624, 398);
  EXPECT_EQ(ColorHit(70, 42), 2);
  EXPECT_EQ(ColorHit(490, 42), 26);
  EXPECT_EQ(ColorHit(525, 42), -1);  // 28 is no entry
}

}  // namespace
