#include "painting_fixture.h"

#include <ostream>

#include "platform/handles.h"
#include "test_root.h"

namespace painting {

std::ostream& operator<<(std::ostream& os, const GdiCounts& c) {
  return os << "{dcs " << c.dcs << ", bitmaps " << c.bitmaps << ", brushes " << c.brushes
            << ", pens " << c.pens << ", regions " << c.regions << "}";
}

GdiCounts CountGdi() {
  using platform::Kind;
  using platform::LiveCount;
  // The values must stand in the field order of GdiCounts: all are size_t, so a swapped pair would
  // still compile.
  return GdiCounts{LiveCount(Kind::DC), LiveCount(Kind::Bitmap), LiveCount(Kind::Brush),
                   LiveCount(Kind::Pen), LiveCount(Kind::Region)};
}

std::string Show(const Text& t) {
  std::string s = "\n";
  for (const std::string& row : t) s += row + "\n";
  return s;
}

void PaintingTest::SetUp() {
  root_ = storetest::MakeTestRoot("limnar-tools", winIniExtra_);
  ASSERT_FALSE(root_.empty());
  d_ = std::make_unique<platform::TestDriver>(WINMAIN);
  ASSERT_TRUE(d_->RunUntilIdle());
  Baton([&] {
    parent_ = limnarWnd[PARENTWND];
    paint_ = limnarWnd[PAINTWND];
    tools_ = limnarWnd[TOOLWND];
  });
  ASSERT_TRUE(parent_);
}

void PaintingTest::TearDown() {
  // d_ is still null when SetUp stopped at an empty root. The root is removed last, after the
  // program has ended.
  if (d_) d_->End();
  d_.reset();
  storetest::RemoveTestRoot(root_);
}

void PaintingTest::NewPicture(int w, int h) {
  Baton([&] {
    // The entry is put back afterwards, so a new picture in the middle of a test keeps the colours
    // chosen with SetColors.
    int backg = theBackg;
    theBackg = 1;  // cleared to white, whatever the background is
    ASSERT_TRUE(AllocImg(w, h, 1, 1, 1));
    theBackg = backg;
    SetRect(&imageView, 0, 0, 0, 0);
    ResetPaintWindow();
  });
  ASSERT_TRUE(d_->RunUntilIdle());
}

void PaintingTest::BlackPicture(int w, int h) {
  Baton([&] {
    ASSERT_TRUE(AllocImg(w, h, 1, 1, 0));
    HDC dc = CreateCompatibleDC(HDC());
    // One black row is enough: the loop writes the same w x 1 strip to each picture row from 0 to
    // h - 1.
    HBITMAP bm = CreateBitmap(w, 1, 1, 1, NULL);
    HBITMAP old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, w, 1, BLACKNESS);
    for (int y = 0; y < h; y++) ASSERT_TRUE(PageOut(0, y, w, 1, dc, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    SetRect(&imageView, 0, 0, 0, 0);
    ResetPaintWindow();
  });
  ASSERT_TRUE(d_->RunUntilIdle());
}

// The buttons form two columns and nine rows, numbered across. Tool 7 is in the right column (7 %
// 2 = 1) and the fourth row (7 / 2 = 3), so y is 3.5 row heights. The row height stays a double,
// or its lost fraction would add up towards the bottom rows.
POINT PaintingTest::ToolButton(int tool) {
  RECT r = d_->ClientRectOnScreen(tools_);
  int colW = (r.right - r.left) / 2;
  double rowH = (r.bottom - r.top) / 9.0;
  return POINT{(tool % 2) * colW + colW / 2, int((tool / 2 + 0.5) * rowH)};
}

void PaintingTest::ChooseTool(int tool) {
  POINT p = ToolButton(tool);
  d_->Click(tools_, p.x, p.y);
  ASSERT_EQ(Global(theTool), tool);
}

HWND PaintingTest::OpenBrushShapes() {
  // A double click on the brush's button asks the parent for the dialog.
  POINT p = ToolButton(7);
  d_->DoubleClick(tools_, p.x, p.y);
  return d_->FindWindow(nullptr, "Brush Shapes");
}

// The mouse goes to the toolbox first, as it goes to the line-size or the
// palette window: the tool takes its outline away before it changes. The
// outline is set up again when the mouse next enters.
void PaintingTest::LeavePaintWindow() { d_->MoveTo(tools_, 2, 2); }

void PaintingTest::SetSize(int size) {
  LeavePaintWindow();
  Baton([&] {
    theSize = size;
    CursorStat &= ~CSR_SETUP;
  });
}

void PaintingTest::SetBrush(int shape) {
  LeavePaintWindow();
  Baton([&] {
    theBrush = shape;
    CursorStat &= ~CSR_SETUP;
  });
}

void PaintingTest::SetColors(int foreground, int background) {
  LeavePaintWindow();
  Baton([&] {
    theForeg = foreground;
    theBackg = background;
  });
}

// Needs at least one point, as pts[0] is read unchecked; a single point gives a press and release
// in place.
void PaintingTest::Stroke(const std::vector<POINT>& pts) {
  d_->AdvanceTime(1000);  // never a double click
  MoveTo(pts[0].x, pts[0].y);
  Press();
  for (size_t i = 1; i < pts.size(); i++) MoveTo(pts[i].x, pts[i].y);
  Release();
}

// One-bit rows of a memory DC as text.
static Text BitsText(HBITMAP bm, int w, int h) {
  BITMAP info;
  GetObject(bm, sizeof info, &info);
  // Rows are padded, so the stride comes from the bitmap and not from w.
  std::vector<BYTE> bits(size_t(info.bmWidthBytes) * size_t(h));
  GetBitmapBits(bm, LONG(bits.size()), bits.data());
  Text t;
  for (int y = 0; y < h; y++) {
    std::string row;
    for (int x = 0; x < w; x++) {
      // The leftmost pixel is the high bit: x = 10 is in byte 1, shifted right by 5.
      bool white = (bits[size_t(y * info.bmWidthBytes + x / 8)] >> (7 - x % 8)) & 1;
      row += white ? '.' : '#';
    }
    t.push_back(row);
  }
  return t;
}

static Text Capture(int w, int h, const std::function<void(HDC)>& fill) {
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(w, h, 1, 1, NULL);
  HBITMAP old = SelectObject(dc, bm);
  // Starts white, so whatever fill leaves untouched reads as '.'.
  PatBlt(dc, 0, 0, w, h, WHITENESS);
  fill(dc);
  Text t = BitsText(bm, w, h);
  // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  return t;
}

Text PaintingTest::Picture(int x, int y, int w, int h) {
  Text t;
  Baton([&] {
    t = Capture(w, h, [&](HDC dc) { EXPECT_TRUE(PageIn(dc, 0, 0, w, h, x, y, SRCCOPY)); });
  });
  return t;
}

Text PaintingTest::Screen(int x, int y, int w, int h) {
  Text t;
  Baton([&] {
    t = Capture(w, h, [&](HDC dc) {
      HDC screen = GetDC(paint_);
      BitBlt(dc, 0, 0, w, h, screen, x, y, SRCCOPY);  // white pixels give 1
      ReleaseDC(paint_, screen);
    });
  });
  return t;
}

Text PaintingTest::Pattern(int entry) {
  Text t;
  Baton([&] {
    t = Capture(8, 8, [&](HDC dc) {
      HBRUSH hbr = CREATECOMPATIBLEBWBRUSH(rgbColor[entry]);
      HBRUSH old = SelectObject(dc, hbr);
      PatBlt(dc, 0, 0, 8, 8, PATCOPY);
      SelectObject(dc, old);
      DeleteObject(hbr);
    });
  });
  return t;
}

int PaintingTest::Ink(const Text& t) {
  int n = 0;
  for (const std::string& row : t)
    for (char c : row) n += c == '#';
  return n;
}

// Waits for idle so that a pending box can appear, then takes the first top-level window titled
// like the program that isn't its main window.
std::string PaintingTest::TakeMessageBox() {
  d_->RunUntilIdle();
  for (HWND w : d_->TopLevelWindows()) {
    if (w == parent_ || d_->Title(w) != "Limnar") continue;
    std::string text;
    Baton([&] {
      for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char buf[256] = "";
        GetWindowText(c, buf, sizeof buf);
        // The longest child text is taken as the message, since a button caption such as OK is
        // shorter.
        if (strlen(buf) > text.size()) text = buf;
      }
    });
    // The text has been read by now, because this key closes the box.
    d_->Key(VK_RETURN);
    return text;
  }
  return "";
}

}  // namespace painting
