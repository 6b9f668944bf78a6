// The line, its Shift snapping and its pattern, and the curve in three
// drags.
#include "painting_fixture.h"

namespace painting {
namespace {

struct SnapCase {
  POINT p, want;
};

TEST(SnapLineTest, HorizontalVerticalOrDiagonalWhicheverIsNearer) {
  const POINT s = {50, 50};
  const SnapCase cases[] = {
      {{60, 50}, {60, 50}},
      {{40, 50}, {40, 50}},
      {{50, 30}, {50, 30}},  // on an axis
      {{60, 60}, {60, 60}},
      {{40, 40}, {40, 40}},
      {{65, 35}, {65, 35}},  // on a diagonal
      {{60, 53}, {60, 50}},
      {{60, 57}, {60, 60}},  // near one or the other
      // Exactly halfway towards the diagonal: the diagonal when it lies
      // above or left of the start, the axis otherwise.
      {{60, 45}, {60, 40}},
      {{60, 55}, {60, 50}},
      {{45, 40}, {40, 40}},
      {{55, 40}, {50, 40}},
      {{60, 44}, {60, 40}},
      {{60, 46}, {60, 50}},  // beside halfway
  };
  for (const SnapCase& c : cases) {
    POINT e;
    SnapLine(s, c.p, &e);
    EXPECT_EQ(e.x, c.want.x) << c.p.x << "," << c.p.y;
    EXPECT_EQ(e.y, c.want.y) << c.p.x << "," << c.p.y;
  }
}

class LineTest : public PaintingTest {
 protected:
  void SetUp() override {
    PaintingTest::SetUp();
    NewPicture(120, 80);
  }
};

TEST_F(LineTest, AClickAtSizeZeroPaintsOnePixelAndWiderPensStayInTheirMargin) {
  ChooseTool(9);
  SetSize(0);
  Click(20, 20);
  SetSize(2);
  Click(60, 40);
  Accept();
  Text one = Picture(15, 15, 10, 10);
  EXPECT_EQ(Ink(one), 1) << Show(one);
  EXPECT_TRUE(PicturePixel(20, 20));
  // What the graphics layer draws for a line of no length lies within the
  // pen's half width around the point.
  EXPECT_EQ(Ink(Picture(0, 0, 120, 80)), 1 + Ink(Picture(58, 38, 5, 5)));
}

TEST_F(LineTest, TheReleasePaintsTheLineAndTheRubberBandIsGone) {
  ChooseTool(9);
  SetSize(0);
  d_->Drag(paint_, 10, 10, 90, 50, platform::Button::Left, 6);
  Text screen = Screen(0, 0, 120, 80);
  Accept();
  Text t = Picture(0, 0, 120, 80);
  EXPECT_EQ(t, screen);
  // One pixel a column from one end to the other, both ends included.
  for (int x = 0; x < 120; x++) {
    int n = 0;
    for (int y = 0; y < 80; y++) n += t[size_t(y)][size_t(x)] == '#';
    EXPECT_EQ(n, x >= 10 && x <= 90 ? 1 : 0) << "column " << x << Show(t);
  }
  EXPECT_TRUE(PicturePixel(10, 10));
  EXPECT_TRUE(PicturePixel(90, 50));
}

TEST_F(LineTest, WithShiftTheLineSnapsToTheNearestDirection) {
  ChooseTool(9);
  SetSize(0);
  ShiftDown();
  d_->Drag(paint_, 10, 40, 60, 44, platform::Button::Left, 4);   // across
  d_->Drag(paint_, 70, 70, 100, 41, platform::Button::Left, 4);  // up and right: 45 degrees
  ShiftUp();
  Accept();
  Text across = Picture(0, 30, 70, 20);
  EXPECT_EQ(Ink(across), 51) << Show(across);
  EXPECT_EQ(across[10].substr(10, 51), std::string(51, '#')) << Show(across);
  for (int i = 0; i <= 29; i++) EXPECT_TRUE(PicturePixel(70 + i, 70 - i)) << i;
}

// The line's pattern lies on the picture, not on the window: after a scroll
// by a number of rows that is not a multiple of 8 the same line at the same
// alignment in the picture gets the same pixels.
TEST_F(LineTest, TheLinePatternFollowsThePictureAfterAScroll) {
  NewPicture(120, 1000);
  ChooseTool(9);
  SetSize(2);
  SetColors(8, 1);  // a dark grey, period 8 both ways
  d_->Drag(paint_, 10, 20, 100, 20, platform::Button::Left, 3);
  Accept();
  // One line down with the scroll bar's arrow: ten rows.
  RECT client = d_->ClientRectOnScreen(paint_);
  int cy = 0;
  Baton([&] { cy = GetSystemMetrics(SM_CYVSCROLL); });
  d_->Click(client.right + 3, client.bottom - cy / 2 - 1);
  ASSERT_EQ(Global(imageView.top), 10);
  d_->Drag(paint_, 10, 26, 100, 26, platform::Button::Left, 3);  // picture row 36
  Accept();
  Text first = Picture(5, 15, 100, 11), second = Picture(5, 31, 100, 11);
  EXPECT_GT(Ink(first), 0);
  EXPECT_LT(Ink(first), 5 * 91);
  EXPECT_EQ(first, second) << Show(first) << Show(second);
}

// Accept from the keyboard while the button is held ends the drag: the
// rubber band is not written into the picture, and the release paints
// nothing.
TEST_F(LineTest, ATerminateDuringTheDragCancelsIt) {
  ChooseTool(9);
  SetSize(0);
  MoveTo(10, 10);
  Press();
  MoveTo(60, 40);
  Accept();
  MoveTo(70, 50);
  Release();
  EXPECT_EQ(Global(drawing), 0);
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0);
  Accept();
  EXPECT_EQ(Ink(Picture(0, 0, 120, 80)), 0);
}

class CurveTest : public LineTest {
 protected:
  // The polyline through the vertices with the one-pixel pen, as LineTo
  // draws it: the last pixel left out.
  Text Polyline(const std::vector<POINT>& v, int w, int h) {
    Text t;
    Baton([&] {
      HDC dc = CreateCompatibleDC(HDC());
      HBITMAP bm = CreateBitmap(w, h, 1, 1, NULL);
      HBITMAP old = SelectObject(dc, bm);
      PatBlt(dc, 0, 0, w, h, WHITENESS);
      ::MoveTo(dc, v[0].x, v[0].y);
      for (const POINT& p : v) LineTo(dc, p.x, p.y);
      SelectObject(dc, old);
      DeleteDC(dc);
      BITMAP info;
      GetObject(bm, sizeof info, &info);
      std::vector<BYTE> bits(size_t(info.bmWidthBytes * h));
      GetBitmapBits(bm, LONG(bits.size()), bits.data());
      DeleteObject(bm);
      for (int y = 0; y < h; y++) {
        std::string row;
        for (int x = 0; x < w; x++)
          row += (bits[size_t(y * info.bmWidthBytes + x / 8)] >> (7 - x % 8)) & 1 ? '.' : '#';
        t.push_back(row);
      }
    });
    return t;
  }
};

// The steps of a cubic curve come from its first two legs only: a short
// first bend with a far second control point still gives five steps.
TEST_F(CurveTest, ACubicCurveCountsItsStepsFromTheFirstTwoLegs) {
  ChooseTool(8);
  SetSize(0);
  d_->Drag(paint_, 10, 60, 110, 10, platform::Button::Left, 4);  // start and end
  Click(20, 60);                                                 // first control point
  Click(20, 50);                                                 // second: painted
  Accept();
  Text want = Polyline({{10, 60}, {15, 59}, {23, 55}, {38, 46}, {65, 31}, {110, 10}}, 120, 80);
  Text t = Picture(0, 0, 120, 80);
  EXPECT_EQ(t, want) << Show(t) << Show(want);
  EXPECT_FALSE(PicturePixel(110, 10));  // a curve leaves its end pixel out
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), Ink(t));
}

