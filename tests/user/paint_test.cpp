// ScrollWindow's uncovered strip, and what window DCs may draw on
// (WS_CLIPCHILDREN, WS_CLIPSIBLINGS).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/handles.h"
#include "platform/testdriver.h"
#include "recorder.h"

using namespace usertest;
using platform::TestDriver;

namespace {

HWND win, kidA, kidB, clipParent, clipKid;
std::map<WORD, RECT> painted;  // the last rcPaint of each window
std::vector<HWND> paintOrder;

LRESULT RecordPaint(HWND h, UINT m, WPARAM, LPARAM, bool* handled) {
  if (m != WM_PAINT) return 0;
  *handled = true;
  PAINTSTRUCT ps;
  BeginPaint(h, &ps);
  painted[WORD(h)] = ps.rcPaint;
  paintOrder.push_back(h);
  EndPaint(h, &ps);
  return 0;
}

RECT Painted(TestDriver& d, HWND h) {
  RECT r{0, 0, 0, 0};
  d.WithBaton([&] {
    auto it = painted.find(WORD(h));
    if (it != painted.end()) r = it->second;
    painted.erase(WORD(h));
  });
  return r;
}

// Client pixel colours are read from the window's surface.
int PASCAL PaintMain(HINSTANCE hInst, HINSTANCE, LPSTR, int) {
  RegisterRecordingClass(hInst);
  Rec().hook = RecordPaint;
  win = CreateWindow("Rec", "Scroll", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU(), hInst,
                     nullptr);
  // Two overlapping children, B above A; A clips its siblings.
  kidA = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 40, 40, win,
                      HMENU(1), hInst, nullptr);
  kidB =
      CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE, 30, 30, 40, 40, win, HMENU(2), hInst, nullptr);
  SetWindowPos(kidB, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  clipParent = CreateWindow("Rec", "Clip", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 200, 0, 100,
                            100, HWND(), HMENU(), hInst, nullptr);
  clipKid = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, clipParent, HMENU(3),
                         hInst, nullptr);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) DispatchMessage(&m);
  return 0;
}

void Fill(HWND h, RECT r, COLORREF c) {
  HDC hdc = GetDC(h);
  HBRUSH b = CreateSolidBrush(c);
  FillRect(hdc, &r, b);
  DeleteObject(b);
  ReleaseDC(h, hdc);
}

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

TEST(Paint, ScrollWindowMovesPixelsAndInvalidatesTheStrip) {
  TestDriver d(PaintMain);
  d.WithBaton([] {
    ShowWindow(kidA, SW_HIDE);
    ShowWindow(kidB, SW_HIDE);
    // A red row at y = 40 and a blue column at x = 60.
    Fill(win, RECT{0, 40, 100, 41}, kRed);
    Fill(win, RECT{60, 0, 61, 100}, kBlue);
  });
  d.RunUntilIdle();
  Painted(d, win);
  d.WithBaton([] { ScrollWindow(win, 0, -10, nullptr, nullptr); });  // up by 10
  d.RunUntilIdle();
  RECT u = Painted(d, win);
  EXPECT_TRUE(EqualRect(&u, &(const RECT&)RECT{0, 90, 100, 100}));
  EXPECT_EQ(d.ClientPixel(win, 5, 30), kRed);
  EXPECT_EQ(d.ClientPixel(win, 5, 40), kWhite);

  // Sideways within a part: only that part moves; its left strip is uncovered.
  d.WithBaton([] {
    RECT part{50, 0, 100, 50};
    ScrollWindow(win, 5, 0, &part, nullptr);
  });
  d.RunUntilIdle();
  u = Painted(d, win);
  EXPECT_TRUE(EqualRect(&u, &(const RECT&)RECT{50, 0, 55, 50}));
  EXPECT_EQ(d.ClientPixel(win, 65, 10), kBlue);  // moved right by 5 above y = 50
  EXPECT_EQ(d.ClientPixel(win, 60, 60), kBlue);  // not moved below it

  // A pending update region moves along with the pixels.
  d.WithBaton([] {
    RECT inv{10, 10, 20, 20};
    InvalidateRect(win, &inv, FALSE);
    ScrollWindow(win, 0, 5, nullptr, nullptr);
  });
  d.RunUntilIdle();
  // The uncovered strip at the top and the old region, 5 lower.
  u = Painted(d, win);
  EXPECT_TRUE(EqualRect(&u, &(const RECT&)RECT{0, 0, 100, 25}));

  // Clipped: an invalid part just below the clip rectangle is carried into
  // it, and also stays invalid where it is, since nothing moved there.
  d.WithBaton([] {
    RECT inv{0, 52, 10, 58}, clip{0, 0, 100, 50};
    InvalidateRect(win, &inv, FALSE);
    ScrollWindow(win, 0, -10, nullptr, &clip);
  });
  d.RunUntilIdle();
  u = Painted(d, win);
  EXPECT_TRUE(EqualRect(&u, &(const RECT&)RECT{0, 42, 10, 58}));
}

