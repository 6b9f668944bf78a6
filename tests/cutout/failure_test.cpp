// When the cut-out tools and their files cannot have what they need: the
// message each failure shows, what is left on the screen, and that nothing
// stays behind.
#include "cutout_fixture.h"
#include "files_fixture.h"
#include "platform/gdi_debug.h"
#include "platform/kernel_debug.h"

namespace cutouttest {
namespace {

namespace dbg = platform::debug;
using platform::Kind;

const Text kShape = {"###...", "#.....", "##.#..", "#...#.", "......"};

class FailureTest : public CutoutTest {
 protected:
  void SetUp() override {
    CutoutTest::SetUp();
    picture_ = Pasted(Blank(60, 40), kShape, 10, 10);
    DrawPicture(60, 40, picture_);
  }
  void TearDown() override {
    Baton([] {
      dbg::ClearGdiFaults();
      dbg::ClearFileFaults();
    });
    CutoutTest::TearDown();
  }
  // Objects of the kind fail from the next n + 1st on.
  void FailAfter(Kind kind, int n) {
    Baton([&] { dbg::FailGdiCreationAfter(kind, n); });
  }
  void Heal() {
    Baton([] { dbg::ClearGdiFaults(); });
  }
  // The first message box and the pick's cursors make what the system
  // keeps: one is shown, and one selection made, before objects are counted.
  void WarmUp() {
    PickSelect({10, 10}, {16, 15});
    Accept();
    FailAfter(Kind::Bitmap, 0);
    PickSelect({10, 10}, {16, 15});
    // With bitmaps refused, the write-back when the box takes the focus
    // may say so too.
    EXPECT_FALSE(Messages().empty());
    Heal();
  }
  Text picture_;
};

TEST_F(FailureTest, ASelectionWhoseBitmapsCannotBeMadeSaysSoAndSelectsNothing) {
  WarmUp();
  Counts before = Alive();
  struct Case {
    const char* what;
    int tool;
    Kind kind;
    int after;
    const char* message;  // "" for none
  };
  for (Case c :
       {Case{"pick, bitmaps", 1, Kind::Bitmap, 2, "Not enough memory for this operation"},
        Case{"scissors, bitmaps", 0, Kind::Bitmap, 0, "Not enough memory for this operation"},
        Case{"scissors, the region", 0, Kind::Region, 0, ""},
        Case{"scissors, the hole's brush", 0, Kind::Brush, 0,
             "Not Enough Memory Left for this Operation"}}) {
    ChooseTool(c.tool);
    FailAfter(c.kind, c.after);
    if (c.tool == 1)
      DragIn({8, 8}, {20, 18});
    else
      Stroke({{8, 8}, {20, 8}, {8, 18}});
    std::vector<std::string> shown = Messages();
    Heal();
    EXPECT_EQ(shown,
              c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.what;
    EXPECT_FALSE(HaveCutout()) << c.what;
    EXPECT_EQ(Screen(0, 0, 60, 40), picture_) << c.what << ": no frame or outline stays";
    EXPECT_FALSE(MenuEnabled(IDM_COPY)) << c.what;
    EXPECT_EQ(Alive(), before) << c.what;
  }
}

TEST_F(FailureTest, ATransparentStepWithoutItsScratchSaysSoAndTheDragGoesOn) {
  PickSelect({10, 10}, {16, 15});
  d_->AdvanceTime(1000);
  MoveTo(12, 12);
  Press();
  FailAfter(Kind::Bitmap, 0);
  MoveTo(30, 20);
  EXPECT_EQ(TakeMessageBox(), "Not enough memory for this operation");
  Heal();
  MoveTo(32, 22);
  Release();
  Accept();
  EXPECT_EQ(Picture(0, 0, 60, 40), Pasted(Blank(60, 40), kShape, 30, 20));
}

TEST_F(FailureTest, AStampWithoutItsScratchSaysSoAndStampsNothing) {
  Trace({{9, 9}, {17, 9}, {9, 16}});
  ASSERT_TRUE(Menu("Pick/Shrink + Grow"));
  Text before = Screen(0, 0, 60, 40);
  FailAfter(Kind::Bitmap, 0);
  DragIn({30, 5}, {50, 30});
  EXPECT_EQ(Messages(), std::vector<std::string>{"Not enough memory for this operation"});
  Heal();
  EXPECT_EQ(Screen(0, 0, 60, 40), before);
}

TEST_F(FailureTest, APasteWhoseCutoutCannotBeMadeSaysSo) {
  // A metafile picture: the cut-out has the paint window's size.
  Baton([&] {
    HDC mf = CreateMetaFile(NULL);
    Rectangle(mf, 1, 1, 5, 5);
    HANDLE h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    auto* mfp = (METAFILEPICT*)GlobalLock(h);
    mfp->mm = MM_TEXT;
    mfp->hMF = CloseMetaFile(mf);
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    SetClipboardData(CF_METAFILEPICT, h);
    CloseClipboard();
  });
  WarmUp();
  ASSERT_TRUE(Menu("Edit/Paste"));
  Accept();
  Counts before = Alive();
  FailAfter(Kind::Bitmap, 0);
  ASSERT_TRUE(Menu("Edit/Paste"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Not enough memory for this operation"});
  Heal();
  EXPECT_FALSE(HaveCutout());
  EXPECT_EQ(Alive(), before);
}

TEST_F(FailureTest, PastingAFileWithoutMemorySaysWhyAndLeavesNothing) {
  PickSelect({10, 10}, {16, 15});
  ASSERT_TRUE(CopyTo("cut.lmr"));
  ASSERT_TRUE(CopyTo("cut.tif", IDC_KINDTIFF));
  ASSERT_TRUE(CopyTo("cut.png"));
  Accept();
  WarmUp();
  Accept();
  Counts before = Alive();
  struct Case {
    const char* what;
    const char* name;
    int bitmapsFirst;  // bitmaps made before the failing one
    const char* message;
  };
  for (Case c : {Case{"no strip", "cut.lmr", 0, "Not enough memory for this operation"},
                 Case{"no cut-out", "cut.lmr", 1, "Can't allocate memory for image"},
                 Case{"no TIFF strip", "cut.tif", 0, "Not enough memory for this operation"},
                 Case{"no TIFF cut-out", "cut.tif", 2, "Can't allocate memory for image"},
                 Case{"no PNG strip", "cut.png", 0, "Not enough memory for this operation"},
                 Case{"no PNG cut-out", "cut.png", 1, "Can't allocate memory for image"}}) {
    int n = c.bitmapsFirst;
    ASSERT_TRUE(FileDialog("Edit/Paste From...", c.name, 0, [n] {
      dbg::FailGdiCreationAfter(Kind::Bitmap, n);
    })) << c.what;
    std::vector<std::string> shown = Messages();
    Heal();
    EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.what;
    EXPECT_FALSE(HaveCutout()) << c.what;
    EXPECT_EQ(Alive(), before) << c.what;
  }
}

}  // namespace
}  // namespace cutouttest
