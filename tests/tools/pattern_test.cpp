// The palette's patterns and the helpers every painting tool shares: the
// two-step mask transfer, the axis lock and the size rules.
#include "platform/handles.h"
#include "store_fixture.h"

namespace storetest {
namespace {

// Gives each test a fresh 50 x 50 picture and the same dot density both ways. A test may change
// the densities, as SizeRules does, because SetUp sets them again before the next one.
class PatternTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(AllocImg(50, 50, 1, 1, 1));
    horzDotsMM = vertDotsMM = 4.0;
  }
  // The 8 rows of a brush's pattern, as it fills an 8 x 8 one-bit bitmap.
  static std::vector<BYTE> Pattern(HBRUSH hbr) {
    // The bitmap is as wide as the pattern, so one byte holds a whole row, leftmost pixel in the
    // high bit. The brush is selected out again and remains the caller's to delete.
    MonoDC dc(8, 8);
    HBRUSH old = SelectObject(dc.dc(), hbr);
    PatBlt(dc.dc(), 0, 0, 8, 8, PATCOPY);
    SelectObject(dc.dc(), old);
    std::vector<BYTE> rows;
    for (int y = 0; y < 8; ++y) rows.push_back(dc.Row(y)[0]);
    return rows;
  }
};

TEST_F(PatternTest, EveryEntryBecomesAPatternBrush) {
  // Counted once before the loop. Each pass deletes its brush, so the expected count stays at one
  // more and a leak in an early entry shows in the next.
  size_t brushes = platform::LiveCount(platform::Kind::Brush);
  size_t bitmaps = platform::LiveCount(platform::Kind::Bitmap);
  size_t dcs = platform::LiveCount(platform::Kind::DC);
  std::vector<std::vector<BYTE>> seen;
  for (int i = 0; i < NUMPALETTE; ++i) {
    HBRUSH hbr = CREATECOMPATIBLEBWBRUSH(rgbColor[i]);
    ASSERT_TRUE(hbr) << "entry " << i;
    // Only the pattern brush is left over, and it is the caller's.
    EXPECT_EQ(platform::LiveCount(platform::Kind::Brush), brushes + 1);
    EXPECT_EQ(platform::LiveCount(platform::Kind::Bitmap), bitmaps);
    EXPECT_EQ(platform::LiveCount(platform::Kind::DC), dcs);
    std::vector<BYTE> p = Pattern(hbr);
    DeleteObject(hbr);
    if (i == 0) {
      EXPECT_EQ(p, std::vector<BYTE>(8, 0x00));
    } else if (i == 1) {
      EXPECT_EQ(p, std::vector<BYTE>(8, 0xFF));
    }
    // Pushed for every entry in order, so seen[i] belongs to palette entry i.
    seen.push_back(p);
  }
  // The same colour always gives the same pattern; the greys differ.
  HBRUSH again = CREATECOMPATIBLEBWBRUSH(rgbColor[3]);
  EXPECT_EQ(Pattern(again), seen[3]);
  DeleteObject(again);
  // Entries 0 and 1 are the solid ones; from 2 on a pattern must mix black and white.
  for (int i = 2; i < NUMPALETTE; ++i) {
    EXPECT_NE(seen[size_t(i)], std::vector<BYTE>(8, 0x00)) << "entry " << i;
    EXPECT_NE(seen[size_t(i)], std::vector<BYTE>(8, 0xFF)) << "entry " << i;
  }
  EXPECT_NE(seen[2], seen[4]);
}

