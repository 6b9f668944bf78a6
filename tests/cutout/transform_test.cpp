// The Pick menu: flips and inverse of both kinds of cut-out, Shrink + Grow
// and Tilt stamps, the Clear option, and how the modes come and go.
#include "cutout_fixture.h"

namespace cutouttest {
namespace {

// Nothing in it is symmetric.
const Text kShape = {"###...", "#.....", "##.#..", "#...#.", "......"};

class TransformTest : public CutoutTest {
 protected:
  void SetUp() override {
    CutoutTest::SetUp();
    picture_ = Pasted(Blank(100, 60), kShape, 4, 4);
    DrawPicture(100, 60, picture_);
  }
  void SelectShape() { PickSelect({4, 4}, {10, 9}); }
  Text picture_;
};

TEST_F(TransformTest, FlipsAndInverseOfARectangleAndTwiceIsIdentity) {
  struct Case {
    const char* item;
    Text (*once)(const Text&);
  };
  for (Case c : {Case{"Pick/Flip Horizontal", MirrorX}, Case{"Pick/Flip Vertical", MirrorY},
                 Case{"Pick/Inverse", Inverted}}) {
    SelectShape();
    ASSERT_TRUE(Menu(c.item));
    EXPECT_EQ(CutoutBits(), c.once(kShape)) << c.item;
    EXPECT_EQ(Screen(5, 5, 4, 3), Crop(c.once(kShape), 1, 1, 4, 3)) << c.item << ": shown at once";
    ASSERT_TRUE(Menu(c.item));
    EXPECT_EQ(CutoutBits(), kShape) << c.item << " twice";
    ASSERT_TRUE(Menu(c.item));
    Accept();
    EXPECT_EQ(Picture(4, 4, 6, 5), c.once(kShape)) << c.item;
    Undo();  // nothing to undo: Accept wrote it back
    DrawPicture(100, 60, picture_);
  }
  // Undo after a flip puts the picture back.
  SelectShape();
  ASSERT_TRUE(Menu("Pick/Flip Horizontal"));
  Undo();
  EXPECT_EQ(Screen(0, 0, 100, 60), picture_);
}

TEST_F(TransformTest, AFreeFormCutoutFlipsWithItsOutlineAndInvertsOnlyInside) {
  // A triangle whose corner is at the left edge of its rectangle.
  std::vector<POINT> outline = {{4, 4}, {12, 4}, {4, 12}};
  Text inside = PolygonMask(outline, 4, 4, 9, 9);
  Text cut = Crop(picture_, 4, 4, 9, 9);
  Trace(outline);
  ASSERT_TRUE(Menu("Pick/Flip Horizontal"));
  POINT first = Copy(polyPts[0]);
  EXPECT_EQ(first.x, 12) << "the left edge goes to the right edge";
  Baton([&] {
    EXPECT_TRUE(PtInRegion(pickRgn, 11, 5));
    EXPECT_FALSE(PtInRegion(pickRgn, 5, 11)) << "the region follows the outline";
  });
  EXPECT_EQ(CutoutBits(), MirrorX(cut));
  ASSERT_TRUE(Menu("Pick/Flip Horizontal"));
  EXPECT_EQ(CutoutBits(), cut);
  EXPECT_EQ(Copy(polyPts[0]).x, 4);

  ASSERT_TRUE(Menu("Pick/Inverse"));
  EXPECT_EQ(CutoutBits(), Through(cut, Inverted(cut), inside)) << "outside the outline unchanged";
  ASSERT_TRUE(Menu("Pick/Inverse"));
  EXPECT_EQ(CutoutBits(), cut);
  ASSERT_TRUE(Menu("Pick/Inverse"));
  Accept();
  EXPECT_EQ(Picture(0, 0, 100, 60), Pasted(picture_, Through(cut, Inverted(cut), inside), 4, 4));
}

// A picture of 2 x 2 blocks, which a shrink to half keeps whole.
Text Blocks(const Text& t) {
  Text out;
  for (const std::string& row : t) {
    std::string wide;
    for (char c : row) wide += std::string(2, c);
    out.push_back(wide);
    out.push_back(wide);
  }
  return out;
}

TEST_F(TransformTest, ShrinkToHalfAndGrowBack) {
  Text big = Blocks(kShape);  // 12 x 10
  DrawPicture(100, 60, Pasted(Blank(100, 60), big, 4, 4));
  PickSelect({4, 4}, {16, 14});
  ASSERT_TRUE(Menu("Pick/Shrink + Grow"));
  EXPECT_TRUE(MenuChecked(IDM_SHRINKGROW));
  DragIn({40, 4}, {46, 9});
  EXPECT_EQ(Screen(40, 4, 6, 5), kShape);
  ASSERT_TRUE(Menu("Pick/Shrink + Grow"));  // the mode ends, the cut-out stays
  EXPECT_FALSE(MenuChecked(IDM_SHRINKGROW));
  EXPECT_TRUE(HaveCutout());
  Accept();

  PickSelect({40, 4}, {46, 9});
  ASSERT_TRUE(Menu("Pick/Shrink + Grow"));
  DragIn({60, 30}, {72, 40});
  EXPECT_EQ(Screen(60, 30, 12, 10), big);
  // The right button in the middle of a drag stamps nothing.
  Text before = Screen(0, 0, 100, 60);
  d_->AdvanceTime(1000);
  MoveTo(20, 30);
  Press();
  MoveTo(50, 50);
  Click(50, 50, Button::Right);
  Release();
  EXPECT_EQ(Screen(0, 0, 100, 60), before);
}

// The black box that a stamp of a black cut-out covers.
RECT InkBox(const Text& t) {
  RECT r = {1000, 1000, -1, -1};
  for (int y = 0; y < int(t.size()); y++)
    for (int x = 0; x < int(t[size_t(y)].size()); x++)
      if (t[size_t(y)][size_t(x)] == '#')
        r = RECT{std::min<int>(r.left, x), std::min<int>(r.top, y), std::max<int>(r.right, x + 1),
                 std::max<int>(r.bottom, y + 1)};
  return r;
}

TEST_F(TransformTest, ShiftKeepsTheProportionsOfTheCutout) {
  DrawPicture(200, 150, Pasted(Blank(200, 150), Blank(40, 20, '#'), 0, 130));
  PickSelect({0, 130}, {40, 150});
  ASSERT_TRUE(Menu("Pick/Shrink + Grow"));
  struct Case {
    POINT to;
    int w, h;
  };
  for (Case c : {Case{{100, 30}, 60, 30}, Case{{30, 100}, 30, 15}}) {
    DragIn({0, 0}, c.to, Button::Left, {VK_SHIFT});
    RECT r = InkBox(Screen(0, 0, 200, 120));
    EXPECT_EQ(r.right - r.left, c.w) << c.to.x;
    EXPECT_EQ(r.bottom - r.top, c.h) << c.to.x;
    Undo();
    PickSelect({0, 130}, {40, 150});
    ASSERT_TRUE(Menu("Pick/Shrink + Grow"));
  }
}

TEST_F(TransformTest, TiltShearsTheRowsAlongTheLineWithBothEndPoints) {
  DrawPicture(100, 60, Pasted(Blank(100, 60), Blank(3, 4, '#'), 2, 50));
  PickSelect({2, 50}, {5, 54});
  ASSERT_TRUE(Menu("Pick/Tilt"));
  EXPECT_TRUE(MenuChecked(IDM_TILT));
  // The bottom edge slid 6 to the right: rows at 0, 1-2, 3-4 and 5-6.
  DragIn({20, 10}, {26, 30});
  const Text want = {"###......", ".####....", "...####..", ".....####"};
  EXPECT_EQ(Screen(20, 10, 9, 4), want) << Show(Screen(20, 10, 9, 4));
  // No slide: an unsheared copy at the press point.
  DragIn({40, 10}, {40, 20});
  EXPECT_EQ(Screen(39, 9, 5, 6), Pasted(Blank(5, 6), Blank(3, 4, '#'), 1, 1));
  // Switching to the other mode moves the check mark.
  ASSERT_TRUE(Menu("Pick/Shrink + Grow"));
  EXPECT_FALSE(MenuChecked(IDM_TILT));
  EXPECT_TRUE(MenuChecked(IDM_SHRINKGROW));
  Accept();
  EXPECT_FALSE(MenuChecked(IDM_SHRINKGROW));
  EXPECT_FALSE(HaveCutout());
  DRAWPROC dp = Copy(DrawProc);
  EXPECT_EQ(dp, PickDP);
}

TEST_F(TransformTest, WithClearTheStampLeavesTheHoleAndTheFrameStays) {
  SelectShape();
  ASSERT_TRUE(Menu("Pick/Clear"));
  EXPECT_TRUE(MenuChecked(IDM_PICKCLEAR));
  ASSERT_TRUE(Menu("Pick/Tilt"));
  DragIn({40, 20}, {40, 30});
  DragIn({60, 20}, {60, 30});  // stamps go on
  EXPECT_EQ(Screen(40, 20, 6, 5), kShape);
  EXPECT_EQ(Screen(60, 20, 6, 5), kShape);
  EXPECT_EQ(Screen(5, 5, 4, 3), Blank(4, 3)) << "the hole";
  EXPECT_NE(Screen(4, 4, 6, 5), Blank(6, 5)) << "the frame";
  Accept();
  EXPECT_EQ(Picture(4, 4, 6, 5), Blank(6, 5));
}

TEST_F(TransformTest, WithoutACutoutThePickMenuChangesNothing) {
  ChooseTool(1);
  for (const char* item :
       {"Pick/Flip Horizontal", "Pick/Inverse", "Pick/Shrink + Grow", "Pick/Tilt"}) {
    ASSERT_TRUE(Menu(item));
    EXPECT_EQ(Copy(DrawProc), PickDP) << item;
  }
  EXPECT_FALSE(MenuChecked(IDM_SHRINKGROW));
  EXPECT_FALSE(MenuChecked(IDM_TILT));
  EXPECT_EQ(Screen(0, 0, 100, 60), picture_);
}

TEST_F(TransformTest, TheModesLeaveTheObjectsAsTheyFoundThem) {
  SelectShape();
  ASSERT_TRUE(Menu("Pick/Shrink + Grow"));
  DragIn({40, 20}, {50, 30});
  Accept();
  Counts before = Alive();
  for (int tool : {1, 0}) {
    if (tool == 1)
      SelectShape();
    else
      Trace({{3, 3}, {12, 3}, {3, 11}});
    for (const char* mode : {"Pick/Shrink + Grow", "Pick/Tilt"}) {
      ASSERT_TRUE(Menu(mode));
      DragIn({40, 20}, {50, 30});
      DragIn({30, 30}, {35, 50});
    }
    ASSERT_TRUE(Menu("Pick/Flip Vertical"));
    ASSERT_TRUE(Menu("Pick/Inverse"));
    Accept();
    EXPECT_EQ(Alive(), before) << "tool " << tool;
  }
}

}  // namespace
}  // namespace cutouttest

