// What happens to a stroke afterwards (Undo, Accept, another tool), and the
// GDI objects of every tool's gestures, ended or terminated.
#include "painting_fixture.h"

namespace painting {
namespace {

class LifecycleTest : public PaintingTest {
 protected:
  void SetUp() override {
    PaintingTest::SetUp();
    NewPicture(120, 80);
  }
};

TEST_F(LifecycleTest, UndoRestoresTheStoreAcceptKeepsTheStrokeAnotherToolWritesItBack) {
  ChooseTool(7);
  Stroke({{10, 10}, {60, 10}});
  EXPECT_GT(Ink(Screen(0, 0, 120, 80)), 0);
  EXPECT_EQ(Ink(Picture(0, 0, 120, 80)), 0);  // nothing reaches the picture yet
  Undo();
  EXPECT_EQ(Ink(Screen(0, 0, 120, 80)), 0);

  Stroke({{10, 30}, {60, 30}});
  Accept();
  Text accepted = Picture(0, 0, 120, 80);
  EXPECT_GT(Ink(accepted), 0);
  UINT undo = 0;
  Baton([&] { undo = GetMenuState(GetMenu(parent_), IDM_UNDO, MF_BYCOMMAND); });
  EXPECT_TRUE(undo & MF_GRAYED);  // nothing to undo since the write-back
  EXPECT_EQ(Screen(0, 0, 120, 80), accepted);

  Stroke({{10, 50}, {60, 50}});
  ChooseTool(9);
  EXPECT_GT(Ink(Picture(0, 45, 120, 10)), 0);
  EXPECT_EQ(Global(updateFlag), 0);
}

// A gesture of each tool, and the same gesture cut short by a terminate
// (Accept from the keyboard with the button held, or a tool change during
// a construction), leaves the GDI objects as it found them.
struct Gesture {
  const char* name;
  std::function<void(PaintingTest&, platform::TestDriver&, HWND)> run;
};

void Drag(platform::TestDriver& d, HWND paint) {
  d.Drag(paint, 20, 20, 80, 60, platform::Button::Left, 4);
}

// Press, move, Accept with the button held, release.
void Terminated(platform::TestDriver& d, HWND paint) {
  d.AdvanceTime(1000);
  d.MoveTo(paint, 20, 20);
  d.Press();
  d.MoveTo(paint, 50, 40);
  d.Key('A', platform::kCtrl);
  d.MoveTo(paint, 60, 50);
  d.Release();
}

class GestureTest : public LifecycleTest, public ::testing::WithParamInterface<int> {};

TEST_P(GestureTest, EveryGestureReleasesWhatItMade) {
  const int tool = GetParam();
  ChooseTool(tool);
  SetSize(3);
  SetColors(3, 8);
  auto gesture = [&](bool terminated) {
    switch (tool) {
      case 8:  // the curve: three drags, or two and a tool change
        Drag(*d_, paint_);
        d_->Drag(paint_, 30, 30, 40, 10, platform::Button::Left, 2);
        if (terminated) {
          ChooseTool(9);
          ChooseTool(8);
        } else {
          d_->Drag(paint_, 70, 30, 60, 70, platform::Button::Left, 2);
        }
        break;
      case 16:
      case 17:  // the polygon: two edges and a double click, or a right click
        Drag(*d_, paint_);
        d_->Drag(paint_, 80, 60, 20, 60, platform::Button::Left, 2);
        if (terminated)
          Click(40, 40, platform::Button::Right);
        else
          d_->DoubleClick(paint_, 40, 40);
        break;
      case 6: Click(50, 50); break;
      default:
        if (terminated)
          Terminated(*d_, paint_);
        else
          Drag(*d_, paint_);
    }
  };
  gesture(false);  // the first one makes what stays (stock objects, the cursor)
  Accept();
  MoveTo(100, 70);
  GdiCounts before = CountGdi();
  for (bool terminated : {false, true}) {
    gesture(terminated);
    d_->RunUntilIdle();
    MoveTo(100, 70);
    EXPECT_EQ(Global(drawing), 0) << "terminated " << terminated;
    EXPECT_EQ(CountGdi(), before) << "terminated " << terminated;
  }
  if (tool == 5 || tool == 4) {
    // The local undo eraser from Backspace, and (on the colour eraser's
    // button) the erasing of the whole view.
    d_->Key(VK_BACK);
    Drag(*d_, paint_);
    MoveTo(100, 70);
    EXPECT_EQ(CountGdi(), before) << "local undo";
    RECT r = d_->ClientRectOnScreen(tools_);
    int colW = (r.right - r.left) / 2;
    double rowH = (r.bottom - r.top) / 9.0;
    auto doubleClick = [&] {
      d_->DoubleClick(tools_, (tool % 2) * colW + colW / 2, int(2.5 * rowH));
      if (tool == 5) {  // New: its save question, cancelled
        d_->RunUntilIdle();
        d_->Key(VK_ESCAPE);
        d_->RunUntilIdle();
        EXPECT_EQ(d_->ActiveWindow(), parent_) << "the save question is still open";
      }
    };
    doubleClick();
    // The first message box makes what the system keeps for all later ones.
    if (tool == 5) before = CountGdi();
    doubleClick();
    EXPECT_EQ(CountGdi(), before) << "double click";
  }
}

std::string ToolName(const ::testing::TestParamInfo<int>& p) {
  static const char* const names[] = {"Scissors",     "Pick",
                                      "Airbrush",     "Text",
                                      "ColourEraser", "Eraser",
                                      "Roller",       "Brush",
                                      "Curve",        "Line",
                                      "Box",          "FilledBox",
                                      "RoundedBox",   "FilledRoundedBox",
                                      "Oval",         "FilledOval",
                                      "Polygon",      "FilledPolygon"};
  return names[p.param];
}

INSTANTIATE_TEST_SUITE_P(Tools, GestureTest,
                         ::testing::Values(2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17),
                         ToolName);

}  // namespace
}  // namespace painting
