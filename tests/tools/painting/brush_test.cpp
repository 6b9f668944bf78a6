// The brush and the airbrush, and the Brush Shapes dialog.
#include "painting_fixture.h"

namespace painting {
namespace {

class BrushTest : public PaintingTest {
 protected:
  void SetUp() override {
    PaintingTest::SetUp();
    NewPicture(120, 80);
  }
};

// The runs of ink in a row: (first column, length).
std::vector<std::pair<int, int>> Runs(const std::string& row) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < (int)row.size(); x++) {
    if (row[size_t(x)] != '#') continue;
    int start = x;
    while (x < (int)row.size() && row[size_t(x)] == '#') x++;
    runs.push_back({start, x - start});
  }
  return runs;
}

TEST_F(BrushTest, SizesZeroAndOneGiveTheSameTwoPixelBox) {
  ChooseTool(7);
  const struct { int size, x, side; } cases[] = {{0, 10, 2}, {1, 30, 2}, {2, 50, 4}, {5, 70, 10}};
  for (const auto& c : cases) {
    SetSize(c.size);
    Click(c.x, 20);  // the point is the box's top left
  }
  Accept();
  for (const auto& c : cases) {
    Text t = Picture(c.x - 1, 19, 12, 12);
    Text want(12, std::string(12, '.'));
    for (int y = 1; y <= c.side; y++)
      for (int x = 1; x <= c.side; x++) want[size_t(y)][size_t(x)] = '#';
    EXPECT_EQ(t, want) << "size " << c.size << Show(t);
  }
}

// Straight up and straight down the circle brush leaves a band as wide as
// its dab, without notches, and both directions paint the same figure.
TEST_F(BrushTest, TheCircleBrushPaintsAStraightBandUpAndDown) {
  ChooseTool(7);
  SetBrush(1);
  SetSize(5);  // a 10 x 10 box
  Stroke({{20, 10}, {20, 50}});
  Stroke({{60, 50}, {60, 10}});
  Accept();
  Text down = Picture(15, 5, 20, 60), up = Picture(55, 5, 20, 60);
  EXPECT_EQ(down, up) << Show(down) << Show(up);
  int widest = 0;
  for (const std::string& row : down)
    for (auto run : Runs(row)) widest = std::max(widest, run.second);
  EXPECT_GE(widest, 9);
  for (int y = 10; y < 50; y++) {
    auto runs = Runs(down[size_t(y)]);
    ASSERT_EQ(runs.size(), 1u) << "row " << y << Show(down);
    EXPECT_EQ(runs[0].second, widest) << "row " << y << Show(down);
  }
}

// Each shape joins its dabs without gaps when the mouse jumps: the stroke's
// ink is the same whether the mouse moved in one jump or in many small
// steps along the same straight line, in every octant.
TEST_F(BrushTest, EveryShapeJoinsItsDabsInEveryDirection) {
  NewPicture(240, 120);
  ChooseTool(7);
  SetSize(3);
  const POINT moves[] = {{20, -6}, {6, -20}, {-6, -20}, {-20, -6},
                         {-20, 6}, {-6, 20}, {6, 20},   {20, 6}};
  for (int shape = 0; shape < 6; shape++) {
    SetBrush(shape);
    for (const POINT& m : moves) {
      NewPicture(240, 120);
      Stroke({{60, 60}, {60 + m.x, 60 + m.y}});
      std::vector<POINT> steps;
      for (int i = 0; i <= 20; i++) steps.push_back({160 + m.x * i / 20, 60 + m.y * i / 20});
      Stroke(steps);
      Accept();
      Text jump = Picture(30, 30, 60, 60), walk = Picture(130, 30, 60, 60);
      // Small steps may round the edges differently; the jump covers the
      // walk's inside all the same, and never more than one pixel beside it.
      int onlyWalk = 0, onlyJump = 0;
      for (int y = 0; y < 60; y++)
        for (int x = 0; x < 60; x++) {
          onlyWalk += walk[size_t(y)][size_t(x)] == '#' && jump[size_t(y)][size_t(x)] != '#';
          onlyJump += jump[size_t(y)][size_t(x)] == '#' && walk[size_t(y)][size_t(x)] != '#';
        }
      EXPECT_LE(onlyWalk, 12) << "shape " << shape << " move " << m.x << "," << m.y << Show(jump)
                              << Show(walk);
      EXPECT_LE(onlyJump, 12) << "shape " << shape << " move " << m.x << "," << m.y << Show(jump)
                              << Show(walk);
    }
  }
}

// Shift at the first move locks the stroke to that move's axis; moves
// without Shift go free, and Shift again takes the same axis, not a new one.
TEST_F(BrushTest, ShiftLocksTheStrokeToTheAxisOfItsFirstMove) {
  for (int tool : {7, 2}) {
    NewPicture(120, 80);
    ChooseTool(tool);
    SetSize(0);
    d_->AdvanceTime(1000);
    MoveTo(10, 30);
    Press();
    ShiftDown();
    for (int x = 12; x <= 40; x += 2) MoveTo(x, 30 + x / 8);  // mostly across: locked at row 30
    ShiftUp();
    for (int y = 28; y >= 10; y -= 2) MoveTo(40, y);  // free: up to row 10
    ShiftDown();
    for (int i = 1; i <= 10; i++) MoveTo(40 + i, 10 + 4 * i);  // steep, yet held on row 10
    ShiftUp();
    Release();
    Accept();
    Text t = Picture(0, 0, 120, 80);
    for (int y = 31; y < 80; y++)
      for (int x = 0; x < 120; x++)
        if (y > 33 && t[size_t(y)][size_t(x)] == '#') {
          ADD_FAILURE() << "tool " << tool << " ink at " << x << "," << y << Show(t);
          y = 80;
          break;
        }
    EXPECT_GT(Ink(Picture(12, 28, 26, 6)), 0) << "tool " << tool << Show(t);  // along row 30
    EXPECT_GT(Ink(Picture(38, 8, 6, 20)), 0) << "tool " << tool << Show(t);   // up at x 40
    EXPECT_GT(Ink(Picture(44, 6, 8, 8)), 0) << "tool " << tool << Show(t);    // on along row 10
  }
}

