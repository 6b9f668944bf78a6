// The program at the limits of memory and disk, worked as a user works it:
// a picture far larger than the memory budget whose swap disk fills up.
#include <functional>
#include <memory>

#include "klvlib_debug.h"
#include "platform/dialogs.h"
#include "platform/kernel_debug.h"
#include "platform/testdriver.h"
#include "store_fixture.h"
#include "test_root.h"

namespace limits {
namespace {

namespace fs = std::filesystem;
namespace dbg = platform::debug;
namespace dlg = platform::dialogs;
using storetest::MonoDC;

class LimitsTest : public ::testing::Test {
 protected:
  void Start(const std::string& winIniExtra) {
    root_ = storetest::MakeTestRoot("limits", winIniExtra);
    ASSERT_FALSE(root_.empty());
    d_ = std::make_unique<platform::TestDriver>(WINMAIN);
    ASSERT_TRUE(d_->RunUntilIdle());
    Baton([&] {
      ASSERT_GE(KLVVIRTUALINITSUB((WORD)hInst), 0);
      parent_ = limnarWnd[PARENTWND];
      paint_ = limnarWnd[PAINTWND];
    });
  }
  void TearDown() override {
    Baton([] { dbg::ClearFileFaults(); });
    if (d_) d_->End();
    d_.reset();
    storetest::RemoveTestRoot(root_);
  }
  void Baton(const std::function<void()>& fn) { d_->WithBaton(fn); }
  // A new white picture shown from its top left.
  void WhitePicture(int width, int height) {
    Baton([&] {
      ASSERT_TRUE(AllocImg(width, height, 1, 1, 1));
      SetRect(&imageView, 0, 0, 0, 0);
      ResetPaintWindow();
    });
    ASSERT_TRUE(d_->RunUntilIdle());
  }
  // A black box painted into the view, as a tool paints.
  void PaintBox(int x, int y) {
    Baton([&] {
      HDC hdc = GetDC(paint_);
      PatBlt(hdc, x, y, 10, 10, BLACKNESS);
      ReleaseDC(paint_, hdc);
      imageFlag = 1;
      UpdFlag(1);
    });
  }
  // The store's pixel at (x, y): 1 white, 0 black, -1 unreadable.
  int StorePixel(int x, int y) {
    int v = -1;
    Baton([&] {
      MonoDC dc(1, 1);
      if (PageIn(dc.dc(), 0, 0, 1, 1, x, y, SRCCOPY)) v = dc.Pixel(0, 0);
    });
    return v;
  }
  int Top() {
    int v = 0;
    Baton([&] { v = imageView.top; });
    return v;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    Baton([&] {
      for (const auto& s : dlg::Transcript()) texts.push_back(s.facts.text);
    });
    return texts;
  }

