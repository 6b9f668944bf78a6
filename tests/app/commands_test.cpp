// Menu commands that act on the view and the picture, the clipboard viewer
// chain, and the parent window's activation and system commands.
#include "platform/handles.h"
#include "platform/task.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

class CommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
  }
  // A tool's stroke: black on the view, not yet in the picture.
  void PaintOnTheView() {
    HDC hdc = GetDC(limnarWnd[PAINTWND]);
    PatBlt(hdc, 0, 0, 10, 10, BLACKNESS);
    ReleaseDC(limnarWnd[PAINTWND], hdc);
    UpdFlag(1);
  }
  int ViewPixel(int x, int y) {
    HDC hdc = GetDC(limnarWnd[PAINTWND]);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(limnarWnd[PAINTWND], hdc);
    return c == RGB(255, 255, 255) ? 1 : c == RGB(0, 0, 0) ? 0 : -1;
  }
};

TEST_F(CommandTest, UpdateFlagEnablesAcceptAndUndo) {
  PaintOnTheView();
  EXPECT_EQ(updateFlag, 1);
  EXPECT_FALSE(Grayed(IDM_ACCEPT));
  EXPECT_FALSE(Grayed(IDM_UNDO));
  UpdFlag(0);
  EXPECT_EQ(updateFlag, 0);
  EXPECT_TRUE(Grayed(IDM_ACCEPT));
  EXPECT_TRUE(Grayed(IDM_UNDO));
}

TEST_F(CommandTest, AcceptWritesTheViewIntoThePicture) {
  PaintOnTheView();
  EXPECT_EQ(PicturePixel(5, 5), 1);
  Command(IDM_ACCEPT);
  EXPECT_EQ(PicturePixel(5, 5), 0);
  EXPECT_EQ(PicturePixel(15, 15), 1);
  EXPECT_EQ(updateFlag, 0);
  EXPECT_TRUE(Grayed(IDM_ACCEPT));
}

TEST_F(CommandTest, UndoPaintsTheViewAgainFromThePicture) {
  PaintOnTheView();
  Command(IDM_UNDO);
  EXPECT_EQ(ViewPixel(5, 5), 1);
  EXPECT_EQ(PicturePixel(5, 5), 1);
  EXPECT_EQ(updateFlag, 0);
  EXPECT_TRUE(Grayed(IDM_UNDO));
}

TEST_F(CommandTest, PickClearTwiceIsAsBefore) {
  Command(IDM_PICKCLEAR);
  EXPECT_EQ(clearFlag, 1);
  EXPECT_TRUE(Checked(IDM_PICKCLEAR));
  Command(IDM_PICKCLEAR);
  EXPECT_EQ(clearFlag, 0);
  EXPECT_FALSE(Checked(IDM_PICKCLEAR));
}

// The paint window hands its menu and accelerator commands on with its own
// handle; the menu they change is still the parent's.
TEST_F(CommandTest, ACommandThroughThePaintWindowChangesTheParentsMenu) {
  SendMessage(limnarWnd[PAINTWND], WM_COMMAND, IDM_PICKCLEAR, MAKELPARAM(0, 1));
  EXPECT_EQ(clearFlag, 1);
  EXPECT_TRUE(Checked(IDM_PICKCLEAR));
}

TEST_F(CommandTest, ClearTakesTheBackgroundAndKeepsTheSize) {
  ASSERT_TRUE(AllocImg(300, 17, 1, 1, 1));
  ResetPaintWindow();
  lstrcpy(fileName, "CAT.LMR");
  theBackg = 0;  // black
  Command(IDM_CLEAR);
  EXPECT_EQ(PicturePixel(0, 0), 0);
  EXPECT_EQ(PicturePixel(299, 16), 0);
  EXPECT_EQ(imageWid, 300);
  EXPECT_EQ(imageHgt, 17);
  EXPECT_STREQ(fileName, "");
  char title[64];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  EXPECT_STREQ(title, "Limnar - Untitled");
}

TEST_F(CommandTest, ResetPaintWindowFitsANewPicture) {
  ASSERT_TRUE(AllocImg(120, 80, 1, 1, 1));
  ResetPaintWindow();
  RECT client;
  GetClientRect(limnarWnd[PAINTWND], &client);
  EXPECT_EQ(client.right, 120);
  EXPECT_EQ(client.bottom, 80);
  EXPECT_EQ(paintWid, 120);
  EXPECT_EQ(paintHgt, 80);
  EXPECT_EQ(imageView, (RECT{0, 0, 120, 80}));
}

