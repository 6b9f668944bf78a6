// The wheel over the paint window does what a click on an arrow of its
// scroll bar does: the view moves by the line step, the painting on it is
// written back first, and Undo afterwards finds the same.
#include <functional>

#include "painting_fixture.h"

namespace painting {
namespace {

struct Outcome {
  int left = 0, top = 0;  // the scroll positions
  Text picture, screen;
  bool operator==(const Outcome& o) const {
    return left == o.left && top == o.top && picture == o.picture && screen == o.screen;
  }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "view at " << o.left << "," << o.top << "; picture\n"
            << Show(o.picture) << "\nscreen\n"
            << Show(o.screen);
}

class WheelTest : public PaintingTest {
 protected:
  Outcome Take() {
    LeavePaintWindow();
    Outcome o;
    Baton([&] {
      o.left = GetScrollPos(paint_, SB_HORZ);
      o.top = GetScrollPos(paint_, SB_VERT);
    });
    o.picture = Picture(0, 0, 200, 150);
    o.screen = Screen(0, 0, 200, 150);
    return o;
  }

  // A line drawn, the view moved by step, then Undo: what each leaves.
  std::pair<Outcome, Outcome> Run(const std::function<void()>& step) {
    NewPicture(1600, 1200);
    ChooseTool(9);
    Stroke({{30, 40}, {120, 90}});
    MoveTo(100, 100);
    step();
    Outcome moved = Take();
    Undo();
    return {moved, Take()};
  }

  // The middle of the down arrow of the vertical bar, or of the right arrow
  // of the horizontal one (screen coordinates).
  POINT Arrow(bool horizontal) {
    RECT r = d_->ClientRectOnScreen(paint_);
    if (horizontal)
      return POINT{r.right - GetSystemMetrics(SM_CXHSCROLL) / 2,
                   r.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2};
    return POINT{r.right + GetSystemMetrics(SM_CXVSCROLL) / 2,
                 r.bottom - GetSystemMetrics(SM_CYVSCROLL) / 2};
  }
};

TEST_F(WheelTest, ANotchIsAClickOnTheArrow) {
  for (bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "Shift and the wheel, the right arrow" : "the wheel, the down arrow");
    auto [clickMoved, clickUndone] = Run([&] {
      POINT p = Arrow(horizontal);
      d_->Click(p.x, p.y);
    });
    auto [wheelMoved, wheelUndone] = Run([&] {
      if (horizontal) ShiftDown();
      d_->Wheel(-1);
      if (horizontal) ShiftUp();
    });
    // One line step: 8 pixels across, 10 down.
    EXPECT_EQ(horizontal ? clickMoved.left : clickMoved.top, horizontal ? 8 : 10);
    EXPECT_EQ(wheelMoved, clickMoved);
    EXPECT_EQ(wheelUndone, clickUndone);
    EXPECT_GT(Ink(wheelUndone.picture), 0) << "the line was written back before the view moved";
  }
}

}  // namespace
}  // namespace painting