  fs::path root_;
  std::unique_ptr<platform::TestDriver> d_;
  HWND parent_ = 0, paint_ = 0;
};

// The swap files stop taking writes while the user paints down a picture
// far larger than memory: once the dirty bands fill the memory, the view can
// no longer be written back. The user is told, the view keeps what was
// painted and does not move, and once the disk works again Accept stores it:
// no painting is lost.
TEST_F(LimitsTest, AViewThatCannotBeWrittenBackIsKeptAndTheUserTold) {
  Start("[kernel]\r\nGlobalBudget=256K\r\n");
  WhitePicture(2048, 4096);  // 1 MB in 64 bands
  Baton([] { dbg::FailWrites(dbg::FaultTarget::SwapFiles()); });
  int maxTop = 0;
  Baton([&] { maxTop = imageHgt - paintHgt; });
  std::vector<int> tops;
  size_t told = 0;
  for (int i = 0; i < 100 && !told; i++) {
    tops.push_back(Top());
    PaintBox(20, 30);
    if (tops.back() >= maxTop) break;
    Baton([] {
      dlg::ClearAnswers();
      dlg::QueueAnswer({"Not enough memory for this operation", {}, "OK"});
    });
    d_->Key(VK_NEXT);  // Page Down writes the view back first
    Baton([&] { told = dlg::PendingAnswers() == 0; });
  }
  Baton([] { dlg::ClearAnswers(); });
  ASSERT_EQ(told, 1u) << "the failed write-back is not reported";
  // The view stays where it was, with the box on it, still to be written.
  EXPECT_EQ(Top(), tops.back());
  EXPECT_EQ(d_->ClientPixel(paint_, 25, 35), RGB(0, 0, 0));
  Baton([] { EXPECT_EQ(updateFlag, 1); });

  // Saving now would write a file without the box: the save stops there,
  // the picture stays changed and no file is made.
  Baton([] {
    lstrcpy(fileName, "UNSTORED.LMR");
    wFileType = 0;
    dlg::QueueAnswer({"Not enough memory for this operation", {}, "OK"});
  });
  EXPECT_TRUE(d_->ChooseMenu(parent_, "File/Save"));
  Baton([] {
    EXPECT_EQ(dlg::PendingAnswers(), 0u) << "the save is not stopped";
    dlg::ClearAnswers();
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("UNSTORED.LMR", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(imageFlag, 1);
  });
  // Exit with Yes to the save question: the save cannot be made, so the
  // program stays with its picture. (Each write-back tried on the way says
  // that it failed: the system command, the close, the save.)
  Baton([] {
    dlg::QueueAnswer({"Not enough memory for this operation", {}, "OK"});
    dlg::QueueAnswer({"Not enough memory for this operation", {}, "OK"});
    dlg::QueueAnswer({"Save current image %s ?", {}, "Yes"});
    dlg::QueueAnswer({"Not enough memory for this operation", {}, "OK"});
  });
  EXPECT_TRUE(d_->ChooseMenu(parent_, "File/Exit"));
  Baton([&] {
    EXPECT_EQ(dlg::PendingAnswers(), 0u);
    dlg::ClearAnswers();
    EXPECT_TRUE(IsWindow(parent_)) << "the program ended without its picture";
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("UNSTORED.LMR", &of, OF_EXIST), HFILE_ERROR);
    fileName[0] = 0;
  });

  Baton([] { dbg::ClearFileFaults(); });
  EXPECT_TRUE(d_->ChooseMenu(parent_, "Edit/Accept"));
  Baton([] { EXPECT_EQ(updateFlag, 0); });
  for (int top : tops) EXPECT_EQ(StorePixel(25, top + 35), 0) << "the box painted at top " << top;
  EXPECT_EQ(StorePixel(25, 25), 1);
}

// Undo that cannot page the picture in leaves the view as it is and marked
// changed, so that the screen never shows what the store does not hold
// without the program knowing.
TEST_F(LimitsTest, AnUndoThatCannotPageInKeepsTheViewChanged) {
  Start("[kernel]\r\nGlobalBudget=256K\r\n");
  WhitePicture(2048, 4096);
  PaintBox(20, 30);
  Baton([] {
    dbg::FailOpen(dbg::FaultTarget::SwapFiles());
    GlobalCompact(0xFFFFFFFF);
  });
  Baton([] { dlg::QueueAnswer({"Not enough memory for this operation", {}, "OK"}); });
  EXPECT_TRUE(d_->ChooseMenu(parent_, "Edit/Undo"));
  Baton([] { EXPECT_EQ(dlg::PendingAnswers(), 0u) << "the failed Undo is not reported"; });
  Baton([] { EXPECT_EQ(updateFlag, 1); });
  Baton([] {
    dbg::ClearFileFaults();
    dlg::ClearAnswers();
  });
  EXPECT_TRUE(d_->ChooseMenu(parent_, "Edit/Undo"));
  EXPECT_EQ(d_->ClientPixel(paint_, 25, 35), RGB(255, 255, 255));
  Baton([] { EXPECT_EQ(updateFlag, 0); });
}

}  // namespace
}  // namespace limits
