// The program run headless by the test driver, with a blank picture of a
// chosen size shown whole in the paint window: choose a tool with the
// mouse, press, drag and release in the paint window, then read the picture
// store or the screen back as text (one character a pixel: '#' black, '.'
// white).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "limnar.h"
#include "platform/testdriver.h"

namespace painting {

namespace fs = std::filesystem;
using Text = std::vector<std::string>;

// The GDI objects alive now, kind by kind: DCs, bitmaps, brushes, pens,
// regions.
struct GdiCounts {
  size_t dcs, bitmaps, brushes, pens, regions;
  bool operator==(const GdiCounts& o) const {
    return dcs == o.dcs && bitmaps == o.bitmaps && brushes == o.brushes && pens == o.pens &&
           regions == o.regions;
  }
};
std::ostream& operator<<(std::ostream& os, const GdiCounts& c);
GdiCounts CountGdi();

class PaintingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A white picture of w x h, shown from its top left; the paint window
  // takes that size when the parent has room for it.
  void NewPicture(int w, int h);
  // The same, all black.
  void BlackPicture(int w, int h);
  // The 8 x 8 pattern of a palette entry as text.
  Text Pattern(int entry);
  void Baton(const std::function<void()>& fn) { d_->WithBaton(fn); }

  // The middle of a tool's toolbox button (toolbox client coordinates).
  POINT ToolButton(int tool);
  // The toolbox button of a tool is clicked.
  void ChooseTool(int tool);
  // The Brush Shapes dialog, opened by a double click on the brush's
  // button; null when it does not open.
  HWND OpenBrushShapes();
  // Line size, brush shape and palette entries as their windows set them,
  // after the mouse has left the paint window.
  void LeavePaintWindow();
  void SetSize(int size);
  void SetBrush(int shape);
  void SetColors(int foreground, int background);

  // The mouse in the paint window's client coordinates.
  void MoveTo(int x, int y) { d_->MoveTo(paint_, x, y); }
  void Press(platform::Button b = platform::Button::Left) { d_->Press(b); }
  void Release(platform::Button b = platform::Button::Left) { d_->Release(b); }
  void Click(int x, int y, platform::Button b = platform::Button::Left) {
    d_->Click(paint_, x, y, b);
  }
  // A press at the first point, a move to each further one, a release.
  void Stroke(const std::vector<POINT>& pts);
  void ShiftDown() { d_->KeyDown(VK_SHIFT); }
  void ShiftUp() { d_->KeyUp(VK_SHIFT); }

  void Accept() { d_->Key('A', platform::kCtrl); }
  void Undo() { EXPECT_TRUE(d_->ChooseMenu(parent_, "Edit/Undo")); }

  // The stored picture, or what the paint window shows, in the rectangle
  // (x, y, w, h).
  Text Picture(int x, int y, int w, int h);
  Text Screen(int x, int y, int w, int h);
  bool PicturePixel(int x, int y) { return Picture(x, y, 1, 1)[0][0] == '#'; }  // black
  bool ScreenPixel(int x, int y) { return Screen(x, y, 1, 1)[0][0] == '#'; }
  // Black pixels of a text.
  static int Ink(const Text& t);

  // The message box shown now: its text, which it loses when OK is pressed.
  // Empty when none is shown.
  std::string TakeMessageBox();

  int Global(const int& v) {
    int r = 0;
    Baton([&] { r = v; });
    return r;
  }

  fs::path root_;
  std::string winIniExtra_;  // lines for the test's WIN.INI, set before SetUp
  std::unique_ptr<platform::TestDriver> d_;
  HWND parent_ = HWND(), paint_ = HWND(), tools_ = HWND();
};

// The rows of a text as one string, for messages.
std::string Show(const Text& t);

}  // namespace painting