TEST_F(CommandTest, TerminatewndReleasesThePaintWindowsCapture) {
  HWND paint = limnarWnd[PAINTWND];
  SetCapture(paint);
  CursorStat |= CSR_CAPTURE;
  Terminatewnd();
  EXPECT_NE(GetCapture(), paint);
  EXPECT_EQ(CursorStat & CSR_CAPTURE, 0);
}

// Leaving the program for another writes the view back; coming back
// paints the view from the picture.
TEST_F(CommandTest, DeactivationWritesTheViewBack) {
  PaintOnTheView();
  SendMessage(limnarWnd[PARENTWND], WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(PicturePixel(5, 5), 0);
  EXPECT_EQ(updateFlag, 0);
  SendMessage(limnarWnd[PARENTWND], WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(ViewPixel(5, 5), 0);
}

TEST_F(CommandTest, ASystemCommandWritesTheViewBack) {
  PaintOnTheView();
  SendMessage(limnarWnd[PARENTWND], WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Pump();
  EXPECT_TRUE(IsZoomed(limnarWnd[PARENTWND]));
  EXPECT_EQ(PicturePixel(5, 5), 0);
  EXPECT_EQ(updateFlag, 0);
}

TEST_F(CommandTest, ANewDefaultPrinterIsReadAgain) {
  Setting("windows", "device", "Laser,CUPS,lp0");
  WriteIni();
  SendMessage(limnarWnd[PARENTWND], WM_WININICHANGE, 0, 0);
  EXPECT_STREQ(deviceName, "Laser");
  EXPECT_STREQ(portName, "lp0");
  // A printer that is gone leaves no stale name behind.
  Setting("windows", "device", "");
  WriteIni();
  SendMessage(limnarWnd[PARENTWND], WM_WININICHANGE, 0, 0);
  EXPECT_STREQ(deviceName, "");
  EXPECT_STREQ(driverName, "");
  EXPECT_STREQ(portName, "");
}

// --- The clipboard viewer chain --------------------------------------------------------

struct ViewerLog {
  int draws = 0;
  int changes = 0;
};
ViewerLog viewerLog;

LRESULT ViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWCLIPBOARD) viewerLog.draws++;
  if (message == WM_CHANGECBCHAIN) viewerLog.changes++;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeViewer() {
  WNDCLASS wc{};
  wc.lpfnWndProc = ViewerProc;
  wc.hInstance = hInst;
  wc.lpszClassName = "TestViewer";
  RegisterClass(&wc);
  return CreateWindow("TestViewer", "viewer", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), hInst,
                      NULL);
}

void PutBitmapOnTheClipboard(HWND owner) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, CreateBitmap(8, 8, 1, 1, NULL));
  CloseClipboard();
}

TEST_F(ShellTest, TheViewerChainIsPassedOnAndMended) {
  hInst = platform::CurrentTask()->hInstance;
  HWND viewer = MakeViewer();
  HWND first = SetClipboardViewer(viewer);
  EXPECT_EQ(first, HWND());
  ASSERT_TRUE(Start());
  EXPECT_EQ(nextViewer, viewer);

  viewerLog = ViewerLog{};
  PutBitmapOnTheClipboard(viewer);
  EXPECT_EQ(viewerLog.draws, 1);  // passed on by the program
  // A bitmap on the clipboard enables Paste.
  EXPECT_FALSE(GetMenuState(GetMenu(limnarWnd[PARENTWND]), IDM_PASTE, MF_BYCOMMAND) & MF_GRAYED);

  // The viewer after the program leaves: the program links past it.
  ChangeClipboardChain(viewer, HWND());
  EXPECT_EQ(nextViewer, HWND());
  DestroyWindow(viewer);
  PutBitmapOnTheClipboard(limnarWnd[PARENTWND]);
  EXPECT_EQ(viewerLog.draws, 1);
}

TEST_F(CommandTest, TheProgramsClipboardBitmapIsDeletedWhenTheClipboardIsEmptied) {
  HWND parent = limnarWnd[PARENTWND];
  clipbBM = CreateBitmap(16, 16, 1, 1, NULL);
  ASSERT_TRUE(OpenClipboard(parent));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, CreateBitmap(16, 16, 1, 1, NULL));
  CloseClipboard();
  size_t bitmaps = platform::LiveCount(platform::Kind::Bitmap);
  ASSERT_TRUE(OpenClipboard(HWND()));
  EmptyClipboard();  // by someone else: the owner is told
  CloseClipboard();
  EXPECT_EQ(clipbBM, HBITMAP());
  EXPECT_LT(platform::LiveCount(platform::Kind::Bitmap), bitmaps);
}

}  // namespace
}  // namespace shelltest