TEST(Paint, AChildPaintedBeforeItsParentPaintsAgain) {
  TestDriver d(PaintMain);
  // The child is made to paint first (as a control may do when it gets the
  // focus); its parent, which does not clip children, paints over it after.
  d.WithBaton([] {
    paintOrder.clear();
    InvalidateRect(win, nullptr, TRUE);
    UpdateWindow(kidB);
  });
  d.RunUntilIdle();
  std::vector<HWND> order;
  d.WithBaton([&] { order = paintOrder; });
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order.front(), kidB);
  auto lastParent = std::find(order.rbegin(), order.rend(), win);
  auto lastChild = std::find(order.rbegin(), order.rend(), kidB);
  EXPECT_LT(lastChild - order.rbegin(),
            lastParent - order.rbegin());  // the child's last paint is later
}

TEST(Paint, ChildrenAndSiblingsClip) {
  TestDriver d(PaintMain);
  d.WithBaton([] {
    // The parent without WS_CLIPCHILDREN draws over its children.
    Fill(win, RECT{0, 0, 100, 100}, kRed);
    // A clips its siblings: where B covers it, A's drawing stays out.
    Fill(kidA, RECT{0, 0, 40, 40}, kBlue);
    // The clipping parent leaves its child alone.
    Fill(clipKid, RECT{0, 0, 30, 30}, kBlue);
    Fill(clipParent, RECT{0, 0, 100, 100}, kRed);
  });
  EXPECT_EQ(d.ClientPixel(win, 15, 15), kBlue);  // A, not covered
  EXPECT_EQ(d.ClientPixel(win, 45, 45), kRed);   // under B: A did not draw there
  EXPECT_EQ(d.ClientPixel(win, 65, 65), kRed);   // B's own area, drawn over by the parent
  EXPECT_EQ(d.ClientPixel(clipParent, 25, 25), kBlue);
  EXPECT_EQ(d.ClientPixel(clipParent, 5, 5), kRed);
  // Hiding B uncovers part of A: A is asked to paint there, the parent too.
  Painted(d, win);
  Painted(d, kidA);
  d.WithBaton([] { ShowWindow(kidB, SW_HIDE); });
  d.RunUntilIdle();
  RECT a = Painted(d, kidA), p = Painted(d, win);
  EXPECT_TRUE(EqualRect(&a, &(const RECT&)RECT{20, 20, 40, 40}));
  EXPECT_TRUE(EqualRect(&p, &(const RECT&)RECT{30, 30, 70, 70}));
}

}  // namespace

namespace {

TEST(Paint, AnOwnDCKeepsWhatIsSetOnIt) {
  WNDCLASS wc{};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "OwnDC";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND h = CreateWindow("OwnDC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
  HDC a = GetDC(h);
  SetTextColor(a, RGB(1, 2, 3));
  ReleaseDC(h, a);
  HDC b = GetDC(h);
  EXPECT_EQ(b, a);
  EXPECT_EQ(GetTextColor(b), RGB(1, 2, 3));
  ReleaseDC(h, b);
  InvalidateRect(h, nullptr, FALSE);
  PAINTSTRUCT ps;
  EXPECT_EQ(BeginPaint(h, &ps), a);
  EndPaint(h, &ps);
  size_t dcs = platform::LiveCount(platform::Kind::DC);
  DestroyWindow(h);
  EXPECT_EQ(platform::LiveCount(platform::Kind::DC), dcs - 1);
}

}  // namespace

namespace {

HWND PlainWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PlainPaint";
    registered = RegisterClass(&wc);
  }
  return CreateWindow("PlainPaint", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU(),
                      HINSTANCE(), nullptr);
}