TEST_F(CurveTest, AQuadraticCurveHasAtLeastFiveStepsAndStaysAPreviewUntilTheThirdDrag) {
  ChooseTool(8);
  SetSize(0);
  d_->Drag(paint_, 10, 60, 110, 60, platform::Button::Left, 4);
  d_->Drag(paint_, 30, 30, 60, 10, platform::Button::Left, 4);  // bends it: (60, 10)
  EXPECT_EQ(Global(numPts), 3);
  Text preview = Screen(0, 0, 120, 80);
  Text want = Polyline({{10, 60},
                        {20, 51},
                        {30, 44},
                        {40, 39},
                        {50, 36},
                        {60, 35},
                        {70, 36},
                        {80, 39},
                        {90, 44},
                        {100, 51},
                        {110, 60}},
                       120, 80);
  EXPECT_EQ(preview, want) << Show(preview);
  Accept();  // the construction is cancelled, nothing is painted
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0);
  EXPECT_EQ(Ink(Picture(0, 0, 120, 80)), 0);
}

TEST_F(CurveTest, ARightClickRemovesAQuadraticPreviewAndTheNextPressStartsAgain) {
  ChooseTool(8);
  SetSize(0);
  d_->Drag(paint_, 10, 60, 110, 60, platform::Button::Left, 4);
  d_->Drag(paint_, 60, 60, 60, 10, platform::Button::Left, 4);
  EXPECT_GT(Ink(Screen(0, 0, 120, 80)), 0);
  Click(50, 50, platform::Button::Right);
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0);
  // A new curve: a drag and two clicks, painted at once.
  d_->Drag(paint_, 10, 70, 100, 70, platform::Button::Left, 2);
  EXPECT_EQ(Global(numPts), 2);
  Click(40, 70);
  Click(70, 70);
  Accept();
  Text t = Picture(0, 0, 120, 80);
  EXPECT_EQ(Ink(t), 90) << Show(t);  // a straight curve along row 70, its end left out
  EXPECT_EQ(t[70].substr(10, 90), std::string(90, '#'));
}

TEST_F(CurveTest, AWidePenIsPaintedInTheForegroundPatternWithinItsMargin) {
  ChooseTool(8);
  SetSize(4);
  d_->Drag(paint_, 20, 60, 100, 60, platform::Button::Left, 2);
  Click(60, 10);
  Click(60, 10);
  Accept();
  Text t = Picture(0, 0, 120, 80);
  // Eight pixels thick, all within four pixels of the control points' box.
  int thick = 0;
  for (int y = 0; y < 80; y++) thick += t[size_t(y)][20] == '#';
  EXPECT_GE(thick, 7) << Show(t);
  EXPECT_EQ(Ink(t), Ink(Picture(16, 6, 89, 59))) << Show(t);
}

}  // namespace
}  // namespace painting
