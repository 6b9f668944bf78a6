// Window scroll bars, cursors and the pointer, the caret, system colours,
// and DrawText.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/testdriver.h"
#include "recorder.h"
#include "sample.h"

using namespace usertest;
using platform::TestDriver;

namespace {

TEST(ScrollBars, AnEmptyRangeHidesTheBar) {
  RegisterRecordingClass();
  HWND h = CreateWindow("Rec", "", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0,
                        0, 200, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
  SetScrollRange(h, SB_VERT, 0, 50, FALSE);
  SetScrollRange(h, SB_HORZ, 0, 50, FALSE);
  RECT c;
  GetClientRect(h, &c);
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  // A bar shares its outer line with the border.
  EXPECT_EQ(c.right, 200 - 2 - (cx - 1));
  EXPECT_EQ(c.bottom, 100 - 2 - (cy - 1));
  Rec().Clear();
  SetScrollRange(h, SB_VERT, 0, 0, TRUE);
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, 198);
  EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_VSCROLL);
  ASSERT_TRUE(Rec().Last(h, WM_SIZE));
  EXPECT_EQ(LOWORD(Rec().Last(h, WM_SIZE)->lParam), 198);
  // Cleared with SetWindowLong first, as the bar's owner may do: the empty
  // range still gives the room back.
  SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~WS_HSCROLL);
  SetScrollRange(h, SB_HORZ, 0, 0, TRUE);
  GetClientRect(h, &c);
  EXPECT_EQ(c.bottom, 98);
  SetScrollRange(h, SB_VERT, 10, 20, TRUE);
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_VSCROLL);
  // Positions stay in the range; the old one comes back.
  EXPECT_EQ(SetScrollPos(h, SB_VERT, 99, TRUE), 10);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 20);
  int mn, mx;
  GetScrollRange(h, SB_VERT, &mn, &mx);
  EXPECT_EQ(mn, 10);
  EXPECT_EQ(mx, 20);
  DestroyWindow(h);
}

class SampleScroll : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::Seen() = sample::Record{};
    d = std::make_unique<TestDriver>(sample::WinMain);
    main = sample::Seen().main;
    RECT w = d->WindowRect(main), c = d->ClientRectOnScreen(main);
    // The vertical bar, in screen coordinates.
    barX = c.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    top = c.top;
    bottom = c.bottom;
    (void)w;
  }
  std::vector<std::pair<int, int>> Scrolls() {
    std::vector<std::pair<int, int>> s;
    d->WithBaton([&] {
      s = sample::Seen().scrolls;
      sample::Seen().scrolls.clear();
    });
    return s;
  }
  std::unique_ptr<TestDriver> d;
  HWND main;
  int barX, top, bottom;
};

TEST_F(SampleScroll, ArrowsRepeatWhileHeldAndTheThumbTracks) {
  int arrow = GetSystemMetrics(SM_CYVSCROLL);
  d->Click(barX, bottom - arrow / 2);  // the down arrow
  EXPECT_EQ(Scrolls(), (std::vector<std::pair<int, int>>{{WM_VSCROLL, SB_LINEDOWN},
                                                         {WM_VSCROLL, SB_ENDSCROLL}}));
  // Held: again after a delay, then at a steady rate.
  d->AdvanceTime(GetDoubleClickTime() + 1);
  d->MoveTo(barX, bottom - arrow / 2);
  d->Press();
  EXPECT_EQ(Scrolls().size(), 1u);  // the press
  d->AdvanceTime(399);
  EXPECT_EQ(Scrolls().size(), 0u);
  d->AdvanceTime(1);
  EXPECT_EQ(Scrolls().size(), 1u);  // at 400 ms
  d->AdvanceTime(300);
  EXPECT_EQ(Scrolls().size(), 3u);  // every 100 ms after
  d->Release();
  auto s = Scrolls();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s.back().second, SB_ENDSCROLL);
  d->WithBaton([&] { EXPECT_EQ(GetScrollPos(main, SB_VERT), 1 + 1 + 4); });
  // Below the thumb: a page.
  d->Click(barX, bottom - arrow - 5);
  EXPECT_EQ(Scrolls().front().second, SB_PAGEDOWN);
  // The thumb, dragged to the end: tracking, then the position where it was let go.
  int pos;
  d->WithBaton([&] { pos = GetScrollPos(main, SB_VERT); });
  RECT c = d->ClientRectOnScreen(main);
  int shaft = (c.bottom - c.top) + 2 - 2 * arrow;  // between the arrows
  int thumbTop = top - 1 + arrow - 1 + 1 + (pos * (shaft - 2 - arrow)) / 100;
  d->Drag(barX, thumbTop + arrow / 2, barX, bottom + 40);
  s = Scrolls();
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s[0].second, SB_THUMBTRACK);
  EXPECT_EQ(s[s.size() - 2].second, SB_THUMBPOSITION);
  EXPECT_EQ(s.back().second, SB_ENDSCROLL);
  d->WithBaton([&] { EXPECT_EQ(GetScrollPos(main, SB_VERT), 100); });
}

