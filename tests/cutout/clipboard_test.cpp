// The clipboard: Cut, Copy and Paste of cut-outs, bitmaps and metafile
// pictures that other programs put there, the oversized clip, and the
// failures.
#include "cutout_fixture.h"
#include "platform/dialogs.h"
#include "platform/gdi_debug.h"

namespace cutouttest {
namespace {

const Text kShape = {"###...", "#.....", "##.#..", "#...#.", "......"};

class ClipboardTest : public CutoutTest {
 protected:
  void SetUp() override {
    CutoutTest::SetUp();
    picture_ = Pasted(Pasted(Blank(60, 40), kShape, 20, 20), Blank(8, 8, '#'), 0, 0);
    DrawPicture(60, 40, picture_);
  }
  void TearDown() override {
    Baton([] {
      platform::debug::ClearGdiFaults();
      platform::dialogs::ClearAnswers();
    });
    CutoutTest::TearDown();
  }
  void Answer(const std::string& text, const std::string& button) {
    Baton([&] { platform::dialogs::QueueAnswer({text, {}, button}); });
  }
  // The message boxes shown since the last call, their texts.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    Baton([&] {
      for (const auto& s : platform::dialogs::Transcript())
        if (s.facts.messageBox) texts.push_back(s.facts.text);
      platform::dialogs::ClearTranscript();
    });
    return texts;
  }
  Text picture_;
};

TEST_F(ClipboardTest, CopyCutAndPasteRoundTrip) {
  EXPECT_FALSE(MenuEnabled(IDM_PASTE));
  PickSelect({20, 20}, {26, 25});
  ASSERT_TRUE(Menu("Edit/Copy"));
  EXPECT_EQ(ClipboardBitmap(), kShape);
  EXPECT_TRUE(MenuEnabled(IDM_PASTE)) << "the viewer chain heard of the bitmap";
  EXPECT_TRUE(HaveCutout());
  ASSERT_TRUE(Menu("Edit/Cut"));
  EXPECT_FALSE(HaveCutout());
  EXPECT_FALSE(MenuEnabled(IDM_CUT));
  EXPECT_EQ(Screen(20, 20, 6, 5), Blank(6, 5)) << "a hole of the background";

  // Pasted at the top left, over the black block, which a drag uncovers.
  ChooseTool(7);
  Baton([] { imageFlag = 0; });
  ASSERT_TRUE(Menu("Edit/Paste"));
  EXPECT_EQ(Global(imageFlag), 1) << "the picture is to change: closing asks to save it";
  EXPECT_EQ(Global(theTool), 1) << "Paste chooses the pick";
  RECT r = CutRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 6);
  EXPECT_EQ(CutoutBits(), kShape);
  EXPECT_TRUE(MenuEnabled(IDM_COPY));
  DragIn({2, 2}, {42, 12}, Button::Right);
  Accept();
  Text want = Pasted(Pasted(picture_, Blank(6, 5), 20, 20), kShape, 40, 10);
  EXPECT_EQ(Picture(0, 0, 60, 40), want) << Show(Picture(0, 0, 60, 40));
}

TEST_F(ClipboardTest, ABitmapAnotherProgramPutThereIsPasted) {
  const Text theirs = {"#.#.#.#", ".#.#.#.", "#######"};
  PutBitmap(theirs);
  EXPECT_TRUE(MenuEnabled(IDM_PASTE));
  ASSERT_TRUE(Menu("Edit/Paste"));
  EXPECT_EQ(CutoutBits(), theirs);
  Accept();
  EXPECT_EQ(Picture(0, 0, 7, 3), theirs);
  // A colour bitmap: white stays white, every other colour is black.
  Baton([&] {
    HDC screen = GetDC(HWND());
    HBITMAP bm = CreateCompatibleBitmap(screen, 4, 1);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bm);
    const COLORREF colours[4] = {RGB(255, 255, 255), RGB(200, 0, 0), RGB(0, 0, 0),
                                 RGB(255, 255, 254)};
    for (int x = 0; x < 4; x++) SetPixel(dc, x, 0, colours[x]);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bm);
    CloseClipboard();
  });
  ASSERT_TRUE(Menu("Edit/Paste"));
  EXPECT_EQ(CutoutBits(), Text{".###"});
}

TEST_F(ClipboardTest, AMetafilePictureIsPlayedIntoACutoutOfTheWindowsSize) {
  Baton([&] {
    HDC mf = CreateMetaFile(NULL);
    SelectObject(mf, GetStockObject(BLACK_BRUSH));
    Rectangle(mf, 10, 5, 20, 9);
    HANDLE h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    auto* mfp = (METAFILEPICT*)GlobalLock(h);
    mfp->mm = MM_TEXT;
    mfp->xExt = mfp->yExt = 0;
    mfp->hMF = CloseMetaFile(mf);
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    SetClipboardData(CF_METAFILEPICT, h);
    CloseClipboard();
  });
  EXPECT_TRUE(MenuEnabled(IDM_PASTE));
  ASSERT_TRUE(Menu("Edit/Paste"));
  RECT r = CutRect();
  EXPECT_EQ(r.right, Global(paintWid));
  EXPECT_EQ(r.bottom, Global(paintHgt));
  EXPECT_EQ(Crop(CutoutBits(), 8, 3, 14, 8), Pasted(Blank(14, 8), Blank(10, 4, '#'), 2, 2));
}

