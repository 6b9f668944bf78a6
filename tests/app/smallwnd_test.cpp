// The full-screen view and the mouse-position box.
#include <functional>

#include "shell_fixture.h"

namespace shelltest {
namespace {

class SmallWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
  }
  // A picture of w x h, white, with one black column at x.
  void PictureWithColumn(int w, int h, int x) {
    ASSERT_TRUE(AllocImg(w, h, 1, 1, 1));
    ResetPaintWindow();
    Pump();
    HDC screen = GetDC(HWND());
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateBitmap(1, h, 1, 1, NULL);
    HBITMAP old = SelectObject(mem, bm);
    PatBlt(mem, 0, 0, 1, h, BLACKNESS);
    PageOut(x, 0, 1, h, mem, 0, 0);
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    ReleaseDC(HWND(), screen);
  }
  // 1 white, 0 black, on the full-screen view.
  int ScreenPixel(int x, int y) {
    HDC hdc = GetDC(fullWnd);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(fullWnd, hdc);
    return c == RGB(255, 255, 255) ? 1 : c == RGB(0, 0, 0) ? 0 : -1;
  }
  RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
  }
  // The place of the mouse-position box in the parent's caption bar.
  POINT BoxPlaceInCaption() {
    RECT box = WindowRect(mouseWnd), parent = WindowRect(limnarWnd[PARENTWND]);
    return POINT{parent.right - 2 * GetSystemMetrics(SM_CXSIZE) - GetSystemMetrics(SM_CXFRAME) -
                     (box.right - box.left) - 8,
                 parent.top + GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYBORDER)};
  }
};

// --- Full-screen view --------------------------------------------------------------