namespace cutouttest {
namespace {

// Undo after any cut-out operation shows the picture as it was last
// written back, and no cut-out is left.
TEST_F(TransformTest, UndoAfterEachOperationGivesThePictureBack) {
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"drag",
       [this] {
         DragIn({6, 6}, {40, 30}, Button::Left);
       }},
      {"flip", [this] { Menu("Pick/Flip Vertical"); }},
      {"inverse", [this] { Menu("Pick/Inverse"); }},
      {"shrink + grow",
       [this] {
         Menu("Pick/Shrink + Grow");
         DragIn({40, 10}, {70, 50});
       }},
      {"tilt",
       [this] {
         Menu("Pick/Tilt");
         DragIn({40, 10}, {50, 10});
       }},
      {"cut", [this] { Menu("Edit/Cut"); }},
      {"paste",
       [this] {
         Menu("Edit/Copy");
         Menu("Edit/Paste");
         DragIn({2, 2}, {60, 40}, Button::Right);
       }},
  };
  for (const Case& c : cases) {
    for (int tool : {1, 0}) {
      if (tool == 1)
        SelectShape();
      else
        Trace({{3, 3}, {12, 3}, {3, 11}});
      c.run();
      Undo();
      EXPECT_EQ(Screen(0, 0, 100, 60), picture_) << c.what << ", tool " << tool;
      EXPECT_EQ(Picture(0, 0, 100, 60), picture_) << c.what << ", tool " << tool;
      EXPECT_FALSE(HaveCutout()) << c.what << ", tool " << tool;
      EXPECT_FALSE(MenuChecked(IDM_SHRINKGROW) || MenuChecked(IDM_TILT)) << c.what;
    }
  }
}

TEST_F(TransformTest, ThePickMenuIsThereOnlyForTheScissorsAndThePick) {
  auto pickMenu = [&] {
    UINT state = 0;
    Baton([&] { state = GetMenuState(GetMenu(parent_), 6, MF_BYPOSITION); });
    return !(state & MF_GRAYED);
  };
  struct Case {
    int tool;
    bool there;
  };
  for (Case c : {Case{7, false}, Case{0, true}, Case{9, false}, Case{1, true}}) {
    ChooseTool(c.tool);
    EXPECT_EQ(pickMenu(), c.there) << "tool " << c.tool;
  }
}

}  // namespace
}  // namespace cutouttest
