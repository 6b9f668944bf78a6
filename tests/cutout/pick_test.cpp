// The pick: selecting a rectangle, dragging it transparent and opaque,
// dropping it, and what reaches the picture.
#include "cutout_fixture.h"

namespace cutouttest {
namespace {

// A 6 x 6 frame with a dot in the middle, and stripes to drag it onto.
const Text kFrame = {"######", "#....#", "#.##.#", "#.##.#", "#....#", "######"};
Text Stripes(int w, int h) {
  Text t = Blank(w, h);
  for (std::string& row : t)
    for (int x = 0; x < w; x += 2) row[size_t(x)] = '#';
  return t;
}

class PickTest : public CutoutTest {
 protected:
  void SetUp() override {
    CutoutTest::SetUp();
    picture_ = Pasted(Pasted(Blank(40, 20), kFrame, 2, 2), Stripes(8, 8), 20, 1);
    DrawPicture(40, 20, picture_);
    ChooseTool(1);
  }
  Text picture_;
};

TEST_F(PickTest, TheLeftButtonDragsTransparentTheRightOpaqueAndAcceptStoresIt) {
  struct Case {
    Button button;
    const char* what;
  };
  for (Case c : {Case{Button::Left, "left"}, Case{Button::Right, "right"}}) {
    DrawPicture(40, 20, picture_);
    PickSelect({2, 2}, {8, 8});
    RECT r = CutRect();
    EXPECT_EQ(r.right - r.left, 6) << c.what;
    // Lifting changes nothing on the screen but the dotted frame.
    EXPECT_EQ(Screen(3, 3, 4, 4), Crop(picture_, 3, 3, 4, 4)) << c.what;
    EXPECT_NE(Screen(2, 2, 6, 6), kFrame) << c.what << ": the frame shows";
    DragIn({4, 4}, {22, 4}, c.button);  // by 18 to the right
    EXPECT_EQ(CutRect().left, 20) << c.what;
    Accept();
    Text want = Pasted(picture_, Blank(6, 6), 2, 2);  // the hole, in the white background
    Text under = Crop(picture_, 20, 2, 6, 6);
    Text put = kFrame;
    if (c.button == Button::Left)  // white pixels let the stripes through
      for (size_t y = 0; y < 6; y++)
        for (size_t x = 0; x < 6; x++)
          if (put[y][x] == '.') put[y][x] = under[y][x];
    want = Pasted(want, put, 20, 2);
    EXPECT_EQ(Picture(0, 0, 40, 20), want) << c.what << Show(Picture(0, 0, 40, 20));
    EXPECT_FALSE(HaveCutout()) << "Accept drops the cut-out";
  }
}

TEST_F(PickTest, UndoDiscardsEverythingSinceTheLastWriteBack) {
  PickSelect({2, 2}, {8, 8});
  DragIn({4, 4}, {22, 4}, Button::Right);
  DragIn({22, 4}, {30, 10}, Button::Left);
  Undo();
  EXPECT_EQ(Screen(0, 0, 40, 20), picture_);
  EXPECT_EQ(Picture(0, 0, 40, 20), picture_);
  EXPECT_FALSE(HaveCutout());
}

TEST_F(PickTest, SelectionsThatHoldNothingSelectNothing) {
  Counts before = Alive();
  struct Case {
    const char* what;
    POINT a, b;
  };
  for (Case c : {Case{"a click", {5, 5}, {5, 5}}, Case{"no width", {5, 2}, {5, 9}},
                 Case{"no height", {2, 5}, {9, 5}}}) {
    DragIn(c.a, c.b);
    EXPECT_FALSE(HaveCutout()) << c.what;
    EXPECT_EQ(Screen(0, 0, 40, 20), picture_) << c.what << ": no frame stays";
    EXPECT_EQ(Global(drawing), 0) << c.what;
  }
  // The right button cancels a selection under way.
  d_->AdvanceTime(1000);
  MoveTo(2, 2);
  Press();
  MoveTo(9, 9);
  Press(Button::Right);
  Release(Button::Right);
  Release();
  EXPECT_FALSE(HaveCutout());
  EXPECT_EQ(Screen(0, 0, 40, 20), picture_);
  EXPECT_EQ(Alive(), before);
}

TEST_F(PickTest, TheFrameIsClampedToTheWindowAndShiftMakesItSquare) {
  int w = Global(paintWid), h = Global(paintHgt);
  DragIn({30, 10}, {w + 50, h + 50});
  RECT r = CutRect();
  EXPECT_EQ(r.right, w);
  EXPECT_EQ(r.bottom, h);
  Accept();
  // 30 right and 10 up from the anchor: the square 10 right and 10 up.
  DragIn({5, 15}, {35, 5}, Button::Left, {VK_SHIFT});
  r = CutRect();
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 15);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.bottom, 15);
}

