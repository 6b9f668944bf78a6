// The zoom views worked through the test driver: the painting tests'
// program, with pictures drawn from text ('#' black, '.' white), the
// magnified cells and the reduced view read back, and the zoom-out view's
// own mouse.
#pragma once

#include <filesystem>
#include <ostream>

#include "painting_fixture.h"

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace zoomtest {

namespace fs = std::filesystem;
using painting::Show;
using painting::Text;

// The test pattern: pixel (x, y) is black when (x * 7 + y * 3) % 5 is 0, so
// that every part of a picture is told from its neighbours.
inline bool PatternBlack(int x, int y) { return (x * 7 + y * 3) % 5 == 0; }
// The pattern's w x h pixels from (x, y).
Text PatternText(int x, int y, int w, int h);

class ZoomTest : public painting::PaintingTest {
 protected:
  void TearDown() override;

  // The text's pixels into the picture at (x, y), straight into the store.
  void Draw(int x, int y, const Text& t);
  // A picture of w x h of the test pattern.
  void PatternPicture(int w, int h);

  // --- Zoom In ---
  // Zoom In, then a click in the paint window that lets the frame go there.
  void ZoomInAt(int x, int y);
  // The cells of the magnified view (i, j) to (i + n, j + m) as text, read
  // from the middle of each cell.
  Text Cells(int i, int j, int n, int m);
  // The inset's pixels of the part, from viewOrg.
  Text Inset(int i, int j, int n, int m);
  // The zoomed paint window's client area made w x h.
  void SizeZoomed(int w, int h);

  // --- Zoom Out ---
  void ZoomOut();
  HWND View();
  // The view's client area made w x h.
  void SizeView(int w, int h);
  COLORREF ViewPixel(int x, int y) { return d_->ClientPixel(View(), x, y); }
  // The reduced picture as the view shows it: '#' black, '.' white, '-'
  // anything else (the gray around it).
  Text ViewText(int x, int y, int w, int h);
  void ViewDrag(int x0, int y0, int x1, int y1) { d_->Drag(View(), x0, y0, x1, y1); }
  void ViewClick(int x, int y) { d_->Click(View(), x, y); }
  RECT OutRect();

  // A one-bit bitmap of the text on the clipboard, owned by it.
  void ClipboardBitmap(const Text& t);
  // The clipboard's bitmap as text, or empty when it holds none.
  Text ClipboardText();

  bool Grayed(WORD id);
  bool PositionGrayed(int pos);
  unsigned Beeps();
};

}  // namespace zoomtest
