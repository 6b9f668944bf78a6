// The program run headless with a small picture of a known pattern, for the
// cut-out tools: pictures drawn from text (one character a pixel: '#' black,
// '.' white), selections and drags with either button and the modifier
// keys, the Pick and Edit menus, and the objects alive before and after.
#pragma once

#include "painting_fixture.h"

namespace cutouttest {

using painting::GdiCounts;
using painting::Show;
using painting::Text;
using platform::Button;

// A text of w x h of one character.
Text Blank(int w, int h, char c = '.');
// A picture with no symmetry whose rows end inside a byte (for widths that
// are no multiple of 8), so that a flip or a lost bit shows.
Text Scatter(int w, int h);
// t with the rectangle (x, y) of it replaced by part.
Text Pasted(Text t, const Text& part, int x, int y);
Text Crop(const Text& t, int x, int y, int w, int h);
Text MirrorX(const Text& t);
Text MirrorY(const Text& t);
Text Inverted(const Text& t);
// The pixels that a polygon over pts fills (as the outline of a free-form
// cut-out is filled), '#', in a text of w x h whose top left is (x, y).
Text PolygonMask(const std::vector<POINT>& pts, int x, int y, int w, int h);
// Where mask has '#', the pixels of over; elsewhere those of under.
Text Through(const Text& under, const Text& over, const Text& mask);

// Objects alive: GDI objects and global memory blocks.
struct Counts {
  GdiCounts gdi;
  size_t global;
  bool operator==(const Counts& o) const { return gdi == o.gdi && global == o.global; }
};
std::ostream& operator<<(std::ostream& os, const Counts& c);

class CutoutTest : public painting::PaintingTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A white picture of w x h with the text drawn at (x, y), stored and shown.
  void DrawPicture(int w, int h, const Text& t, int x = 0, int y = 0);

  // A press at from, moves to to in steps, a release; keys (VK_SHIFT,
  // VK_CONTROL) held throughout.
  void DragIn(POINT from, POINT to, Button b = Button::Left, std::vector<WORD> keys = {},
              int steps = 4);
  // The pick selects the rectangle from a to b.
  void PickSelect(POINT a, POINT b);
  // The scissors trace an outline through the points.
  void Trace(const std::vector<POINT>& pts);
  bool Menu(const std::string& path) { return d_->ChooseMenu(parent_, path); }
  bool MenuEnabled(WORD id);
  bool MenuChecked(WORD id);

  RECT CutRect();
  // The cut-out's own bitmap.
  Text CutoutBits();
  bool HaveCutout() {
    RECT r = CutRect();
    return !IsRectEmpty(&r);
  }
  template <class T>
  T Copy(const T& v) {
    T r{};
    Baton([&] { r = v; });
    return r;
  }

  Counts Alive();

  // The pixels of a bitmap of the clipboard, or empty when it holds none.
  Text ClipboardBitmap();
  // A bitmap of the text put on the clipboard by no window of the program.
  void PutBitmap(const Text& t);
  // Copy To and Paste From through the file dialog, in the test's
  // directory: the name typed, a kind button pressed first (0: none), OK.
  // False when the dialog did not open or did not close.
  bool CopyTo(const std::string& name, int kindButton = 0);
  bool PasteFrom(const std::string& name, int kindButton = 0);
  // beforeOk runs (with the baton) just before OK is pressed.
  bool FileDialog(const char* item, const std::string& name, int kindButton,
                  const std::function<void()>& beforeOk = {});
  // The texts of the message boxes shown since the last call, each
  // answered with its default button.
  std::vector<std::string> Messages();
  // The DOS name of a file in the test's directory, and its host path.
  std::string Dos(const std::string& name);
  std::string Host(const std::string& name) { return (root_ / name).string(); }
};

}  // namespace cutouttest
