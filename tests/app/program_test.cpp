// The whole program, WINMAIN and its message loop, run headless by the
// test driver and worked through the menus and keys as a user would.
#include <filesystem>
#include <memory>

#include "klvlib_debug.h"
#include "platform/testdriver.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

class ProgramTest : public ShellTest {
 protected:
  void TearDown() override {
    if (driver_) driver_->End();
    driver_.reset();
    ShellTest::TearDown();
  }
  platform::TestDriver& Run(int width = 1024, int height = 768, const std::string& cmdLine = "",
                            int nCmdShow = SW_SHOWNORMAL) {
    WriteIni();
    platform::TestDriver::Options options;
    options.width = width;
    options.height = height;
    options.commandLine = cmdLine;
    options.nCmdShow = nCmdShow;
    options.modulePath = "limnar";
    driver_ = std::make_unique<platform::TestDriver>(WINMAIN, options);
    parent_ = driver_->FindWindow("VTlnParent", nullptr);
    return *driver_;
  }
  // Pixels of a window's rectangle on its own surface that are not white.
  int DrawnPixels(HWND hwnd) {
    RECT r = driver_->WindowRect(hwnd);
    int drawn = 0;
    for (int y = 0; y < r.bottom - r.top; y++)
      for (int x = 0; x < r.right - r.left; x++)
        if (driver_->ClientPixel(hwnd, x, y) != RGB(255, 255, 255)) drawn++;
    return drawn;
  }
  std::unique_ptr<platform::TestDriver> driver_;
  HWND parent_;
};

TEST_F(ProgramTest, TheStartedProgram) {
  auto& d = Run();
  ASSERT_NE(parent_, HWND());
  EXPECT_EQ(d.Title(parent_), "Limnar - Untitled");
  EXPECT_EQ(d.ActiveWindow(), parent_);
  d.WithBaton([] {
    EXPECT_EQ(theTool, 7);
    EXPECT_EQ(theSize, 2);
    EXPECT_EQ(imageWid, 50);
    EXPECT_EQ(imageHgt, 50);
    EXPECT_EQ(imageBands, 1);
    EXPECT_EQ(bandHgt, 2048);
  });
  // The children drew themselves: the toolbox picture, the size wedge.
  EXPECT_GT(DrawnPixels(limnarWnd[TOOLWND]), 0);
  EXPECT_GT(DrawnPixels(limnarWnd[SIZEWND]), 0);
  EXPECT_GT(DrawnPixels(limnarWnd[COLORWND]), 0);
  EXPECT_EQ(d.ClientPixel(limnarWnd[PAINTWND], 25, 25), RGB(255, 255, 255));
}

TEST_F(ProgramTest, AboutAndExitThroughTheMenus) {
  auto& d = Run(640, 480);
  ASSERT_TRUE(d.ChooseMenu(parent_, "Help/About Limnar..."));
  HWND about = d.ActiveWindow();
  ASSERT_NE(about, parent_);
  EXPECT_EQ(d.Title(about), "Limnar");
  EXPECT_NE(d.FindChild(about, "static", "Limnar"), HWND());
  d.Key(VK_RETURN);
  EXPECT_FALSE(IsWindow(about));
  EXPECT_EQ(d.ActiveWindow(), parent_);

  ASSERT_TRUE(d.ChooseMenu(parent_, "File/Exit"));
  EXPECT_EQ(d.WaitForExit(), 0);
}

TEST_F(ProgramTest, TheEndReleasesThePictureAndTheToolboxPicture) {
  auto& d = Run();
  d.WithBaton([] {
    EXPECT_NE(hImageBitmap, 0);
    EXPECT_NE(hToolbox, HBITMAP());
  });
  ASSERT_TRUE(d.ChooseMenu(parent_, "File/Exit"));
  EXPECT_EQ(d.WaitForExit(), 0);
  d.WithBaton([] {
    // The library left on WM_DESTROY and freed the client's blocks.
    EXPECT_EQ(klvlib::debug::EntriesInUse(), 0);
    EXPECT_EQ(imageDC, HDC());
    EXPECT_EQ(hToolbox, HBITMAP());
    EXPECT_EQ(virtualClient, -1);
  });
  // The library's swap files went with its last client.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_NE(entry.path().filename().string().substr(0, 4), "~vme") << entry.path();
}

