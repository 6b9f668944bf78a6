// The scissors: tracing an outline, its region, and dragging, cutting and
// copying what lies inside it.
#include "cutout_fixture.h"

namespace cutouttest {
namespace {

const Text kFrame = {"######", "#....#", "#.##.#", "#.##.#", "#....#", "######"};

class ScissorsTest : public CutoutTest {
 protected:
  void SetUp() override {
    CutoutTest::SetUp();
    picture_ = Pasted(Blank(40, 20), kFrame, 2, 2);
    for (int y = 1; y < 12; y++)
      for (int x = 20; x < 32; x += 2) picture_[size_t(y)][size_t(x)] = '#';
    DrawPicture(40, 20, picture_);
    ChooseTool(0);
  }
  // A triangle through the frame: its inside, as the bounding rectangle's
  // text, and the rectangle.
  const std::vector<POINT> outline_ = {{1, 1}, {11, 1}, {1, 11}};
  Text Inside() { return PolygonMask(outline_, 1, 1, 11, 11); }
  Text picture_;
};

TEST_F(ScissorsTest, TheOutlineClosesIntoARegionAndItsBoundingRectangle) {
  Trace(outline_);
  RECT r = CutRect();
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.bottom, 12);
  Baton([&] {
    ASSERT_TRUE(pickRgn);
    EXPECT_TRUE(PtInRegion(pickRgn, 3, 3));
    EXPECT_FALSE(PtInRegion(pickRgn, 10, 10)) << "the far corner lies outside";
  });
  EXPECT_TRUE(MenuEnabled(IDM_CUT));
  EXPECT_TRUE(MenuEnabled(IDM_COPYTO));
  // The dotted outline shows; dropped, the picture is as it was.
  EXPECT_NE(Screen(0, 0, 40, 20), picture_);
  Accept();
  EXPECT_EQ(Screen(0, 0, 40, 20), picture_);
  EXPECT_EQ(Picture(0, 0, 40, 20), picture_);
  EXPECT_FALSE(MenuEnabled(IDM_CUT));
}

TEST_F(ScissorsTest, DraggingMovesTheInsideAndLeavesAHoleOfTheOutlinesShape) {
  for (Button b : {Button::Right, Button::Left}) {
    DrawPicture(40, 20, picture_);
    Trace(outline_);
    DragIn({3, 3}, {23, 3}, b);  // by 20 to the right
    RECT r = CutRect();
    EXPECT_EQ(r.left, 21);
    Accept();
    Text inside = Inside();
    Text cut = Crop(picture_, 1, 1, 11, 11);
    Text want = Pasted(picture_, Through(cut, Blank(11, 11), inside), 1, 1);
    Text under = Crop(want, 21, 1, 11, 11);
    // The left button lets the picture through the cut-out's white pixels.
    Text over = b == Button::Left ? Through(under, cut, cut) : cut;
    want = Pasted(want, Through(under, over, inside), 21, 1);
    EXPECT_EQ(Picture(0, 0, 40, 20), want)
        << (b == Button::Left ? "left" : "right") << Show(Picture(0, 0, 40, 20));
  }
}

TEST_F(ScissorsTest, CutLeavesTheOutlinesHoleAndCopyTheBoundingRectangle) {
  Trace(outline_);
  ASSERT_TRUE(Menu("Edit/Copy"));
  Text inside = Inside(), cut = Crop(picture_, 1, 1, 11, 11);
  Text clip = Through(Blank(11, 11), cut, inside);
  EXPECT_EQ(ClipboardBitmap(), clip) << "white outside the outline";
  EXPECT_TRUE(HaveCutout()) << "Copy keeps the cut-out";
  ASSERT_TRUE(Menu("Edit/Cut"));
  EXPECT_FALSE(HaveCutout());
  EXPECT_EQ(ClipboardBitmap(), clip);
  Accept();
  EXPECT_EQ(Picture(0, 0, 40, 20), Pasted(picture_, Through(cut, Blank(11, 11), inside), 1, 1));
}

TEST_F(ScissorsTest, OutlinesOfOnePointSelectNothingAndTracesAreClampedAndEndAtAThousand) {
  Trace({{5, 5}});
  EXPECT_FALSE(HaveCutout());
  EXPECT_EQ(Screen(0, 0, 40, 20), picture_);

  int w = Global(paintWid), h = Global(paintHgt);
  Trace({{5, 5}, {w + 20, 5}, {w + 20, h + 20}});
  RECT r = CutRect();
  EXPECT_EQ(r.right, w);
  EXPECT_EQ(r.bottom, h);
  Accept();

  // A trace of more than a thousand moves closes at the thousandth point.
  d_->AdvanceTime(1000);
  MoveTo(2, 2);
  Press();
  for (int i = 0; i < 1100; i++) MoveTo(2 + i % 30, 2 + (i / 30) % 15);
  EXPECT_EQ(Global(numPts), 1000);
  EXPECT_TRUE(HaveCutout()) << "closed as if the button had been released";
  EXPECT_EQ(Global(drawing), 0);
  Release();
  Accept();
  EXPECT_EQ(Picture(0, 0, 40, 20), picture_);
}

TEST_F(ScissorsTest, GesturesAndTheirTerminationLeaveTheObjectsAsTheyWere) {
  Trace(outline_);
  DragIn({3, 3}, {8, 8}, Button::Left);
  Accept();
  Counts before = Alive();
  Trace(outline_);
  DragIn({3, 3}, {8, 8}, Button::Left);
  DragIn({8, 8}, {12, 4}, Button::Right, {VK_SHIFT});
  Accept();
  EXPECT_EQ(Alive(), before);
  // Accept from the keyboard in the middle of a trace and of a drag.
  d_->AdvanceTime(1000);
  MoveTo(2, 2);
  Press();
  MoveTo(12, 2);
  MoveTo(2, 12);
  Accept();
  Release();
  EXPECT_EQ(Global(drawing), 0);
  EXPECT_EQ(Screen(0, 0, 40, 20), Picture(0, 0, 40, 20)) << "no trail stays";
  Trace(outline_);
  d_->AdvanceTime(1000);
  MoveTo(3, 3);
  Press();
  MoveTo(9, 5);
  Accept();
  Release();
  EXPECT_EQ(Global(moving), 0);
  EXPECT_EQ(Alive(), before);
}

}  // namespace
}  // namespace cutouttest
