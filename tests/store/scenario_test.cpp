// The program run headless by the test driver and worked as a user works
// it: the picture store under a small memory budget, scrolling with the
// scroll bars and the keyboard, Undo after scrolling, and the toolbox and
// palette clicked with the mouse.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "../help/shipped_help.h"
#include "klvlib_debug.h"
#include "platform/kernel_debug.h"
#include "platform/testdriver.h"
#include "store_fixture.h"
#include "test_root.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using storetest::MonoDC;
using storetest::PatternRow;

class ScenarioTest : public ::testing::Test {
 protected:
  void Start(const std::string& winIniExtra = "") {
    root_ = storetest::MakeTestRoot("limnar", winIniExtra);
    ASSERT_FALSE(root_.empty());
    d_ = std::make_unique<platform::TestDriver>(WINMAIN);
    ASSERT_TRUE(d_->RunUntilIdle());
    d_->WithBaton([&] {
      // The test works the store from its own task, as the scanner program
      // does: it joins the program's client, so that the library hears of
      // the blocks the system takes from it.
      ASSERT_GE(KLVVIRTUALINITSUB((WORD)hInst), 0);
      parent_ = limnarWnd[PARENTWND];
      paint_ = limnarWnd[PAINTWND];
      tools_ = limnarWnd[TOOLWND];
      colors_ = limnarWnd[COLORWND];
    });
    ASSERT_TRUE(parent_);
  }
  void TearDown() override {
    if (d_) d_->End();
    d_.reset();
    storetest::RemoveTestRoot(root_);
  }
  void Baton(const std::function<void()>& fn) { d_->WithBaton(fn); }
  // A new picture of that size whose rows hold the test pattern.
  void PatternPicture(int width, int height) {
    Baton([&] {
      ASSERT_TRUE(AllocImg(width, height, 1, 1, 0));
      MonoDC row(width, 1);
      for (int y = 0; y < height; ++y) {
        row.SetRow(0, PatternRow(y, row.byteWid()));
        ASSERT_TRUE(PageOut(0, y, width, 1, row.dc(), 0, 0));
      }
    });
    Reset();
  }
  // The paint window shows the new picture from its top left, as after
  // opening a file.
  void Reset() {
    Baton([] {
      SetRect(&imageView, 0, 0, 0, 0);
      ResetPaintWindow();
    });
    ASSERT_TRUE(d_->RunUntilIdle());
  }

  int Left() {
    int v = 0;
    Baton([&] { v = imageView.left; });
    return v;
  }
  int Top() {
    int v = 0;
    Baton([&] { v = imageView.top; });
    return v;
  }
  // The view shows the pattern's pixel at its place in the picture.
  bool ViewMatches(int x, int y) {
    int byteWid = 0, left = 0, top = 0;
    Baton([&] {
      byteWid = imageByteWid;
      left = imageView.left;
      top = imageView.top;
    });
    std::vector<BYTE> row = PatternRow(top + y, byteWid);
    int px = left + x;
    bool white = (row[size_t(px / 8)] >> (7 - px % 8)) & 1;
    return d_->ClientPixel(paint_, x, y) == (white ? RGB(255, 255, 255) : RGB(0, 0, 0));
  }

  fs::path root_;
  std::unique_ptr<platform::TestDriver> d_;
  HWND parent_, paint_, tools_, colors_;
};

TEST_F(ScenarioTest, TheFirstPictureIsFiftyByFifty) {
  Start();
  Baton([] {
    EXPECT_EQ(imageWid, 50);
    EXPECT_EQ(imageHgt, 50);
    EXPECT_EQ(imageByteWid, 8);
    EXPECT_EQ(bandHgt, 2048);
    EXPECT_EQ(imageBands, 1);
    EXPECT_EQ(paintWid, 50);
    EXPECT_EQ(paintHgt, 50);
  });
  EXPECT_EQ(d_->ClientPixel(paint_, 10, 10), RGB(255, 255, 255));
  PatternPicture(640, 480);
  Baton([] {
    EXPECT_EQ(imageByteWid, 80);
    EXPECT_EQ(bandHgt, 204);
    EXPECT_EQ(imageBands, 3);
  });
  EXPECT_TRUE(ViewMatches(3, 3));
  EXPECT_TRUE(ViewMatches(100, 203));
  EXPECT_TRUE(ViewMatches(101, 204));
}