// An accelerator reaches the menu commands through the message loop.
TEST_F(ProgramTest, ShowScreenByItsKey) {
  auto& d = Run(640, 480);
  d.Key('C', platform::kCtrl);
  HWND full = d.FindWindow("lnFull", nullptr);
  ASSERT_NE(full, HWND());
  EXPECT_EQ(d.WindowRect(full), (RECT{0, 0, 640, 480}));
  EXPECT_EQ(d.ScreenPixel(0, 0), RGB(255, 255, 255));
  d.Key('X');
  EXPECT_FALSE(IsWindow(full));
  EXPECT_EQ(d.Focus(), limnarWnd[PAINTWND]);
}

TEST_F(ProgramTest, TheFullScreenViewPlacesThePicture) {
  auto& d = Run(640, 480);
  d.WithBaton([this] { BlackPicture(); });
  d.Key('C', platform::kCtrl);
  for (POINT p : {POINT{295, 215}, POINT{344, 264}})
    EXPECT_EQ(d.ScreenPixel(p.x, p.y), RGB(0, 0, 0));
  for (POINT p : {POINT{294, 215}, POINT{295, 214}, POINT{345, 264}, POINT{344, 265}})
    EXPECT_EQ(d.ScreenPixel(p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
  d.Key(VK_ESCAPE);
}

TEST_F(ProgramTest, TheCommandLineOpensFromItsDirectory) {
  auto& d = Run(1024, 768, "C:\\PICS\\CAT");
  // There is no such picture: the name is dropped as after a failed load,
  // and its directory is where the file dialogs start.
  EXPECT_EQ(d.Title(parent_), "Limnar - Untitled");
  d.WithBaton([] { EXPECT_STREQ(filePath, "C:\\PICS"); });
}

TEST_F(ProgramTest, TabAndInsertChooseATool) {
  auto& d = Run();
  d.MoveTo(limnarWnd[PAINTWND], 10, 10);
  d.Key(VK_TAB);  // into the toolbox, on the brush
  d.Key(VK_LEFT);
  d.Key(VK_INSERT);
  d.WithBaton([] { EXPECT_EQ(theTool, 6); });
}

// Open, answered No to the save question and then cancelled in the file
// dialog, keeps the picture as it was: still changed, so that Exit asks.
TEST_F(ProgramTest, ACancelledOpenKeepsThePictureChanged) {
  auto& d = Run();
  d.Drag(limnarWnd[PAINTWND], 5, 5, 30, 30);
  d.WithBaton([] { ASSERT_EQ(imageFlag, 1); });
  ASSERT_TRUE(d.ChooseMenu(parent_, "File/Open..."));
  HWND box = d.ActiveWindow();
  ASSERT_NE(d.FindChild(box, "button", "&No"), HWND());
  d.Key('N');
  HWND files = d.ActiveWindow();
  ASSERT_NE(files, box);
  ASSERT_NE(files, parent_);
  d.Key(VK_ESCAPE);
  ASSERT_EQ(d.ActiveWindow(), parent_);
  d.WithBaton([] { EXPECT_EQ(imageFlag, 1); });
  ASSERT_TRUE(d.ChooseMenu(parent_, "File/Exit"));
  EXPECT_NE(d.ActiveWindow(), parent_) << "Exit did not ask to save";
  d.Key('N');
  EXPECT_EQ(d.WaitForExit(), 0);
}

// A 600 x 400 picture with a brush stroke under way from (300, 300) to
// (320, 320), the button still down: the paint window.
HWND StrokeUnderWay(platform::TestDriver& d) {
  d.WithBaton([] {
    AllocImg(600, 400, 1, 1, 1);
    ResetPaintWindow();
  });
  d.RunUntilIdle();
  HWND paint = limnarWnd[PAINTWND];
  d.MoveTo(paint, 300, 300);
  d.Press();
  d.MoveTo(paint, 320, 320);
  return paint;
}

// A command given from the keyboard in the middle of a stroke ends the
// stroke where it is: the brush does not run on to the window's corner.
TEST_F(ProgramTest, AcceptDuringAStrokeAddsNoStrayStroke) {
  auto& d = Run();
  HWND paint = StrokeUnderWay(d);
  d.Key('A', platform::kCtrl);  // Accept
  d.MoveTo(paint, 330, 330);
  d.Release();
  d.WithBaton([] {
    EXPECT_EQ(PicturePixel(305, 305), 0);  // the stroke itself
    for (int i = 0; i < 300; i += 10) EXPECT_EQ(PicturePixel(i, i), 1) << "at " << i;
  });
}

// A menu opened from the keyboard in the middle of a stroke ends it: the
// button's release goes to the menu, and the brush must not go on painting
// the moves that follow without a button.
TEST_F(ProgramTest, AMenuOpenedDuringAStrokeEndsIt) {
  auto& d = Run();
  HWND paint = StrokeUnderWay(d);
  d.Key('E', platform::kAlt);  // the Edit menu
  d.Release();
  d.Key(VK_ESCAPE);
  d.Key(VK_ESCAPE);
  d.MoveTo(paint, 400, 200);
  d.MoveTo(paint, 500, 100);
  d.WithBaton([] {
    EXPECT_EQ(drawing, 0);
    UpdatImg();
    EXPECT_EQ(PicturePixel(305, 305), 0);  // the stroke up to the menu
    EXPECT_EQ(PicturePixel(400, 200), 1);
    EXPECT_EQ(PicturePixel(450, 150), 1);
  });
}

// A screen of about 200 lines takes the "x" cursors: full-screen client
// height less the menu bar of at most 245 pixels.
class LowScreenTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(LowScreenTest, TheCursorSet) {
  int usable = GetParam();
  int height = usable + GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYFULLSCREEN) +
               GetSystemMetrics(SM_CYMENU);
  auto& d = Run(640, height);
  d.WithBaton([&] {
    ASSERT_EQ(GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU), usable);
    bool low = usable <= 245;
    EXPECT_STREQ(cuArray[9], low ? "xline" : "line");
    EXPECT_STREQ(cuArray[20], low ? "xhand" : "hand");
    EXPECT_EQ(cuArray[7], nullptr);
  });
}