// The airbrush sprays the same scattered dots of the dark grey within an
// ellipse around the point; while the mouse rests nothing more is sprayed,
// and moving on slowly fills the dots in.
TEST_F(BrushTest, TheAirbrushSpraysFixedDotsAndNothingWhileTheMouseRests) {
  ChooseTool(2);
  SetSize(5);  // an 18 x 18 spray
  Click(30, 30);
  d_->AdvanceTime(1000);
  MoveTo(80, 30);
  Press();
  d_->AdvanceTime(5000);  // resting
  Release();
  Accept();
  Text a = Picture(21, 21, 18, 18), b = Picture(71, 21, 18, 18);
  int dots = Ink(a);
  EXPECT_GT(dots, 18 * 18 / 8) << Show(a);
  EXPECT_LT(dots, 18 * 18 / 2) << Show(a);  // scattered, not solid
  // Nothing outside the spray's box.
  EXPECT_EQ(Ink(Picture(0, 0, 120, 80)), 2 * dots);
  // Dots of a dab never touch side by side: a halftone, not a blot.
  int pairs = 0;
  for (const std::string& row : a)
    for (size_t x = 0; x + 1 < row.size(); x++) pairs += row[x] == '#' && row[x + 1] == '#';
  EXPECT_EQ(pairs, 0) << Show(a);
  EXPECT_EQ(a, b) << Show(a) << Show(b);  // the same dots for every dab

  std::vector<POINT> slow;
  for (int x = 20; x <= 28; x++) slow.push_back({x, 60});
  Stroke(slow);
  Accept();
  EXPECT_GT(Ink(Picture(0, 45, 60, 30)), dots * 2);
}

// The Brush Shapes dialog from a double click on the brush's button: a frame
// on the current shape, moved by a click; Cancel keeps theBrush, OK takes
// the framed shape, a double click chooses and closes at once.
class BrushShapesTest : public PaintingTest {
 protected:
  HWND Open() {
    HWND dlg = OpenBrushShapes();
    EXPECT_TRUE(dlg);
    return dlg;
  }
  HWND Shape(HWND dlg, int i) { return d_->FindControl(dlg, IDC_SHAPEFIRST + i); }
  // The frame is drawn one pixel inside the button.
  bool Framed(HWND dlg, int i) { return d_->ClientPixel(Shape(dlg, i), 1, 3) == RGB(0, 0, 0); }
  void Push(HWND dlg, int id) {
    HWND b = d_->FindControl(dlg, id);
    d_->Click(b, 3, 3);
  }
};

TEST_F(BrushShapesTest, TheFrameFollowsTheClicksAndCancelKeepsTheShape) {
  SetBrush(3);
  HWND dlg = Open();
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(Framed(dlg, 3));
  EXPECT_FALSE(Framed(dlg, 5));
  d_->Click(Shape(dlg, 5), 5, 5);
  EXPECT_TRUE(Framed(dlg, 5));
  EXPECT_FALSE(Framed(dlg, 3));
  // Each button shows its shape in black in its middle third.
  RECT r = d_->ClientRectOnScreen(Shape(dlg, 1));
  int w = r.right - r.left, h = r.bottom - r.top;
  EXPECT_EQ(d_->ClientPixel(Shape(dlg, 1), w / 2, h / 2), RGB(0, 0, 0));               // circle
  EXPECT_EQ(d_->ClientPixel(Shape(dlg, 2), w / 2, (3 * (h / 3)) >> 1), RGB(0, 0, 0));  // across
  EXPECT_EQ(d_->ClientPixel(Shape(dlg, 3), (3 * (w / 3)) >> 1, h / 2), RGB(0, 0, 0));  // down
  Push(dlg, IDCANCEL);
  EXPECT_FALSE(d_->Visible(dlg));
  EXPECT_EQ(Global(theBrush), 3);
}

TEST_F(BrushShapesTest, OkTakesTheFramedShapeAndADoubleClickChoosesAtOnce) {
  SetBrush(1);
  HWND dlg = Open();
  ASSERT_TRUE(dlg);
  d_->Click(Shape(dlg, 4), 5, 5);
  Push(dlg, IDOK);
  EXPECT_FALSE(d_->Visible(dlg));
  EXPECT_EQ(Global(theBrush), 4);

  dlg = Open();
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(Framed(dlg, 4));
  d_->DoubleClick(Shape(dlg, 2), 5, 5);
  EXPECT_FALSE(d_->Visible(dlg));
  EXPECT_EQ(Global(theBrush), 2);
}

}  // namespace
}  // namespace painting