// With a budget far below the picture's size, its bands live in KLVLIB's
// swap files; the user scrolls from the top to the bottom and back, painting
// on the way, and every row is still there.
TEST_F(ScenarioTest, APictureMuchLargerThanMemoryScrollsEndToEnd) {
  Start("[kernel]\r\nGlobalBudget=256K\r\n");
  EXPECT_EQ(platform::debug::GlobalBudget(), 256u * 1024);
  PatternPicture(2048, 4096);  // 1 MB in 64 bands
  int pageHgt = 0, maxTop = 0;
  Baton([&] {
    pageHgt = paintHgt;
    maxTop = imageHgt - paintHgt;
  });
  ASSERT_GT(pageHgt, 50);

  std::vector<int> painted;  // picture rows of the boxes painted on the way
  int steps = 0;
  while (Top() < maxTop && steps++ < 200) {
    EXPECT_TRUE(ViewMatches(5, 5)) << "top " << Top();
    EXPECT_TRUE(ViewMatches(37, pageHgt - 1)) << "top " << Top();
    if (steps % 5 == 0) {
      painted.push_back(Top() + 10);
      Baton([] {
        HDC hdc = GetDC(limnarWnd[PAINTWND]);
        PatBlt(hdc, 0, 10, 64, 1, BLACKNESS);
        ReleaseDC(limnarWnd[PAINTWND], hdc);
        UpdFlag(1);
      });
    }
    d_->Key(VK_NEXT);  // Page Down
  }
  EXPECT_EQ(Top(), maxTop);
  d_->Key(VK_HOME);
  EXPECT_EQ(Top(), 0);
  EXPECT_TRUE(ViewMatches(9, 9));

  Baton([&] {
    EXPECT_GT(platform::debug::GlobalDiscardCount(), 0u);
    EXPECT_LE(platform::debug::GlobalBytesInUse(), 256u * 1024);
    MonoDC row(2048, 1);
    for (int y = 0; y < imageHgt; ++y) {
      ASSERT_TRUE(PageIn(row.dc(), 0, 0, 2048, 1, 0, y, SRCCOPY));
      std::vector<BYTE> want = PatternRow(y, 256);
      if (std::find(painted.begin(), painted.end(), y) != painted.end())
        std::fill(want.begin(), want.begin() + 8, BYTE(0));
      ASSERT_EQ(row.Row(0), want) << "row " << y;
    }
  });
}

TEST_F(ScenarioTest, TheScrollBarArrowsStepByBytes) {
  Start();
  PatternPicture(2003, 1000);
  RECT client = d_->ClientRectOnScreen(paint_);
  int cx = 0, cy = 0;
  Baton([&] {
    cx = GetSystemMetrics(SM_CXHSCROLL);
    cy = GetSystemMetrics(SM_CYHSCROLL);
  });
  // The right arrow of the horizontal bar, below the client area.
  POINT right = {client.right - cx / 2 - 1, client.bottom + cy / 2};
  d_->Click(right.x, right.y);
  EXPECT_EQ(Left(), 8);
  d_->Click(right.x, right.y);
  EXPECT_EQ(Left(), 16);
  for (int x : {0, 7, 8, 200}) EXPECT_TRUE(ViewMatches(x, 20)) << x;
  d_->Key(VK_END, platform::kShift);  // Shift+End: the far right
  int max = 0;
  Baton([&] { max = imageWid - paintWid; });
  EXPECT_EQ(Left(), max);
  EXPECT_TRUE(ViewMatches(0, 0));
  EXPECT_TRUE(ViewMatches(5, 3));
}

TEST_F(ScenarioTest, UndoAfterScrollingChangesNothing) {
  Start();
  PatternPicture(1000, 800);
  auto paintBox = [&] {
    Baton([] {
      HDC hdc = GetDC(limnarWnd[PAINTWND]);
      PatBlt(hdc, 20, 30, 10, 10, BLACKNESS);
      ReleaseDC(limnarWnd[PAINTWND], hdc);
      imageFlag = 1;
      UpdFlag(1);
    });
  };
  // Undo right after painting takes the box away again.
  paintBox();
  EXPECT_TRUE(d_->ChooseMenu(parent_, "Edit/Undo"));
  EXPECT_TRUE(ViewMatches(25, 35));

  paintBox();
  d_->Key(VK_NEXT);
  d_->Key(VK_PRIOR);
  EXPECT_EQ(Top(), 0);
  d_->ChooseMenu(parent_, "Edit/Undo");  // grayed: the scroll wrote the view back
  EXPECT_EQ(d_->ClientPixel(paint_, 25, 35), RGB(0, 0, 0));
  Baton([] {
    MonoDC dc(1, 1);
    EXPECT_TRUE(PageIn(dc.dc(), 0, 0, 1, 1, 25, 35, SRCCOPY));
    EXPECT_FALSE(dc.Pixel(0, 0));
    EXPECT_EQ(updateFlag, 0);
  });
}