TEST_F(ClipboardTest, AnOversizedClipIsWrittenIntoThePictureOnlyOnYes) {
  // Wider than a cut-out's bitmaps can be.
  Baton([&] {
    HBITMAP bm = CreateBitmap(32740, 3, 1, 1, NULL);
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, 32740, 3, WHITENESS);
    PatBlt(dc, 0, 0, 3, 3, BLACKNESS);
    SelectObject(dc, old);
    DeleteDC(dc);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bm);
    CloseClipboard();
  });
  Baton([&] { imageFlag = 0; });
  Answer("Oversized clip - replace image? (can't Undo)", "No");
  ASSERT_TRUE(Menu("Edit/Paste"));
  EXPECT_EQ(Picture(0, 0, 60, 40), picture_);
  EXPECT_FALSE(HaveCutout());
  Answer("Oversized clip - replace image? (can't Undo)", "Yes");
  ASSERT_TRUE(Menu("Edit/Paste"));
  Text want = Pasted(Pasted(picture_, Blank(60, 3), 0, 0), Blank(3, 3, '#'), 0, 0);
  EXPECT_EQ(Picture(0, 0, 60, 40), want) << "written at once";
  Undo();
  EXPECT_EQ(Screen(0, 0, 60, 40), want) << "beyond the reach of Undo";
  EXPECT_EQ(Global(imageFlag), 1);
  EXPECT_FALSE(HaveCutout());
  std::string caption;
  Baton([&] {
    for (const auto& s : platform::dialogs::Transcript())
      if (s.facts.messageBox) caption = s.facts.caption;
  });
  EXPECT_NE(caption, "Limnar") << "the question has no caption of its own";
}

TEST_F(ClipboardTest, ACopyThatCannotMakeItsBitmapFailsAndKeepsTheCutout) {
  // Also once a Copy To has been made (after which a window taking the
  // focus drops a cut-out): the message's box does not.
  for (bool copiedTo : {false, true}) {
    PickSelect({20, 20}, {26, 25});
    if (copiedTo) {
      ASSERT_TRUE(CopyTo("cut.lmr"));
      Click(22, 22, Button::Right);  // the paint window has the focus again
      ASSERT_EQ(d_->Focus(), paint_);
    }
    Boxes();
    Baton([] { platform::debug::FailGdiCreationAfter(platform::Kind::Bitmap, 0); });
    Answer("Copy Failed", "");
    ASSERT_TRUE(Menu("Edit/Cut"));
    Baton([] { platform::debug::ClearGdiFaults(); });
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Copy Failed"}) << copiedTo;
    EXPECT_TRUE(HaveCutout()) << copiedTo;
    EXPECT_TRUE(ClipboardBitmap().empty());
    Accept();
  }
  // The scissors say nothing.
  Trace({{20, 20}, {30, 20}, {20, 28}});
  Baton([] { platform::debug::FailGdiCreationAfter(platform::Kind::Bitmap, 0); });
  ASSERT_TRUE(Menu("Edit/Copy"));
  Baton([] { platform::debug::ClearGdiFaults(); });
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(HaveCutout());
}

TEST_F(ClipboardTest, WithNothingToPastePasteDoesNothingAndLeavesTheClipboardClosed) {
  ChooseTool(7);
  Baton([&] { SendMessage(parent_, WM_COMMAND, IDM_PASTE, 0); });
  d_->RunUntilIdle();
  EXPECT_EQ(Global(theTool), 7);
  EXPECT_FALSE(HaveCutout());
  Baton([&] {
    EXPECT_TRUE(OpenClipboard(HWND())) << "closed again";
    CloseClipboard();
  });
}

TEST_F(ClipboardTest, CutCopyAndPasteLeaveTheObjectsAsTheyFoundThem) {
  PickSelect({20, 20}, {26, 25});
  ASSERT_TRUE(Menu("Edit/Copy"));
  ASSERT_TRUE(Menu("Edit/Paste"));
  Accept();
  Counts before = Alive();  // with a bitmap on the clipboard
  for (int tool : {1, 0}) {
    if (tool == 1)
      PickSelect({20, 20}, {26, 25});
    else
      Trace({{20, 20}, {30, 20}, {20, 28}});
    ASSERT_TRUE(Menu("Edit/Copy"));
    ASSERT_TRUE(Menu("Edit/Cut"));
    ASSERT_TRUE(Menu("Edit/Paste"));
    DragIn({2, 2}, {30, 30}, Button::Left);
    Accept();
    EXPECT_EQ(Alive(), before) << "tool " << tool;
  }
}

}  // namespace
}  // namespace cutouttest