TEST_F(SmallWindowTest, ASmallPictureIsCentredOnWhite) {
  BlackPicture();
  Command(IDM_SHOWSCREEN);
  ASSERT_TRUE(IsWindow(fullWnd));
  EXPECT_TRUE(IsWindowVisible(fullWnd));
  EXPECT_EQ(GetFocus(), fullWnd);
  RECT r = WindowRect(fullWnd);
  EXPECT_EQ(r, (RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
  // 1024 x 768: the 50 x 50 picture from (487, 359).
  EXPECT_EQ(ScreenPixel(487, 359), 0);
  EXPECT_EQ(ScreenPixel(536, 408), 0);
  EXPECT_EQ(ScreenPixel(486, 359), 1);
  EXPECT_EQ(ScreenPixel(487, 358), 1);
  EXPECT_EQ(ScreenPixel(537, 408), 1);
  EXPECT_EQ(ScreenPixel(536, 409), 1);
  EXPECT_EQ(ScreenPixel(0, 0), 1);
}

// Where the screen starts on a picture at least as wide as the screen,
// shown by a black column of the picture.
TEST_F(SmallWindowTest, AWidePictureIsShownFromWhereTheViewSays) {
  struct Case {
    int width;                // picture width
    int viewLeft, viewRight;  // the view
    int column, screenX;      // a picture column and where it shows
  } cases[] = {
      {1024, 0, 700, 0, 0},        // exactly as wide: from column 0
      {1500, 600, 1260, 246, 10},  // a narrower view ends at the screen's right edge
      {1500, 0, 660, 246, 246},    // ... unless that would start left of column 0
      {1500, 300, 1400, 310, 10},  // a view as wide as the screen starts it
  };
  int sy = GetSystemMetrics(SM_CYSCREEN);
  for (const Case& c : cases) {
    PictureWithColumn(c.width, 100, c.column);
    imageView.left = c.viewLeft;
    imageView.right = c.viewRight;
    Command(IDM_SHOWSCREEN);
    int y = (sy - 100) / 2 + 50;
    EXPECT_EQ(ScreenPixel(c.screenX, y), 0) << c.width << " view " << c.viewLeft;
    EXPECT_EQ(ScreenPixel(c.screenX + 1, y), 1) << c.width << " view " << c.viewLeft;
    SendMessage(fullWnd, WM_KEYDOWN, 'A', 0);
  }
}

TEST_F(SmallWindowTest, KeysAndButtonsCloseTheViewButNotSystemKeysOrTheMiddleButton) {
  struct Case {
    UINT message;
    bool closes;
  };
  for (Case c : {Case{WM_SYSKEYDOWN, false}, Case{WM_MBUTTONDOWN, false}, Case{WM_KEYDOWN, true},
                 Case{WM_CHAR, true}, Case{WM_LBUTTONDOWN, true}, Case{WM_RBUTTONDOWN, true}}) {
    Command(IDM_SHOWSCREEN);
    HWND full = fullWnd;
    SendMessage(full, c.message, c.message == WM_SYSKEYDOWN ? VK_F10 : 0, 0);
    Pump();
    EXPECT_EQ(!IsWindow(full), c.closes) << std::hex << c.message;
    if (c.closes) {
      EXPECT_EQ(GetFocus(), limnarWnd[PAINTWND]);
    } else {
      DestroyWindow(full);
    }
  }
}

// --- Mouse-position box -----------------------------------------------------------------

TEST_F(SmallWindowTest, TheMouseBoxOpensInTheCaptionBar) {
  Command(IDM_MOUSEPOS);
  ASSERT_TRUE(IsWindow(mouseWnd));
  EXPECT_EQ(mouseFlag, 1);
  EXPECT_TRUE(Checked(IDM_MOUSEPOS));
  EXPECT_TRUE(IsWindowVisible(mouseWnd));
  POINT place = BoxPlaceInCaption();
  RECT box = WindowRect(mouseWnd);
  EXPECT_EQ(box.left, place.x);
  EXPECT_EQ(box.top, place.y);
  EXPECT_EQ(GetActiveWindow(), limnarWnd[PARENTWND]);

  Command(IDM_MOUSEPOS);
  EXPECT_EQ(mouseFlag, 0);
  EXPECT_FALSE(Checked(IDM_MOUSEPOS));
}

TEST_F(SmallWindowTest, TheMouseBoxShowsPictureCoordinates) {
  ASSERT_TRUE(AllocImg(2000, 2000, 1, 1, 1));
  ResetPaintWindow();
  Pump();
  HWND paint = limnarWnd[PAINTWND];
  SendMessage(paint, WM_HSCROLL, SB_THUMBPOSITION, 96);
  SendMessage(paint, WM_VSCROLL, SB_THUMBPOSITION, 40);
  Pump();
  ASSERT_EQ(imageView.left, 96);
  ASSERT_EQ(imageView.top, 40);
  Command(IDM_MOUSEPOS);

  // A pointer at (10, 20) in the paint window is at (106, 60) of the picture.
  SendMessage(paint, WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
  Pump();
  BOOL ok = FALSE;
  EXPECT_EQ((short)GetDlgItemInt(mouseWnd, IDC_MOUSEX, &ok, TRUE), 106);
  EXPECT_TRUE(ok);
  EXPECT_EQ((short)GetDlgItemInt(mouseWnd, IDC_MOUSEY, &ok, TRUE), 60);

  // Shown as signed numbers.
  imageView.left = imageView.top = 0;
  PostMessage(mouseWnd, PM_MOUSEPOS, 0, MAKELPARAM(-5, -3));
  Pump();
  char text[16];
  GetDlgItemText(mouseWnd, IDC_MOUSEX, text, sizeof text);
  EXPECT_STREQ(text, "-5");
  GetDlgItemText(mouseWnd, IDC_MOUSEY, text, sizeof text);
  EXPECT_STREQ(text, "-3");
}

// Rows beyond 32767 (TIFF files hold up to 65535) show as they are, not
// as negative numbers, and every coordinate fits its field whole (up to
// 65535, and down to a pointer dragged a screen's width beyond the top
// left): a right-aligned field too narrow would show only its last digits
// ("9991" for 19991).
TEST_F(SmallWindowTest, TheMouseBoxShowsLargeCoordinatesWhole) {
  ASSERT_TRUE(AllocImg(1000, 40000, 1, 1, 1));
  ResetPaintWindow();
  Pump();
  HWND paint = limnarWnd[PAINTWND];
  SendMessage(paint, WM_VSCROLL, SB_BOTTOM, 0);
  SendMessage(paint, WM_HSCROLL, SB_RIGHT, 0);
  Pump();
  ASSERT_GT(imageView.top, 32767);
  Command(IDM_MOUSEPOS);
  SendMessage(paint, WM_MOUSEMOVE, 0, MAKELPARAM(paintWid - 1, paintHgt - 1));
  Pump();
  char text[16];
  GetDlgItemText(mouseWnd, IDC_MOUSEX, text, sizeof text);
  EXPECT_EQ(std::string(text), std::to_string(imageWid - 1));
  GetDlgItemText(mouseWnd, IDC_MOUSEY, text, sizeof text);
  EXPECT_EQ(std::string(text), std::to_string(imageHgt - 1));

  for (int id : {IDC_MOUSEX, IDC_MOUSEY}) {
    HWND field = GetDlgItem(mouseWnd, id);
    RECT r;
    GetClientRect(field, &r);
    HDC hdc = GetDC(field);
    HFONT font = (HFONT)SendMessage(field, WM_GETFONT, 0, 0);
    HFONT old = font ? (HFONT)SelectObject(hdc, font) : HFONT();
    for (const char* widest : {"65535", "-8192"})
      EXPECT_LE((int)LOWORD(GetTextExtent(hdc, widest, lstrlen(widest))), r.right)
          << id << " " << widest;
    if (old) SelectObject(hdc, old);
    ReleaseDC(field, hdc);
  }
  // The fields keep their order, clear of each other, and the box its place.
  RECT x = WindowRect(GetDlgItem(mouseWnd, IDC_MOUSEX));
  RECT y = WindowRect(GetDlgItem(mouseWnd, IDC_MOUSEY));
  RECT box = WindowRect(mouseWnd);
  EXPECT_LT(x.right, y.left);
  EXPECT_LE(y.right, box.right);
  POINT place = BoxPlaceInCaption();
  EXPECT_EQ(box.left, place.x);
  EXPECT_EQ(box.top, place.y);
}

// "1598, 14988": the comma follows the x coordinate, a blank parts it from
// the y coordinate, whatever their digits.
TEST_F(SmallWindowTest, TheMouseBoxShowsTheCommaAfterTheX) {
  Command(IDM_MOUSEPOS);
  imageView.left = imageView.top = 0;
  HWND comma = HWND();
  for (HWND c = GetWindow(mouseWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetDlgCtrlID(c) != IDC_MOUSEX && GetDlgCtrlID(c) != IDC_MOUSEY) comma = c;
  ASSERT_TRUE(comma);
  struct Case {
    int x, y;
  };
  for (Case c : {Case{1598, 14988}, Case{19452, 14652}, Case{7, 30000}, Case{-8192, 5}}) {
    PostMessage(mouseWnd, PM_MOUSEPOS, 0, MAKELPARAM(c.x, c.y));
    Pump();
    UpdateWindow(mouseWnd);
    // The columns of the box that hold ink.
    RECT client;
    GetClientRect(mouseWnd, &client);
    HDC hdc = GetDC(mouseWnd);
    COLORREF paper = GetPixel(hdc, 0, client.bottom / 2);
    std::vector<bool> ink(client.right, false);
    for (int x = 0; x < client.right; x++)
      for (int y = 0; y < client.bottom; y++)
        if (GetPixel(hdc, x, y) != paper) ink[x] = true;
    ReleaseDC(mouseWnd, hdc);
    RECT r;
    GetWindowRect(comma, &r);
    POINT at = {r.left, r.top};
    ScreenToClient(mouseWnd, &at);
    int first = -1, last = -1;  // the comma's ink
    for (int x = at.x; x < at.x + (r.right - r.left) && x < client.right; x++)
      if (ink[x]) {
        if (first < 0) first = x;
        last = x;
      }
    ASSERT_GE(first, 0) << c.x;
    int before = first - 1, after = last + 1;
    while (before >= 0 && !ink[before]) before--;
    while (after < client.right && !ink[after]) after++;
    ASSERT_GE(before, 0) << "the x ink, " << c.x;
    ASSERT_LT(after, client.right) << "the y ink, " << c.y;
    EXPECT_LT(first - before, after - last) << c.x << ", " << c.y;
    EXPECT_LE(first - before, 3) << c.x << ", " << c.y;
  }
}

// The box shows where the pointer is as soon as it opens, and at once
// after a picture was opened, without waiting for the mouse to move.
TEST_F(SmallWindowTest, TheMouseBoxShowsThePointerAtOnce) {
  ASSERT_TRUE(AllocImg(2000, 2000, 1, 1, 1));
  ResetPaintWindow();
  HWND paint = limnarWnd[PAINTWND];
  SendMessage(paint, WM_HSCROLL, SB_THUMBPOSITION, 96);
  SendMessage(paint, WM_VSCROLL, SB_THUMBPOSITION, 40);
  POINT pt = {30, 50};
  ClientToScreen(paint, &pt);
  SetCursorPos(pt.x, pt.y);
  Pump();
  auto shown = [&] {
    char x[16], y[16];
    GetDlgItemText(mouseWnd, IDC_MOUSEX, x, sizeof x);
    GetDlgItemText(mouseWnd, IDC_MOUSEY, y, sizeof y);
    return std::string(x) + "," + y;
  };
  Command(IDM_MOUSEPOS);
  EXPECT_EQ(shown(), "126,90");

  // A new picture (as Open makes one) is shown from its top left.
  ASSERT_TRUE(AllocImg(1500, 1500, 1, 1, 1));
  ResetPaintWindow();
  EXPECT_EQ(shown(), "30,50");
}

// The box stays at the end of the menu bar when the parent window moves or
// is maximised, and keeps what it shows.
TEST_F(SmallWindowTest, TheMouseBoxStaysOverTheMenuBar) {
  ASSERT_TRUE(AllocImg(100, 100, 1, 1, 1));
  ResetPaintWindow();
  Command(IDM_MOUSEPOS);
  SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);  // off the picture
  imageView.left = imageView.top = 0;
  PostMessage(mouseWnd, PM_MOUSEPOS, 0, MAKELPARAM(5, 7));
  Pump();
  HWND parent = limnarWnd[PARENTWND];
  struct Step {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"moved", [&] { SetWindowPos(parent, HWND(), 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
      {"maximised", [&] { ShowWindow(parent, SW_MAXIMIZE); }},
      {"restored", [&] { ShowWindow(parent, SW_RESTORE); }},
      {"moved back", [&] { SetWindowPos(parent, HWND(), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
  };
  for (const Step& s : steps) {
    s.act();
    Pump();
    ASSERT_TRUE(IsWindow(mouseWnd)) << s.what;
    POINT place = BoxPlaceInCaption();
    RECT box = WindowRect(mouseWnd);
    EXPECT_EQ(box.left, place.x) << s.what;
    EXPECT_EQ(box.top, place.y) << s.what;
    BOOL ok = FALSE;
    EXPECT_EQ((int)GetDlgItemInt(mouseWnd, IDC_MOUSEX, &ok, TRUE), 5) << s.what;
    EXPECT_EQ((int)GetDlgItemInt(mouseWnd, IDC_MOUSEY, &ok, TRUE), 7) << s.what;
  }
  // A first drag onto the paint window still brings it back to its place.
  RECT start = WindowRect(mouseWnd), paint = WindowRect(limnarWnd[PAINTWND]);
  MoveWindow(mouseWnd, paint.left, paint.top, start.right - start.left, start.bottom - start.top,
             TRUE);
  Pump();
  EXPECT_EQ(WindowRect(mouseWnd), start);
}

TEST_F(SmallWindowTest, TheMouseBoxWillNotStayOnThePaintWindow) {
  Command(IDM_MOUSEPOS);
  RECT start = WindowRect(mouseWnd);
  int w = start.right - start.left, h = start.bottom - start.top;

  // A move onto the paint window, overlapping it by one pixel, is undone.
  RECT paint = WindowRect(limnarWnd[PAINTWND]);
  SendMessage(mouseWnd, PM_MOUSEBOXCMD, SC_MOVE, 0);
  MoveWindow(mouseWnd, paint.right - 1, paint.bottom - 1, w, h, TRUE);
  Pump();
  EXPECT_EQ(WindowRect(mouseWnd), start);
  EXPECT_EQ(boxMoving, 0);

  // Onto the toolbox it stays (low on it, clear of the small paint window).
  RECT tools = WindowRect(limnarWnd[TOOLWND]);
  int top = tools.bottom - h;
  ASSERT_GT(top, paint.bottom);
  SendMessage(mouseWnd, PM_MOUSEBOXCMD, SC_MOVE, 0);
  MoveWindow(mouseWnd, tools.left, top, w, h, TRUE);
  Pump();
  EXPECT_EQ(WindowRect(mouseWnd), (RECT{tools.left, top, tools.left + w, top + h}));

  // A move that was not announced is not checked.
  MoveWindow(mouseWnd, paint.left, paint.top, w, h, TRUE);
  Pump();
  EXPECT_EQ(WindowRect(mouseWnd).left, paint.left);
}

TEST_F(SmallWindowTest, MinimisingTheParentClosesTheMouseBox) {
  Command(IDM_MOUSEPOS);
  HWND box = mouseWnd;
  ShowWindow(limnarWnd[PARENTWND], SW_MINIMIZE);
  Pump();
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(mouseFlag, 0);
  EXPECT_FALSE(Checked(IDM_MOUSEPOS));
}

TEST_F(SmallWindowTest, TheSystemMenuClosesTheMouseBox) {
  Command(IDM_MOUSEPOS);
  HWND box = mouseWnd;
  SendMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(mouseFlag, 0);
  EXPECT_FALSE(Checked(IDM_MOUSEPOS));
}

// The paint window puts the box back at its place when it moves.
TEST_F(SmallWindowTest, TheMouseBoxFollowsTheParentsSize) {
  Command(IDM_MOUSEPOS);
  SetClientSize(640, 400);
  ASSERT_EQ(mouseFlag, 1);
  ASSERT_TRUE(IsWindow(mouseWnd));
  POINT place = BoxPlaceInCaption();
  EXPECT_EQ(WindowRect(mouseWnd).left, place.x);
  EXPECT_EQ(WindowRect(mouseWnd).top, place.y);
  EXPECT_TRUE(Checked(IDM_MOUSEPOS));
}

}  // namespace
}  // namespace shelltest
