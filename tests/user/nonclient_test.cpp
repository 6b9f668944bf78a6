// The non-client area: hit testing, and the system commands worked with the
// mouse (caption, borders, boxes, icon) and the keyboard.
#include <gtest/gtest.h>

#include "platform/testdriver.h"
#include "recorder.h"
#include "sample.h"

using namespace usertest;
using platform::TestDriver;

namespace {

TEST(HitTest, EveryPartOfTheFrame) {
  RegisterRecordingClass();
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "&Item");
  HWND h = CreateWindow("Rec", "Hits", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                        100, 100, 300, 200, HWND(), bar, HINSTANCE(), nullptr);
  SetScrollRange(h, SB_VERT, 0, 10, FALSE);
  SetScrollRange(h, SB_HORZ, 0, 10, FALSE);
  RECT w, c;
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  POINT co{0, 0};
  ClientToScreen(h, &co);
  int f = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION),
      sz = GetSystemMetrics(SM_CXSIZE);
  struct Case {
    int x, y, hit;
  } cases[] = {
      {w.left + 150, w.top + f + 5, HTCAPTION},
      {w.left + f + 3, w.top + f + 5, HTSYSMENU},
      {w.right - f - 3, w.top + f + 5, HTMAXBUTTON},
      {w.right - f - sz - 3, w.top + f + 5, HTMINBUTTON},
      {w.left + 150, w.top + 1, HTTOP},
      {w.left + 1, w.top + 1, HTTOPLEFT},
      {w.left + 1, w.top + f + sz - 1, HTTOPLEFT},  // the corner reaches along the side
      {w.left + 1, w.top + 100, HTLEFT},
      {w.right - 1, w.top + 100, HTRIGHT},
      {w.right - 2, w.bottom - 2, HTBOTTOMRIGHT},
      {w.left + 150, w.bottom - 1, HTBOTTOM},
      {w.left + f + 10, w.top + f - 1 + cap + 5, HTMENU},
      {co.x + 10, co.y + 10, HTCLIENT},
      {co.x + c.right + 5, co.y + 30, HTVSCROLL},
      {co.x + 30, co.y + c.bottom + 5, HTHSCROLL},
      {co.x + c.right + 5, co.y + c.bottom + 5, HTSIZE},
      {w.right + 5, w.top + 5, HTNOWHERE},
  };
  for (const Case& k : cases)
    EXPECT_EQ(short(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(k.x, k.y))), k.hit)
        << "at " << k.x - w.left << "," << k.y - w.top;
  // A window without a thick frame has a border, no sizing edges.
  HWND p = CreateWindow("Rec", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 50, 50, HWND(),
                        HMENU(), HINSTANCE(), nullptr);
  EXPECT_EQ(SendMessage(p, WM_NCHITTEST, 0, MAKELPARAM(10, 30)), HTBORDER);
  EXPECT_EQ(SendMessage(p, WM_NCHITTEST, 0, MAKELPARAM(30, 30)), HTCLIENT);
  ShowWindow(h, SW_MINIMIZE);
  RECT ic;
  GetWindowRect(h, &ic);
  EXPECT_EQ(ic.right - ic.left, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(ic.left + 5, ic.top + 5)), HTCAPTION);
  DestroyWindow(p);
  DestroyWindow(h);
}

class SystemCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::Seen() = sample::Record{};
    d = std::make_unique<TestDriver>(sample::WinMain);
    main = sample::Seen().main;
  }
  RECT Rect() { return d->WindowRect(main); }
  std::unique_ptr<TestDriver> d;
  HWND main;
};

// An icon's title is kept on the screen: a title wider than the room left
// of the first icon starts at the screen's edge instead of being cut.
TEST_F(SystemCommands, AnIconTitleStaysOnTheScreen) {
  const char* text = "A title much wider than its icon";
  int width = 0;
  COLORREF desk = 0;
  d->WithBaton([&] {
    SetWindowText(main, text);
    ShowWindow(main, SW_MINIMIZE);
    HDC hdc = GetDC(HWND());
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    width = LOWORD(GetTextExtent(hdc, text, lstrlen(text))) / 2 * 2 + 5;
    SelectObject(hdc, old);
    ReleaseDC(HWND(), hdc);
    desk = GetSysColor(COLOR_BACKGROUND);
  });
  d->RunUntilIdle();
  RECT icon = Rect();
  ASSERT_LT(icon.left + (icon.right - icon.left) / 2, width / 2);  // it would reach past the edge
  int y = icon.bottom + 3;
  int shown = 0;
  while (shown < 1000 && d->ScreenPixel(shown, y) != desk) shown++;
  EXPECT_EQ(shown, width) << "the title is cut at the screen's edge";
}