TEST_F(PatternTest, TheNearestSolidIsBlackOrWhite) {
  EXPECT_EQ(GETNEARESTBWSOLID(RGB(0, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(GETNEARESTBWSOLID(RGB(255, 255, 255)), RGB(255, 255, 255));
  EXPECT_EQ(GETNEARESTBWSOLID(RGB(20, 20, 20)), RGB(0, 0, 0));
  EXPECT_EQ(GETNEARESTBWSOLID(RGB(240, 240, 240)), RGB(255, 255, 255));
}

TEST_F(PatternTest, TheMaskTakesThePatternAndTheRestStays) {
  MonoDC view(16, 8), mask(16, 8);
  // The view: left half black, right half white. The mask: columns 4-11.
  PatBlt(view.dc(), 0, 0, 16, 8, WHITENESS);
  // With both colours in the view, the columns outside the mask show that black stays black (0-3)
  // and white stays white (12-15).
  PatBlt(view.dc(), 0, 0, 8, 8, BLACKNESS);
  PatBlt(mask.dc(), 0, 0, 16, 8, BLACKNESS);
  PatBlt(mask.dc(), 4, 0, 8, 8, WHITENESS);
  HBRUSH hbr = CREATECOMPATIBLEBWBRUSH(rgbColor[3]);
  std::vector<BYTE> pattern = Pattern(hbr);
  DeleteObject(hbr);

  // Taken after the test's own brush is gone, so an equal count means MaskPaint left none behind.
  size_t brushes = platform::LiveCount(platform::Kind::Brush);
  ASSERT_TRUE(MaskPaint(view.dc(), 0, 0, 16, 8, mask.dc(), 0, 0, rgbColor[3]));
  EXPECT_EQ(platform::LiveCount(platform::Kind::Brush), brushes);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      // The pattern repeats every 8 pixels from column 0: x = 10 takes bit 7 - 2 = 5 of its row.
      bool want = x < 4 ? false : x >= 12 ? true : ((pattern[size_t(y)] >> (7 - x % 8)) & 1);
      EXPECT_EQ(view.Pixel(x, y), want) << x << "," << y;
    }
}

TEST_F(PatternTest, TheAxisLockFollowsTheFirstShiftedMove) {
  struct Step {
    WPARAM keys;
    POINT pt, want;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const POINT prev = {10, 10};
  // In the last case the first move locks horizontally. The move to (11, 30) is 1 across and 20
  // down and would lock vertically by itself, yet it gives (11, 10) because the earlier lock still
  // holds.
  const Case cases[] = {
      {"horizontal", {{MK_SHIFT, {20, 14}, {20, 10}}, {MK_SHIFT, {22, 40}, {22, 10}}}},
      {"vertical", {{MK_SHIFT, {13, 20}, {10, 20}}, {MK_SHIFT, {40, 21}, {10, 21}}}},
      {"a tie is horizontal", {{MK_SHIFT, {15, 15}, {15, 10}}}},
      {"no shift, no lock", {{0, {20, 14}, {20, 14}}, {MK_SHIFT, {12, 30}, {10, 30}}}},
      {"the lock outlives shift",
       {{MK_SHIFT, {20, 11}, {20, 10}}, {0, {25, 30}, {25, 30}}, {MK_SHIFT, {11, 30}, {11, 10}}}},
  };
  for (const Case& c : cases) {
    // Starts unlocked for each case and is carried through its steps, as over one drag.
    int lock = AXIS_NONE;
    for (const Step& s : c.steps) {
      // A copy, because LockAxis changes the point in place.
      POINT pt = s.pt;
      LockAxis(&lock, s.keys, prev, &pt);
      EXPECT_EQ(pt.x, s.want.x) << c.name;
      EXPECT_EQ(pt.y, s.want.y) << c.name;
    }
  }
}

TEST_F(PatternTest, SizeRules) {
  struct Case {
    int size, pen, brush, eraser, spray;
  };
  // The pen is 2 * size and the brush the same but at least 2; the eraser is 4 * size + 4 and the
  // spray 3 * size + 3. Size 2 gives 4, 4, 12 and 9.
  const Case cases[] = {{0, 0, 2, 4, 3}, {1, 2, 2, 8, 6}, {2, 4, 4, 12, 9}, {10, 20, 20, 44, 33}};
  for (const Case& c : cases) {
    theSize = c.size;
    int w, h;
    EXPECT_EQ(PenWidth(), c.pen);
    BrushSize(&w, &h);
    EXPECT_EQ(w, c.brush);
    EXPECT_EQ(h, c.brush);
    EraserSize(&w, &h);
    EXPECT_EQ(h, c.eraser);
    SpraySize(&w, &h);
    EXPECT_EQ(h, c.spray);
  }
  // On a screen with wide pixels the boxes are narrower than they are high.
  horzDotsMM = 2.0;
  vertDotsMM = 4.0;
  theSize = 2;
  int w, h;
  EraserSize(&w, &h);
  EXPECT_EQ(h, 24);
  EXPECT_EQ(w, 12);
}

}  // namespace
}  // namespace storetest
