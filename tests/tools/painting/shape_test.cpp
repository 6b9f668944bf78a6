// Boxes, rounded boxes, ovals and polygons, empty and filled.
#include "painting_fixture.h"

namespace painting {
namespace {

class ShapeTest : public PaintingTest {
 protected:
  void SetUp() override {
    PaintingTest::SetUp();
    NewPicture(120, 80);
  }
  // The box of the ink of a text: left, top, right, bottom (inclusive).
  static RECT InkBox(const Text& t) {
    RECT r = {1000, 1000, -1, -1};
    for (int y = 0; y < (int)t.size(); y++)
      for (int x = 0; x < (int)t[size_t(y)].size(); x++)
        if (t[size_t(y)][size_t(x)] == '#') {
          r.left = std::min(r.left, (int)x);
          r.top = std::min(r.top, (int)y);
          r.right = std::max(r.right, (int)x);
          r.bottom = std::max(r.bottom, (int)y);
        }
    return r;
  }
  // A figure drawn by the test with the one-pixel pen and no brush.
  Text Reference(const std::function<void(HDC)>& draw) {
    Text t;
    Baton([&] {
      HDC dc = CreateCompatibleDC(HDC());
      HBITMAP bm = CreateBitmap(120, 80, 1, 1, NULL);
      HBITMAP old = SelectObject(dc, bm);
      PatBlt(dc, 0, 0, 120, 80, WHITENESS);
      SelectObject(dc, GetStockObject(BLACK_PEN));
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      draw(dc);
      for (int y = 0; y < 80; y++) {
        std::string row;
        for (int x = 0; x < 120; x++) row += GetPixel(dc, x, y) ? '.' : '#';
        t.push_back(row);
      }
      SelectObject(dc, old);
      DeleteObject(bm);
      DeleteDC(dc);
    });
    return t;
  }
  std::vector<POINT> Vertices() {
    std::vector<POINT> v;
    Baton([&] { v.assign(polyPts, polyPts + numPts); });
    return v;
  }
};

// The empty box includes both corner pixels whichever way it is dragged.
TEST_F(ShapeTest, AnEmptyBoxIncludesBothCornersInEveryDirection) {
  ChooseTool(10);
  SetSize(0);
  const RECT drags[] = {{20, 10, 60, 50}, {60, 50, 20, 10}, {60, 10, 20, 50}, {20, 50, 60, 10}};
  Text want = Reference([](HDC dc) { Rectangle(dc, 20, 10, 61, 51); });
  for (const RECT& d : drags) {
    NewPicture(120, 80);
    d_->Drag(paint_, d.left, d.top, d.right, d.bottom, platform::Button::Left, 3);
    Accept();
    Text t = Picture(0, 0, 120, 80);
    EXPECT_EQ(t, want) << d.left << "," << d.top << " to " << d.right << "," << d.bottom << Show(t);
  }
}

// A filled box of size 0 is only its interior, in the foreground pattern;
// above size 0 a frame 2 * size wide in the background pattern lies half
// outside the dragged box.
TEST_F(ShapeTest, AFilledBoxIsFramedInTheBackgroundAboveSizeZero) {
  ChooseTool(11);
  SetColors(3, 0);  // a grey inside, a black frame
  SetSize(0);
  d_->Drag(paint_, 10, 10, 40, 40, platform::Button::Left, 2);
  SetSize(2);
  d_->Drag(paint_, 70, 10, 100, 40, platform::Button::Left, 2);
  Accept();
  Text plain = Picture(5, 5, 40, 40);
  RECT box = InkBox(plain);
  EXPECT_GE(box.left, 5);  // nothing outside the dragged box
  EXPECT_GE(box.top, 5);
  EXPECT_LE(box.right, 35);
  EXPECT_LE(box.bottom, 35);
  for (const std::string& row : plain)  // grey throughout: no solid run of two
    EXPECT_EQ(row.find("##"), std::string::npos) << Show(plain);
  EXPECT_GT(Ink(plain), 30 * 30 / 3);

  Text framed = Picture(65, 5, 40, 40);                         // the box from 5, 5 to 35, 35
  EXPECT_EQ(framed[20].substr(3, 4), "####") << Show(framed);   // 68..71
  EXPECT_EQ(framed[20].substr(34, 4), "####") << Show(framed);  // 99..102
  EXPECT_EQ(framed[3].substr(6, 29), std::string(29, '#')) << Show(framed);
  EXPECT_EQ(framed[20][2], '.');
  EXPECT_EQ(framed[20][38], '.');
  EXPECT_NE(framed[20].substr(7, 27), std::string(27, '#')) << Show(framed);  // grey inside
  EXPECT_GT(Ink(Picture(72, 12, 27, 27)), 0);
}

TEST_F(ShapeTest, RoundedCornersGrowWithTheBoxUpToThirty) {
  ChooseTool(12);
  SetSize(0);
  d_->Drag(paint_, 5, 10, 7, 70, platform::Button::Left, 2);     // 2 wide: no rounding across
  d_->Drag(paint_, 15, 10, 115, 70, platform::Button::Left, 3);  // 100 wide: 30, not 33
  Accept();
  Text t = Picture(0, 0, 120, 80);
  Text want = Reference([](HDC dc) {
    RoundRect(dc, 5, 10, 7, 70, 0, 20);
    RoundRect(dc, 15, 10, 115, 70, 30, 20);
  });
  EXPECT_EQ(t, want) << Show(t) << Show(want);
  Text sharp = Reference([](HDC dc) { RoundRect(dc, 15, 10, 115, 70, 33, 20); });
  EXPECT_NE(t, sharp);
}

TEST_F(ShapeTest, ShiftMakesTheBoxAndTheOvalSquareKeepingTheQuadrant) {
  SetSize(0);
  ChooseTool(10);
  ShiftDown();
  d_->Drag(paint_, 10, 10, 60, 30, platform::Button::Left, 3);    // wider than high: 20 x 20
  d_->Drag(paint_, 110, 70, 100, 30, platform::Button::Left, 3);  // up and left: 10 x 10
  ShiftUp();
  Accept();
  RECT a = InkBox(Picture(0, 0, 70, 40)), b = InkBox(Picture(70, 20, 50, 60));
  EXPECT_EQ(a.left, 10);
  EXPECT_EQ(a.top, 10);
  EXPECT_EQ(a.right, 30);
  EXPECT_EQ(a.bottom, 30);
  EXPECT_EQ(b.left + 70, 100);
  EXPECT_EQ(b.top + 20, 60);
  EXPECT_EQ(b.right + 70, 110);
  EXPECT_EQ(b.bottom + 20, 70);

  NewPicture(120, 80);
  ChooseTool(14);
  ShiftDown();
  d_->Drag(paint_, 10, 10, 40, 70, platform::Button::Left, 3);
  ShiftUp();
  Accept();
  RECT o = InkBox(Picture(0, 0, 120, 80));
  EXPECT_EQ(o.right - o.left, o.bottom - o.top);
  EXPECT_EQ(o.left, 10);
  EXPECT_EQ(o.top, 10);
}

TEST_F(ShapeTest, ARightClickCancelsTheDragAndPaintsNothing) {
  for (int tool : {10, 13, 15}) {
    ChooseTool(tool);
    SetSize(3);
    d_->AdvanceTime(1000);
    MoveTo(10, 10);
    Press();
    MoveTo(50, 50);
    Press(platform::Button::Right);
    Release(platform::Button::Right);
    MoveTo(60, 60);
    Release();
    EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0) << "tool " << tool << Show(Screen(0, 0, 120, 80));
    Accept();
    EXPECT_EQ(Ink(Picture(0, 0, 120, 80)), 0) << "tool " << tool;
  }
}

// --- Polygons --------------------------------------------------------------------

TEST_F(ShapeTest, APolygonOfOneClickEndsAtOnce) {
  ChooseTool(16);
  SetSize(0);
  Click(30, 30);
  EXPECT_EQ(Global(numPts), 1);
  // Not under construction any more: the next click is a new polygon.
  Click(60, 40);
  EXPECT_EQ(Vertices().size(), 1u);
  EXPECT_EQ(Vertices()[0].x, 60);
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0) << "a polygon of one vertex paints nothing";
}