// The program is told to end while a scroll arrow is held: the scrolling
// stops and the program's loop gets its WM_QUIT. (The fault was a held
// arrow that took the quit for the repeat's clock and asked again at once,
// forever, without letting go of the system: this test then hangs.)
TEST(ScrollBars, AQuitWhileAnArrowIsHeldEndsTheScrolling) {
  sample::Seen() = sample::Record{};
  TestDriver::Options o;
  o.idleLimitMs = 3000;
  TestDriver d(sample::WinMain, o);
  HWND main = sample::Seen().main;
  RECT c = d.ClientRectOnScreen(main);
  int arrow = GetSystemMetrics(SM_CYVSCROLL);
  d.MoveTo(c.right + GetSystemMetrics(SM_CXVSCROLL) / 2, c.bottom - arrow / 2);
  d.Press();
  // The close goes through the arrow's loop; the window ends with code 7.
  d.WithBaton([&] { PostMessage(main, WM_CLOSE, 0, 0); });
  d.AdvanceTime(200);
  EXPECT_FALSE(d.Stuck());
  EXPECT_EQ(d.WaitForExit(), 7);
}

TEST_F(SampleScroll, PointerAndCursors) {
  HCURSOR arrow, custom;
  d->WithBaton([&] {
    arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
    EXPECT_EQ(LoadCursor(HINSTANCE(), IDC_ARROW), arrow);
    EXPECT_FALSE(DestroyCursor(arrow));  // a system cursor stays
    EXPECT_FALSE(LoadCursor(d->Instance(), "nothing"));
    EXPECT_FALSE(LoadCursor(d->Instance(), IDC_ARROW));  // the program has no such cursor
    custom = LoadCursor(d->Instance(), "QUARTERS");
    EXPECT_EQ(LoadCursor(d->Instance(), "Quarters"), custom);  // any letter case
  });
  ASSERT_TRUE(custom);
  // Over a black area of the window: black, white, inverted (white) and
  // transparent (black) quarters, placed by the hot spot (2, 3).
  d->MoveTo(main, 60, 45);
  d->WithBaton([&] { SetClassWord(main, GCW_HCURSOR, WORD(custom)); });
  d->MoveTo(main, 61, 45);
  POINT p = d->CursorPos();
  auto px = [&](int dx, int dy) { return d->ScreenPixel(p.x - 2 + dx, p.y - 3 + dy, true); };
  EXPECT_EQ(px(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(px(6, 1), RGB(255, 255, 255));
  EXPECT_EQ(px(1, 6), RGB(255, 255, 255));  // black inverted
  EXPECT_EQ(px(6, 6), RGB(0, 0, 0));        // black shows through
  // Built from masks: AND 1 with XOR 1 inverts.
  BYTE andBits[2 * 2] = {0xFF, 0xFF, 0x00, 0x00}, xorBits[2 * 2] = {0xFF, 0xFF, 0x00, 0x00};
  d->WithBaton([&] {
    HCURSOR built = CreateCursor(d->Instance(), 0, 0, 16, 2, andBits, xorBits);
    SetClassWord(main, GCW_HCURSOR, WORD(HCURSOR()));
    SetCursor(built);
  });
  EXPECT_EQ(d->ScreenPixel(p.x, p.y, true), RGB(255, 255, 255));  // row 0 inverts the black
  EXPECT_EQ(d->ScreenPixel(p.x, p.y + 1, true), RGB(0, 0, 0));    // row 1 is black
  // Hidden: the screen as it is.
  d->WithBaton([] { EXPECT_EQ(ShowCursor(FALSE), -1); });
  EXPECT_EQ(d->ScreenPixel(p.x, p.y, true), RGB(0, 0, 0));
  d->WithBaton([] { EXPECT_EQ(ShowCursor(TRUE), 0); });
}

TEST_F(SampleScroll, CaretBlinksOnTheClock) {
  d->WithBaton([&] {
    CreateCaret(main, HBITMAP(), 2, 10);
    SetCaretPos(30, 30);  // inside the black box
    ShowCaret(main);
  });
  RECT c = d->ClientRectOnScreen(main);
  EXPECT_EQ(d->ScreenPixel(c.left + 30, c.top + 30), RGB(255, 255, 255));  // shown: inverted
  EXPECT_EQ(d->ScreenPixel(c.left + 32, c.top + 30), RGB(0, 0, 0));
  d->AdvanceTime(GetCaretBlinkTime());
  EXPECT_EQ(d->ScreenPixel(c.left + 30, c.top + 30), RGB(0, 0, 0));  // blinked off
  d->AdvanceTime(GetCaretBlinkTime());
  EXPECT_EQ(d->ScreenPixel(c.left + 30, c.top + 30), RGB(255, 255, 255));
  d->WithBaton([&] { HideCaret(main); });
  EXPECT_EQ(d->ScreenPixel(c.left + 30, c.top + 30), RGB(0, 0, 0));
  d->WithBaton([&] {
    ShowCaret(main);
    DestroyCaret();
  });
  EXPECT_EQ(d->ScreenPixel(c.left + 30, c.top + 30), RGB(0, 0, 0));
}

// The caret is covered like its window: where a pop-up menu (or any other
// window above) lies over it, the screen shows that window's pixels.
TEST_F(SampleScroll, APopupMenuCoversTheCaret) {
  RECT c = d->ClientRectOnScreen(main);
  d->Key('F', platform::kAlt);
  HWND popup = d->FindWindow("#32768", nullptr);
  ASSERT_TRUE(popup);
  RECT p = d->WindowRect(popup);
  // A caret half under the pop-up's right edge, half beside it.
  int x = p.right - 2 - c.left, y = std::max(p.top, c.top) + 4 - c.top;
  d->WithBaton([&] {
    CreateCaret(main, HBITMAP(), 4, 10);
    SetCaretPos(x, y);
    ShowCaret(main);
  });
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 4; ++dx) {
      int sx = c.left + x + dx, sy = c.top + y + dy;
      SCOPED_TRACE(testing::Message() << "caret pixel " << dx << "," << dy);
      COLORREF under = sx < p.right ? d->ClientPixel(popup, sx - p.left, sy - p.top)
                                    : d->ClientPixel(main, x + dx, y + dy) ^ 0xFFFFFF;
      EXPECT_EQ(d->ScreenPixel(sx, sy), under);
    }
  d->Key(VK_ESCAPE);
  d->Key(VK_ESCAPE);
  // With the menu gone the whole caret shows.
  EXPECT_EQ(d->ScreenPixel(c.left + x, c.top + y), d->ClientPixel(main, x, y) ^ 0xFFFFFF);
  d->WithBaton([] { DestroyCaret(); });
}

// The colours are read once, when first asked for: this test runs in a
// process of its own (as every test under ctest does).
TEST(Colours, FromTheSettingsOrTheClassicScheme) {
  char dir[] = "/tmp/user_colours_XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string ini = std::string(dir) + "/WIN.INI";
  std::ofstream(ini) << "[colors]\nWindow=1 2 3\nHilight=bad value\n";
  setenv("LIMNAR_WININI", ini.c_str(), 1);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));      // unreadable: the default
  EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));  // missing: the default
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(99), 0u);
  unlink(ini.c_str());
  rmdir(dir);
}