TEST_F(SystemCommands, DragCaptionAndBorder) {
  RECT r = Rect();
  d->Drag(r.left + 200, r.top + 10, r.left + 260, r.top + 50);
  RECT m = Rect();
  EXPECT_EQ(m.left, r.left + 60);
  EXPECT_EQ(m.top, r.top + 40);
  EXPECT_EQ(m.right - m.left, r.right - r.left);
  // The bottom-right corner sizes both ways; the window hears WM_SIZE.
  d->Drag(m.right - 2, m.bottom - 2, m.right + 38, m.bottom + 18);
  RECT s = Rect();
  EXPECT_EQ(s.right - s.left, (m.right - m.left) + 40);
  EXPECT_EQ(s.bottom - s.top, (m.bottom - m.top) + 20);
  EXPECT_EQ(s.left, m.left);
  // Sizing stops at the smallest size.
  d->Drag(s.right - 1, s.top + 100, s.left - 200, s.top + 100);
  RECT t = Rect();
  EXPECT_EQ(t.right - t.left, GetSystemMetrics(SM_CXMINTRACK));
  // Escape while dragging leaves the window where it was.
  d->MoveTo(t.left + 150, t.top + 10);
  d->Press();
  d->MoveTo(t.left + 300, t.top + 200);
  d->Key(VK_ESCAPE);
  d->Release();
  RECT u = Rect();
  EXPECT_EQ(u.left, t.left);
}

TEST_F(SystemCommands, BoxesAndIcon) {
  RECT r = Rect();
  int f = GetSystemMetrics(SM_CXFRAME), sz = GetSystemMetrics(SM_CXSIZE);
  d->Click(r.right - f - sz / 2, r.top + f + 5);  // maximise
  d->WithBaton([&] { EXPECT_TRUE(IsZoomed(main)); });
  RECT z = Rect();
  d->Click(z.right - f - sz / 2, z.top + f + 5);  // restore
  d->WithBaton([&] { EXPECT_FALSE(IsZoomed(main)); });
  EXPECT_EQ(Rect().left, r.left);
  // Pressing a box and leaving it before the release does nothing.
  d->MoveTo(r.right - f - sz - sz / 2, r.top + f + 5);
  d->Press();
  d->MoveTo(r.left + 100, r.top + 100);
  d->Release();
  d->WithBaton([&] { EXPECT_FALSE(IsIconic(main)); });
  d->Click(r.right - f - sz - sz / 2, r.top + f + 5);  // minimise
  d->WithBaton([&] { EXPECT_TRUE(IsIconic(main)); });
  RECT icon = Rect();
  EXPECT_GT(icon.top, GetSystemMetrics(SM_CYSCREEN) - 100);  // icons line the bottom of the screen
  d->DoubleClick(icon.left + 10, icon.top + 10);
  d->WithBaton([&] { EXPECT_FALSE(IsIconic(main)); });
  EXPECT_EQ(Rect().left, r.left);
  // A double click on the caption maximises.
  d->DoubleClick(r.left + 200, r.top + 10);
  d->WithBaton([&] { EXPECT_TRUE(IsZoomed(main)); });
}

TEST_F(SystemCommands, SystemMenuFromTheKeyboard) {
  // Alt+Space opens the system menu; "n" minimises.
  d->Key(VK_SPACE, platform::kAlt);
  HWND popup = d->FindWindow("#32768", nullptr);
  ASSERT_TRUE(popup);
  d->Key('N');
  d->WithBaton([&] { EXPECT_TRUE(IsIconic(main)); });
  // Restore from the icon's system menu, then move with the keyboard.
  d->Key(VK_SPACE, platform::kAlt);
  d->Key('R');
  d->WithBaton([&] { EXPECT_FALSE(IsIconic(main)); });
  RECT r = Rect();
  d->Key(VK_SPACE, platform::kAlt);
  d->Key('M');
  d->Key(VK_RIGHT);
  d->Key(VK_RIGHT);
  d->Key(VK_DOWN);
  d->Key(VK_RETURN);
  RECT m = Rect();
  EXPECT_EQ(m.left, r.left + 16);
  EXPECT_EQ(m.top, r.top + 8);
  // A double click on the system-menu box closes the window.
  d->DoubleClick(m.left + GetSystemMetrics(SM_CXFRAME) + 3,
                 m.top + GetSystemMetrics(SM_CYFRAME) + 5);
  EXPECT_EQ(d->WaitForExit(), 7);
}

}  // namespace