TEST_F(PickTest, APressOutsideDropsTheCutoutAndTheLeftButtonSelectsAgain) {
  PickSelect({2, 2}, {8, 8});
  DragIn({4, 4}, {14, 12}, Button::Right);
  // A new selection from outside: the old cut-out stays where it was put.
  DragIn({30, 12}, {36, 18});
  RECT r = CutRect();
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.bottom, 18);
  Accept();
  Text want = Pasted(Pasted(picture_, Blank(6, 6), 2, 2), kFrame, 12, 10);
  EXPECT_EQ(Picture(0, 0, 40, 20), want) << Show(Picture(0, 0, 40, 20));
  // The right button outside only drops.
  PickSelect({2, 2}, {8, 8});
  Click(30, 15, Button::Right);
  EXPECT_FALSE(HaveCutout());
}

TEST_F(PickTest, ShiftAtTheGrabLeavesACopyAndCtrlATrail) {
  PickSelect({2, 2}, {8, 8});
  DragIn({4, 4}, {14, 4}, Button::Right, {VK_SHIFT});
  Accept();
  EXPECT_EQ(Picture(0, 0, 40, 20), Pasted(picture_, kFrame, 12, 2));

  DrawPicture(40, 20, picture_);
  PickSelect({2, 2}, {8, 8});
  // One step at a time, Ctrl held: a copy at each step.
  DragIn({4, 4}, {10, 4}, Button::Right, {VK_CONTROL}, 3);
  Accept();
  Text want = picture_;
  for (int x : {2, 4, 6, 8}) want = Pasted(want, kFrame, x, 2);
  EXPECT_EQ(Picture(0, 0, 40, 20), want) << Show(Picture(0, 0, 40, 20));
}

TEST_F(PickTest, OverTheCutoutThePointerIsAHand) {
  PickSelect({2, 2}, {8, 8});
  auto cursor = [&] {
    HCURSOR c = HCURSOR();
    Baton([&] { c = HCURSOR(GetClassWord(paint_, GCW_HCURSOR)); });
    return c;
  };
  HCURSOR hand = HCURSOR(), pick = HCURSOR();
  Baton([&] {
    hand = LoadCursor(hInst, szLnCursor(20));
    pick = LoadCursor(hInst, szLnCursor(1));
  });
  MoveTo(5, 5);
  EXPECT_EQ(cursor(), hand);
  MoveTo(20, 15);
  EXPECT_EQ(cursor(), pick);
  MoveTo(5, 5);
  Accept();
  MoveTo(6, 6);
  EXPECT_EQ(cursor(), pick) << "no cut-out, no hand";
}

TEST_F(PickTest, EveryGestureLeavesTheObjectsAsItFoundThem) {
  PickSelect({2, 2}, {8, 8});  // the first one makes what stays (the hand cursor)
  DragIn({4, 4}, {10, 4}, Button::Left);
  Accept();
  Counts before = Alive();
  PickSelect({2, 2}, {8, 8});
  DragIn({4, 4}, {10, 4}, Button::Left);
  DragIn({6, 4}, {12, 6}, Button::Right, {VK_CONTROL});
  Accept();
  EXPECT_EQ(Alive(), before);
  // Terminated in the middle of a drag, and of a selection.
  PickSelect({2, 2}, {8, 8});
  d_->AdvanceTime(1000);
  MoveTo(4, 4);
  Press();
  MoveTo(8, 6);
  Accept();
  MoveTo(12, 8);
  Release();
  EXPECT_EQ(Global(moving), 0);
  MoveTo(2, 12);
  Press();
  MoveTo(9, 18);
  Accept();
  Release();
  EXPECT_EQ(Global(drawing), 0);
  EXPECT_EQ(Alive(), before);
}

}  // namespace
}  // namespace cutouttest