TEST(Paint, UpdateRegionsKeepTheirShapeThroughTheRegionCalls) {
  HWND h = PlainWindow();
  ValidateRect(h, nullptr);
  HRGN upd = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(h, upd, FALSE), NULLREGION);

  // Two rectangles side by side make one.
  RECT left{10, 10, 30, 40}, right{30, 10, 50, 40};
  InvalidateRect(h, &left, FALSE);
  InvalidateRect(h, &right, FALSE);
  EXPECT_EQ(GetUpdateRgn(h, upd, FALSE), SIMPLEREGION);
  RECT box;
  GetRgnBox(upd, &box);
  EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT{10, 10, 50, 40}));
  ValidateRect(h, nullptr);

  // An ellipse stays an ellipse, and painting stays inside it.
  HRGN oval = CreateEllipticRgn(10, 20, 90, 80);
  InvalidateRgn(h, oval, FALSE);
  EXPECT_EQ(GetUpdateRgn(h, upd, FALSE), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(upd, oval));
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(h, &ps);
  EXPECT_TRUE(EqualRect(&ps.rcPaint, &(const RECT&)RECT{10, 20, 90, 80}));
  PatBlt(hdc, 0, 0, 100, 100, WHITENESS);
  EndPaint(h, &ps);
  hdc = GetDC(h);
  PatBlt(hdc, 0, 0, 100, 100, BLACKNESS);
  ReleaseDC(h, hdc);
  InvalidateRgn(h, oval, FALSE);
  hdc = BeginPaint(h, &ps);
  PatBlt(hdc, 0, 0, 100, 100, WHITENESS);
  EndPaint(h, &ps);
  hdc = GetDC(h);
  EXPECT_EQ(GetPixel(hdc, 50, 50), RGB(255, 255, 255));  // the middle
  EXPECT_EQ(GetPixel(hdc, 12, 22), RGB(0, 0, 0));        // a corner of the box, outside the ellipse
  EXPECT_EQ(GetPixel(hdc, 95, 50), RGB(0, 0, 0));        // outside the box

  // Validating a part leaves the rest.
  InvalidateRgn(h, oval, FALSE);
  RECT top{0, 0, 100, 50};
  ValidateRect(h, &top);
  HRGN rest = CreateRectRgn(0, 50, 100, 100);
  CombineRgn(rest, rest, oval, RGN_AND);
  GetUpdateRgn(h, upd, FALSE);
  EXPECT_TRUE(EqualRgn(upd, rest));
  ValidateRgn(h, rest);
  EXPECT_EQ(GetUpdateRgn(h, upd, FALSE), NULLREGION);

  // ScrollDC gives the strip it uncovered.
  RECT strip;
  EXPECT_TRUE(ScrollDC(hdc, 0, 10, nullptr, nullptr, upd, &strip));
  EXPECT_TRUE(EqualRect(&strip, &(const RECT&)RECT{0, 0, 100, 10}));
  GetRgnBox(upd, &box);
  EXPECT_TRUE(EqualRect(&box, &strip));
  ReleaseDC(h, hdc);

  for (HRGN r : {upd, oval, rest}) DeleteObject(r);
  DestroyWindow(h);
}

}  // namespace

namespace {

// A window that paints in strips: each WM_PAINT paints what it is given and
// asks for one strip more, from inside BeginPaint/EndPaint or after it,
// until none is left; or a window that never calls BeginPaint.
struct Strips {
  int left = 0;
  int paints = 0;
  bool inside = false;
  bool begins = true;
} strips;

LRESULT StripProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
  ++strips.paints;
  if (!strips.begins) return 0;
  RECT next{0, 10 * strips.left, 100, 10 * strips.left + 10};
  auto askNext = [&] {
    if (strips.left == 0) return;
    --strips.left;
    InvalidateRect(h, &next, FALSE);
  };
  PAINTSTRUCT ps;
  BeginPaint(h, &ps);
  if (strips.inside) askNext();
  EndPaint(h, &ps);
  if (!strips.inside) askNext();
  return 0;
}

HWND StripWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = StripProc;
    wc.lpszClassName = "StripPaint";
    registered = RegisterClass(&wc);
  }
  return CreateWindow("StripPaint", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU(),
                      HINSTANCE(), nullptr);
}

// What a paint handler invalidates again stays invalid for the next
// WM_PAINT, whether UpdateWindow or the queue sent the one it answers; a
// handler that never calls BeginPaint is asked once and then left alone.
TEST(Paint, AnAreaInvalidatedDuringItsPaintWaitsForTheNext) {
  struct Case {
    const char* name;
    bool inside, begins, byUpdateWindow;
    bool stillInvalid;
    int allPaints;  // once the queue is empty
  };
  const Case cases[] = {
      {"inside BeginPaint, from UpdateWindow", true, true, true, true, 4},
      {"after EndPaint, from UpdateWindow", false, true, true, true, 4},
      {"inside BeginPaint, from the queue", true, true, false, true, 4},
      {"after EndPaint, from the queue", false, true, false, true, 4},
      {"no BeginPaint, from UpdateWindow", false, false, true, false, 1},
      {"no BeginPaint, from the queue", false, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = StripWindow();
    Pump();
    strips = Strips{3, 0, c.inside, c.begins};
    InvalidateRect(h, nullptr, FALSE);
    if (c.byUpdateWindow) {
      UpdateWindow(h);
    } else {
      MSG m;
      ASSERT_TRUE(PeekMessage(&m, h, WM_PAINT, WM_PAINT, PM_REMOVE));
      DispatchMessage(&m);
    }
    EXPECT_EQ(strips.paints, 1);
    EXPECT_EQ(GetUpdateRect(h, nullptr, FALSE) != 0, c.stillInvalid);
    Pump();
    EXPECT_EQ(strips.paints, c.allPaints);
    EXPECT_EQ(strips.left, c.begins ? 0 : 3);
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
    DestroyWindow(h);
  }
}

}  // namespace