// The middle of toolbox button i, in the toolbox's client coordinates.
POINT Button(HWND tools, platform::TestDriver& d, int i) {
  RECT r = d.ClientRectOnScreen(tools);
  int colW = (r.right - r.left) / 2;
  double rowH = (r.bottom - r.top) / 9.0;
  return POINT{(i % 2) * colW + colW / 2, int((i / 2 + 0.5) * rowH)};
}

TEST_F(ScenarioTest, TheToolboxWithTheMouse) {
  // The right button shows the built help file's topics.
  Start("[Limnar]\r\nhelp=" + helptest::ShippedHelpDirectory() + "\r\n");
  auto tool = [&] {
    int t = 0;
    Baton([&] { t = theTool; });
    return t;
  };
  EXPECT_EQ(tool(), 7);
  POINT b9 = Button(tools_, *d_, 9);
  d_->Click(tools_, b9.x, b9.y);
  EXPECT_EQ(tool(), 9);
  RECT r = d_->ClientRectOnScreen(tools_);
  d_->Click(tools_, 1, r.bottom - r.top - 1);  // the lowest pixel row
  EXPECT_EQ(tool(), 16);
  POINT b3 = Button(tools_, *d_, 3);
  Baton([] { platform::dialogs::QueueAnswer({"", {}, "Done"}); });
  d_->Click(tools_, b3.x, b3.y, platform::Button::Right);
  EXPECT_EQ(tool(), 16);
  Baton([] {
    // The help of the button clicked, closed again.
    EXPECT_EQ(platform::dialogs::PendingAnswers(), 0u);
    EXPECT_TRUE(platform::dialogs::OpenDialogs().empty());
    std::vector<std::string> help = helptest::LastShownHelpLines();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help[0], "Text");
  });

  // The selected button is shown inverted: choosing 17 turns both back.
  POINT b16 = Button(tools_, *d_, 16), b17 = Button(tools_, *d_, 17);
  COLORREF p16 = d_->ClientPixel(tools_, b16.x - 10, b16.y),
           p17 = d_->ClientPixel(tools_, b17.x - 10, b17.y);
  d_->Click(tools_, b17.x, b17.y);
  EXPECT_EQ(tool(), 17);
  EXPECT_EQ(d_->ClientPixel(tools_, b16.x - 10, b16.y), p16 ^ 0xFFFFFF);
  EXPECT_EQ(d_->ClientPixel(tools_, b17.x - 10, b17.y), p17 ^ 0xFFFFFF);

  // A double click on the pick shows the whole screen.
  POINT b1 = Button(tools_, *d_, 1);
  d_->DoubleClick(tools_, b1.x, b1.y);
  EXPECT_EQ(tool(), 1);
  HWND full = d_->FindWindow("lnFull", nullptr);
  EXPECT_TRUE(full && d_->Visible(full));
}

TEST_F(ScenarioTest, ThePaletteWithTheMouse) {
  Start();
  RECT r = d_->ClientRectOnScreen(colors_);
  int cw = (r.right - r.left) / 16, ch = (r.bottom - r.top) / 2;
  auto entry = [&](int i) { return POINT{2 * cw + (i / 2) * cw + cw / 2, (i % 2) * ch + ch / 2}; };
  POINT e0 = entry(0), e1 = entry(1);
  d_->Click(colors_, e1.x, e1.y);                           // white foreground
  d_->Click(colors_, e0.x, e0.y, platform::Button::Right);  // black background
  int fg = -1, bg = -1;
  Baton([&] {
    fg = theForeg;
    bg = theBackg;
  });
  EXPECT_EQ(fg, 1);
  EXPECT_EQ(bg, 0);
  EXPECT_EQ(d_->ClientPixel(colors_, 2, 2), RGB(0, 0, 0));          // the background sample
  EXPECT_EQ(d_->ClientPixel(colors_, cw, ch), RGB(255, 255, 255));  // the foreground over it
  d_->Click(colors_, 3, 3);                                         // on the samples: nothing
  Baton([&] { fg = theForeg; });
  EXPECT_EQ(fg, 1);
}

}  // namespace
}  // namespace scenario