TEST_F(ShapeTest, ReleasingOnTheFirstVertexClosesThePolygonWithoutAddingIt) {
  ChooseTool(16);
  SetSize(0);
  d_->Drag(paint_, 10, 10, 100, 10, platform::Button::Left, 3);
  d_->Drag(paint_, 100, 10, 100, 70, platform::Button::Left, 3);
  EXPECT_EQ(Global(numPts), 3);
  d_->Drag(paint_, 100, 70, 10, 10, platform::Button::Left, 3);
  EXPECT_EQ(Global(numPts), 3);
  Accept();
  Text t = Picture(0, 0, 120, 80);
  Text want = Reference([](HDC dc) {
    POINT tri[3] = {{10, 10}, {100, 10}, {100, 70}};
    Polygon(dc, tri, 3);
  });
  EXPECT_EQ(t, want) << Show(t) << Show(want);

  // With Shift the rubber band may snap away from the first vertex; the
  // release there still closes, and the snapped point is not added.
  NewPicture(120, 80);
  d_->Drag(paint_, 10, 10, 60, 20, platform::Button::Left, 3);
  ShiftDown();
  d_->Drag(paint_, 60, 20, 10, 10, platform::Button::Left, 3);  // snaps to (10, 20)
  ShiftUp();
  EXPECT_EQ(Global(numPts), 2);
}