TEST(Metrics, TheValuesTheProgramLaysOutWith) {
  EXPECT_EQ(GetSystemMetrics(SM_CXCURSOR), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYCURSOR), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN),
            GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYCAPTION));
  // The "low screen" test of the program is false on the default desktop.
  EXPECT_GT(GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU), 245);
}

TEST(DrawTextTest, BreaksAlignsAndMeasures) {
  HDC hdc = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(400, 200, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(hdc, HGDIOBJ(bm));
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  int wordW = LOWORD(GetTextExtent(hdc, "word", 4));
  RECT r{0, 0, wordW * 3, 100};
  // Word breaks: "word word word word" over two lines of two words each.
  RECT calc = r;
  int h = DrawText(hdc, "word word word word", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 2 * tm.tmHeight);
  EXPECT_EQ(calc.bottom, 2 * tm.tmHeight);
  EXPECT_LE(calc.right, r.right);
  // One line: "&" marks the mnemonic and is not drawn; "&&" is one "&".
  calc = r;
  DrawText(hdc, "&Open", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(calc.right, LOWORD(GetTextExtent(hdc, "Open", 4)));
  calc = r;
  DrawText(hdc, "a&&b", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(calc.right, LOWORD(GetTextExtent(hdc, "a&b", 3)));
  calc = r;
  DrawText(hdc, "&Open", -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(calc.right, LOWORD(GetTextExtent(hdc, "&Open", 5)));
  // Line ends break lines.
  calc = r;
  EXPECT_EQ(DrawText(hdc, "a\r\nb\nc", -1, &calc, DT_CALCRECT), 3 * tm.tmHeight);
  // Drawn right-aligned, the ink ends at the right edge.
  PatBlt(hdc, 0, 0, 400, 200, WHITENESS);
  RECT line{0, 0, 200, tm.tmHeight};
  DrawText(hdc, "I", -1, &line, DT_SINGLELINE | DT_RIGHT);
  int lastInk = -1;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < tm.tmHeight; ++y)
      if (GetPixel(hdc, x, y) == RGB(0, 0, 0)) lastInk = x;
  EXPECT_GT(lastInk, 200 - LOWORD(GetTextExtent(hdc, "I", 1)) - 1);
  EXPECT_LT(lastInk, 200);
  SelectObject(hdc, old);
  DeleteObject(bm);
  DeleteDC(hdc);
}

}  // namespace
