// Files dropped on the program's window (the backend's drop, as the sdl2
// window gives it): the first file opens as one named on the command line,
// after the save question; a drop the program cannot take now is refused.
#include "picture_fixture.h"
#include "platform/backend.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"
#include "tool_images.h"

namespace filestest {
namespace {

class Drops : public PictureTest {
 protected:
  // Drops host files at a point of the parent's client area; false when
  // the system refused the drop.
  bool Drop(const std::vector<std::string>& files, POINT at = {200, 150}) {
    bool taken;
    {
      platform::BatonGuard baton;
      POINT screen = at;
      ClientToScreen(limnarWnd[PARENTWND], &screen);
      taken = platform::backend::InjectDropFiles(files, screen);
    }
    Pump();
    return taken;
  }
  std::string Title() {
    char t[PATHLEN + 16];
    GetWindowText(limnarWnd[PARENTWND], t, sizeof t);
    return t;
  }
  std::string Pbm(const char* name, int width) {
    std::vector<Bytes> rows(3, Bytes(size_t(width + 15) / 16 * 2, 0x5A));
    WritePbmFile(Path(name), width, rows);
    return Path(name);
  }
};

TEST_F(Drops, TheFirstFileOpensAsTheCommandLineOpensIt) {
  std::string a = Pbm("a.pbm", 21), b = Pbm("b.pbm", 33);
  ASSERT_TRUE(Drop({a, b}));
  EXPECT_EQ(Title(), "Limnar - a.pbm");
  EXPECT_EQ(imageWid, 21);
  EXPECT_EQ(wFileType, KIND_NETPBM);
  EXPECT_EQ(imageFlag, 0);
  EXPECT_TRUE(Shown().empty());

  // A long path opens whole, though a typed command line is cut at 89.
  std::string deep = dir_;
  while (deep.size() < 150) deep += "/a folder of pictures";
  ASSERT_EQ(Shell("mkdir -p '" + deep + "'"), 0);
  std::string far = deep + "/far.pbm";
  fs::copy_file(b, far);
  ASSERT_TRUE(Drop({far}));
  EXPECT_EQ(Title(), "Limnar - far.pbm");
  EXPECT_EQ(imageWid, 33);
}

TEST_F(Drops, AChangedPictureAsksTheSaveQuestionFirst) {
  std::string a = Pbm("a.pbm", 21);
  MakePicture(40, 6, 2);
  SetTitle("MINE.LMR");
  lstrcpy(fileName, "MINE.LMR");
  imageFlag = 1;
  Answer("Cancel", "Save current image MINE.LMR ?");
  ASSERT_TRUE(Drop({a}));
  EXPECT_EQ(imageWid, 40) << "Cancel keeps the picture";
  EXPECT_EQ(imageFlag, 1);
  Answer("No", "Save current image MINE.LMR ?");
  ASSERT_TRUE(Drop({a}));
  EXPECT_EQ(imageWid, 21);
  EXPECT_EQ(Title(), "Limnar - a.pbm");
  EXPECT_EQ(Pending(), 0u);
}

// A question of the file's own cancelled leaves the picture as it was,
// with its name: the conversion's, the page's.
TEST_F(Drops, AQuestionOfTheFilesCancelledKeepsThePicture) {
  Greys g;
  g.width = 8;
  g.height = 2;
  g.pixels.assign(16, 100);
  WritePgmFile(Path("grey.pgm"), g);
  MakePicture(40, 6, 2);
  SetTitle("MINE.LMR");
  lstrcpy(fileName, "MINE.LMR");
  wFileType = 0;
  Answer("Cancel");
  ASSERT_TRUE(Drop({Path("grey.pgm")}));
  EXPECT_EQ(imageWid, 40);
  EXPECT_STREQ(fileName, "MINE.LMR");
  EXPECT_EQ(wFileType, 0);
  EXPECT_EQ(Title(), "Limnar - MINE.LMR");
  EXPECT_EQ(Pending(), 0u);
}

// Refused: a window that takes no files, one under a modal dialog (which
// disables it), names the code page cannot hold; taken but not opened
// while the File menu is grayed (zoomed, the pattern editor open).
TEST_F(Drops, DropsTheProgramCannotTakeNow) {
  std::string a = Pbm("a.pbm", 21);
  MakePicture(40, 6, 2);
  DragAcceptFiles(limnarWnd[PARENTWND], FALSE);
  EXPECT_FALSE(Drop({a}));
  DragAcceptFiles(limnarWnd[PARENTWND], TRUE);
  EnableWindow(limnarWnd[PARENTWND], FALSE);
  EXPECT_FALSE(Drop({a}));
  EnableWindow(limnarWnd[PARENTWND], TRUE);
  EXPECT_FALSE(Drop({dir_ + "/\xE7\x94\xBB.pbm"}));
  EXPECT_EQ(imageWid, 40);

  HMENU menu = GetMenu(limnarWnd[PARENTWND]);
  EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED);
  platform::debug::ResetMessageBeeps();
  EXPECT_TRUE(Drop({a}));
  EXPECT_EQ(imageWid, 40);
  EXPECT_EQ(platform::debug::MessageBeeps().count, 1u);
  EnableMenuItem(menu, 0, MF_BYPOSITION | MF_ENABLED);
  EXPECT_TRUE(Drop({a}));
  EXPECT_EQ(imageWid, 21);
}

// The drop record itself: its names as DOS paths, their count, the lengths,
// the point in the window's client coordinates.
TEST_F(Drops, TheDropRecordHoldsNamesAndPoint) {
  std::string a = Pbm("a.pbm", 21), b = Pbm("a name with blanks.pbm", 9);
  {
    platform::BatonGuard baton;
    POINT screen = {37, 41};
    ClientToScreen(limnarWnd[PARENTWND], &screen);
    ASSERT_TRUE(platform::backend::InjectDropFiles({a, "/no such/\xE7\x94\xBB", b}, screen));
  }
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, limnarWnd[PARENTWND], WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  HDROP drop = HDROP(WORD(msg.wParam));
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 2u)
      << "the name the code page cannot hold is left out";
  std::string want = *platform::HostToDos(b);
  EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), want.size());
  char name[PATHLEN];
  EXPECT_EQ(DragQueryFile(drop, 1, name, sizeof name), want.size());
  EXPECT_EQ(std::string(name), want);
  EXPECT_EQ(DragQueryFile(drop, 0, name, 6), 5u) << "cut to the buffer";
  EXPECT_EQ(DragQueryFile(drop, 2, name, sizeof name), 0u);
  POINT pt;
  EXPECT_TRUE(DragQueryPoint(drop, &pt));
  EXPECT_EQ(pt.x, 37);
  EXPECT_EQ(pt.y, 41);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u) << "released";
}

}  // namespace
}  // namespace filestest