INSTANTIATE_TEST_SUITE_P(Heights, LowScreenTest, ::testing::Values(245, 246));

// --- Faults of the dialog layer that these windows show --------------------------------

// The About box's OK button is made, shown and works, but what it draws
// when the box first appears is erased again (it paints itself well when
// invalidated alone); the lower part of the icon goes the same way.
TEST_F(ProgramTest, TheAboutBoxDrawsItsButton) {
  auto& d = Run(640, 480);
  ASSERT_TRUE(d.ChooseMenu(parent_, "Help/About Limnar..."));
  HWND ok = d.FindControl(d.ActiveWindow(), IDOK);
  ASSERT_NE(ok, HWND());
  ASSERT_TRUE(d.Visible(ok));
  EXPECT_GT(DrawnPixels(ok), 0) << "the OK button is not drawn";
  d.Key(VK_RETURN);
}

// The About box's icon is shown whole: the name's line beside it does not
// paint over its upper half.
TEST_F(ProgramTest, TheAboutBoxShowsItsWholeIcon) {
  auto& d = Run(640, 480);
  ASSERT_TRUE(d.ChooseMenu(parent_, "Help/About Limnar..."));
  HWND about = d.ActiveWindow();
  HWND icon = HWND();
  d.WithBaton([&] {
    for (HWND h = GetWindow(about, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      if ((GetWindowLong(h, GWL_STYLE) & 0x0F) == SS_ICON) icon = h;
  });
  ASSERT_NE(icon, HWND());
  RECT r = d.WindowRect(icon);
  int upper = 0, lower = 0;
  for (int y = r.top; y < r.bottom; y++)
    for (int x = r.left; x < r.right; x++)
      if (d.ScreenPixel(x, y) != RGB(255, 255, 255)) (y < (r.top + r.bottom) / 2 ? upper : lower)++;
  EXPECT_GT(lower, 0);
  EXPECT_GT(upper, 0) << "the upper half of the icon is not shown";
  d.Key(VK_RETURN);
}

// A message box is not tall enough for its buttons.
TEST_F(ProgramTest, AMessageBoxHoldsItsButtons) {
  auto& d = Run(640, 480);
  d.WithBaton([] { imageFlag = 1; });
  PostMessage(parent_, WM_CLOSE, 0, 0);
  d.RunUntilIdle();
  HWND box = d.ActiveWindow();
  ASSERT_NE(box, parent_);
  HWND cancel = d.FindChild(box, "button", "Cancel");
  ASSERT_NE(cancel, HWND());
  RECT client = d.ClientRectOnScreen(box), button = d.WindowRect(cancel);
  EXPECT_LE(button.bottom, client.bottom) << "the buttons reach below the box";
  d.Key(VK_ESCAPE);
}

// A picture taller than 32767 rows (a TIFF file may hold up to 65535):
// dropping the vertical thumb low in the bar shows rows beyond 32767, and at
// the bottom of the bar the picture's last rows, not its top.
TEST_F(ProgramTest, TheThumbReachesEveryRowOfATallPicture) {
  auto& d = Run();
  d.WithBaton([] {
    ASSERT_TRUE(AllocImg(1000, 40000, 1, 1, 1));
    ResetPaintWindow();
  });
  d.RunUntilIdle();
  HWND paint = limnarWnd[PAINTWND];
  int max = 0, arrow = 0, thumb = 0;
  d.WithBaton([&] {
    max = imageHgt - paintHgt;
    arrow = GetSystemMetrics(SM_CYVSCROLL);
    thumb = GetSystemMetrics(SM_CYVTHUMB);
  });
  ASSERT_GT(max, 32767);
  RECT r = d.ClientRectOnScreen(paint);
  int x = r.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
  int shaftTop = r.top + arrow, shaftBottom = r.bottom - arrow;
  int y = shaftTop + thumb / 2;  // on the thumb, at the top

  d.Drag(x, y, x, shaftBottom + 5);
  d.WithBaton([&] {
    EXPECT_EQ(imageView.top, max);
    EXPECT_EQ(GetScrollPos(paint, SB_VERT), max);
  });
  int low = shaftTop + (shaftBottom - thumb - shaftTop) * 7 / 8 + thumb / 2;
  d.Drag(x, shaftBottom - thumb / 2, x, low);
  d.WithBaton([&] {
    EXPECT_GT(imageView.top, 32767);
    EXPECT_LT(imageView.top, max);
    EXPECT_EQ(GetScrollPos(paint, SB_VERT), imageView.top);
  });
}

// Laying the windows out again (the Display commands, a new size of the
// window, an icon restored) takes the paint window's scroll bars away for a
// moment, and the view must not keep what that wider and taller moment
// made of it: seen from its right and bottom edges, it still shows the
// picture's last column and row, with the thumbs at their ends.
TEST_F(ProgramTest, ANewLayoutKeepsTheViewAtThePicturesEdges) {
  auto& d = Run();
  d.WithBaton([] {
    ASSERT_TRUE(AllocImg(2000, 1500, 1, 1, 1));
    ResetPaintWindow();
  });
  d.RunUntilIdle();
  HWND paint = limnarWnd[PAINTWND];
  d.MoveTo(paint, 10, 10);
  d.Key(VK_END);
  d.Key(VK_END, platform::kShift);
  auto atTheEdges = [&](const char* after) {
    d.WithBaton([&] {
      EXPECT_EQ(imageView.right, imageWid) << after;
      EXPECT_EQ(imageView.bottom, imageHgt) << after;
      EXPECT_EQ(GetScrollPos(paint, SB_HORZ), imageWid - paintWid) << after;
      EXPECT_EQ(GetScrollPos(paint, SB_VERT), imageHgt - paintHgt) << after;
    });
  };
  atTheEdges("End, Shift+End");

  SendMessage(parent_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  d.RunUntilIdle();
  SendMessage(parent_, WM_SYSCOMMAND, SC_RESTORE, 0);
  d.RunUntilIdle();
  atTheEdges("minimised and restored");

  RECT r = d.WindowRect(parent_);
  d.WithBaton([&] {
    MoveWindow(parent_, r.left, r.top, r.right - r.left + 8, r.bottom - r.top + 8, TRUE);
  });
  d.RunUntilIdle();
  atTheEdges("a larger window");

  // The palette hidden: a taller paint window, the same width.
  ASSERT_TRUE(d.ChooseMenu(parent_, "Display/Palette"));
  atTheEdges("the palette hidden");
}

}  // namespace
}  // namespace shelltest