TEST_F(ShapeTest, ADoubleClickAddsItsVertexAndClosesThePolygon) {
  ChooseTool(16);
  SetSize(0);
  d_->Drag(paint_, 10, 70, 60, 10, platform::Button::Left, 3);
  d_->DoubleClick(paint_, 110, 70);
  auto v = Vertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[2].x, 110);
  EXPECT_EQ(v[2].y, 70);
  // Closed: the next press starts another polygon.
  d_->Drag(paint_, 5, 5, 20, 5, platform::Button::Left, 2);
  EXPECT_EQ(Global(numPts), 2);
  Click(5, 5, platform::Button::Right);
  Accept();
  Text want = Reference([](HDC dc) {
    POINT tri[3] = {{10, 70}, {60, 10}, {110, 70}};
    Polygon(dc, tri, 3);
  });
  EXPECT_EQ(Picture(0, 0, 120, 80), want);
}

TEST_F(ShapeTest, WithShiftEachEdgeSnapsFromTheLastVertex) {
  ChooseTool(16);
  SetSize(0);
  ShiftDown();
  d_->Drag(paint_, 10, 10, 50, 14, platform::Button::Left, 3);  // across
  d_->Drag(paint_, 50, 10, 71, 33, platform::Button::Left, 3);  // down and right
  d_->Drag(paint_, 71, 33, 69, 70, platform::Button::Left, 3);  // down
  ShiftUp();
  auto v = Vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[1].x, 50);
  EXPECT_EQ(v[1].y, 10);
  EXPECT_EQ(v[2].x, 73);
  EXPECT_EQ(v[2].y, 33);
  EXPECT_EQ(v[3].x, 73);
  EXPECT_EQ(v[3].y, 70);
}

// Edges that cross one another go away with the polygon: a right click
// leaves the screen as it was.
TEST_F(ShapeTest, CancellingACrossedPolygonLeavesNothingOnTheScreen) {
  ChooseTool(17);
  SetSize(2);
  d_->Drag(paint_, 10, 10, 100, 70, platform::Button::Left, 3);
  d_->Drag(paint_, 100, 70, 100, 10, platform::Button::Left, 3);
  d_->Drag(paint_, 100, 10, 10, 70, platform::Button::Left, 3);  // crosses the first edge
  EXPECT_GT(Ink(Screen(0, 0, 120, 80)), 0);
  Click(50, 50, platform::Button::Right);
  EXPECT_EQ(Global(numPts), 0);
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0) << Show(Screen(0, 0, 120, 80));
  Accept();
  EXPECT_EQ(Ink(Picture(0, 0, 120, 80)), 0);
}

TEST_F(ShapeTest, AFilledPolygonIsFramedInTheBackground) {
  ChooseTool(17);
  SetColors(0, 1);
  SetSize(0);
  d_->Drag(paint_, 10, 10, 100, 10, platform::Button::Left, 3);
  d_->Drag(paint_, 100, 10, 55, 70, platform::Button::Left, 3);
  d_->DoubleClick(paint_, 55, 70);
  Accept();
  Text plain = Picture(0, 0, 120, 80);
  EXPECT_GT(Ink(plain), 90 * 60 / 3);
  NewPicture(120, 80);
  SetSize(3);  // a white frame six pixels wide eats into the black
  d_->Drag(paint_, 10, 10, 100, 10, platform::Button::Left, 3);
  d_->Drag(paint_, 100, 10, 55, 70, platform::Button::Left, 3);
  d_->DoubleClick(paint_, 55, 70);
  Accept();
  Text framed = Picture(0, 0, 120, 80);
  EXPECT_LT(Ink(framed), Ink(plain) - 100);
  EXPECT_FALSE(PicturePixel(55, 11));  // the top edge is white
  EXPECT_TRUE(PicturePixel(55, 30));   // the inside black
}

TEST_F(ShapeTest, TheThousandthVertexEndsThePolygonAtTheNextRelease) {
  NewPicture(400, 300);
  ChooseTool(16);
  SetSize(0);
  d_->Drag(paint_, 5, 5, 6, 5, platform::Button::Left, 1);
  for (int i = 2; i < 1000; i++) Click(10 + (i % 37) * 10, 10 + (i / 37) * 10);
  EXPECT_EQ(Global(numPts), 1000);
  Click(390, 290);  // not added: the polygon is finished
  EXPECT_EQ(Global(numPts), 1000);
  Click(200, 295, platform::Button::Right);  // nothing under construction
  EXPECT_EQ(Global(numPts), 1000);
  Accept();
  EXPECT_FALSE(PicturePixel(390, 290));
  EXPECT_EQ(Screen(0, 0, 400, 300), Picture(0, 0, 400, 300));
}

}  // namespace
}  // namespace painting
