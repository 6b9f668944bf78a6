// Zoom Out: the reduced picture and its place, marking, copy, cut and save
// of the marked area at full resolution, pastes dragged into place, the
// ways out, the print hook, and what each failure says.
#include <fstream>
#include <functional>

#include "platform/dialogs.h"
#include "platform/dospath.h"
#include "platform/gdi_debug.h"
#include "platform/kernel_debug.h"
#include "fake_printer.h"
#include "tiff_files.h"
#include "zoom_fixture.h"

namespace zoomtest {
namespace {

using platform::Kind;

class ZoomOutTest : public ZoomTest {
 protected:
  void SetUp() override {
    ZoomTest::SetUp();
    PatternPicture(640, 480);
  }
  // Zoomed out with a client area of 400 x 400: the picture is shown
  // 400 x 300 at (0, 50), 1.6 picture pixels a window pixel.
  void ZoomOut400() {
    ZoomOut();
    SizeView(400, 400);
  }
  RECT Mark() {
    RECT r{};
    Baton([&] { MarkRect(&r); });
    return r;
  }
  RECT MarkInPicture() {
    RECT m = Mark(), p{};
    Baton([&] { ZoomOutRectToPicture(&m, &p); });
    return p;
  }
  void Menu(const char* item) { EXPECT_TRUE(d_->ChooseMenu(parent_, std::string("Edit/") + item)); }
  // The Edit items' states as a word: A(ccept) U(ndo) T (cut) C(opy)
  // P(aste) O (copy to) F(rom), each in upper case when enabled.
  std::string EditState() {
    std::string s;
    const std::pair<WORD, char> items[] = {{IDM_ACCEPT, 'a'},   {IDM_UNDO, 'u'},  {IDM_CUT, 't'},
                                           {IDM_COPY, 'c'},     {IDM_PASTE, 'p'}, {IDM_COPYTO, 'o'},
                                           {IDM_PASTEFROM, 'f'}};
    for (auto [id, c] : items) s += Grayed(id) ? c : char(toupper(c));
    return s;
  }
  std::string Dos(const std::string& host) { return *platform::HostToDos(host); }
};

// The picture fits the view, centred, with a black frame on gray.
TEST_F(ZoomOutTest, ThePictureIsPlacedInTheMiddle) {
  ZoomOut();
  const struct {
    int w, h;
    RECT rect;
  } cases[] = {{400, 400, {0, 50, 400, 350}}, {600, 300, {100, 0, 500, 300}}};
  for (const auto& c : cases) {
    SizeView(c.w, c.h);
    RECT r = OutRect();
    EXPECT_EQ(r, c.rect) << c.w << " x " << c.h;
    COLORREF gray = c.rect.top ? ViewPixel(200, 10) : ViewPixel(10, 150);
    EXPECT_EQ(gray, RGB(192, 192, 192));
    EXPECT_EQ(ViewPixel(r.left, (r.top + r.bottom) / 2), RGB(0, 0, 0)) << "the frame";
    EXPECT_EQ(ViewPixel(r.right - 1, r.bottom - 1), RGB(0, 0, 0));
    EXPECT_EQ(ViewPixel((r.left + r.right) / 2, r.top), RGB(0, 0, 0));
  }
}

// Every picture row a window row stands for counts: a black line one pixel
// high in a picture whose bands are shorter than a window row shows.
TEST_F(ZoomOutTest, ThinLinesOfAWidePictureShow) {
  NewPicture(20000, 300);
  ASSERT_LT(Global(bandHgt), 50);
  Draw(0, 151, Text{std::string(20000, '#')});
  Text column(300, "#");
  Draw(10000, 0, column);
  ZoomOut();
  SizeView(400, 400);
  EXPECT_EQ(OutRect(), (RECT{0, 197, 400, 203}));
  EXPECT_EQ(ViewText(100, 199, 1, 3), (Text{".", "#", "."})) << "row 151: window row 200";
  EXPECT_EQ(ViewText(199, 198, 3, 1), (Text{".#."})) << "column 10000: window column 200";
}

// A picture smaller than the view is shown larger, each pixel a block.
TEST_F(ZoomOutTest, ASmallPictureIsEnlarged) {
  PatternPicture(50, 50);
  ZoomOut();
  SizeView(400, 400);
  EXPECT_EQ(OutRect(), (RECT{0, 0, 400, 400}));
  Text shown;
  for (int y = 1; y < 49; y++) {
    std::string row;
    for (int x = 1; x < 49; x++) row += ViewText(x * 8 + 4, y * 8 + 4, 1, 1)[0][0];
    shown.push_back(row);
  }
  EXPECT_EQ(shown, PatternText(1, 1, 48, 48));
}

// A drag on the picture marks a rectangle that cannot leave the frame; a
// click, or a press beside the picture, marks nothing.
TEST_F(ZoomOutTest, MarkingStaysInTheFrame) {
  ZoomOut400();
  EXPECT_EQ(EditState(), "autcpoF");
  const struct {
    POINT from, to;
    RECT mark;  // empty: nothing marked
    const char* state;
  } cases[] = {{{100, 100}, {200, 180}, {100, 100, 200, 180}, "auTCpOf"},
               {{300, 200}, {450, 390}, {300, 200, 400, 350}, "auTCpOf"},  // each starts beside
               {{250, 190}, {-50, 10}, {0, 50, 250, 190}, "auTCpOf"},      // the mark before
               {{350, 300}, {350, 300}, {}, "autcpoF"},
               {{150, 20}, {250, 120}, {}, "autcpoF"}};
  for (const auto& c : cases) {
    ViewDrag(c.from.x, c.from.y, c.to.x, c.to.y);
    EXPECT_EQ(EditState(), c.state) << c.from.x << "," << c.from.y;
    if (IsRectEmpty(&c.mark)) {
      EXPECT_EQ(Global(markPlaced), 0) << c.from.x << "," << c.from.y;
    } else {
      EXPECT_EQ(Mark(), c.mark);
    }
  }
}

// The mark shows, drawn over the picture, and goes with Undo.
TEST_F(ZoomOutTest, TheMarkIsDrawnAndTakenAway) {
  NewPicture(640, 480);
  ZoomOut400();
  Text before = ViewText(90, 90, 120, 100);
  ViewDrag(100, 100, 200, 180);
  Text marked = ViewText(90, 90, 120, 100);
  EXPECT_EQ(marked[10].substr(10, 100), std::string(100, '#')) << "the top edge";
  EXPECT_EQ(marked[50][10], '#') << "the left edge";
  EXPECT_EQ(marked[50][50], '.') << "inside";
  Baton([&] { InvalidateRect(zoomOutWnd, NULL, TRUE); });  // a repaint draws it again
  d_->RunUntilIdle();
  EXPECT_EQ(ViewText(90, 90, 120, 100), marked);
  ViewClick(300, 20);  // beside the picture
  EXPECT_EQ(Global(markPlaced), 0);
  EXPECT_EQ(ViewText(90, 90, 120, 100), before);
}

// Copy puts the marked area on the clipboard at full resolution; Cut also
// clears it to the background in the picture.
TEST_F(ZoomOutTest, CopyAndCutTakeTheAreaAtFullResolution) {
  for (bool cut : {false, true}) {
    PatternPicture(640, 480);
    ZoomOut400();
    ViewDrag(100, 100, 200, 180);
    RECT p = MarkInPicture();
    EXPECT_EQ(p, (RECT{160, 80, 320, 208}));
    Menu(cut ? "Cut" : "Copy");
    EXPECT_EQ(ClipboardText(), PatternText(160, 80, 160, 128)) << (cut ? "cut" : "copy");
    EXPECT_EQ(Global(markPlaced), 0) << "the selection ends";
    EXPECT_EQ(EditState(), "autcPoF");
    EXPECT_EQ(Picture(150, 70, 180, 150) == PatternText(150, 70, 180, 150), !cut);
    if (cut) {
      EXPECT_EQ(Ink(Picture(160, 80, 160, 128)), 0);
      EXPECT_EQ(Picture(150, 70, 10, 150), PatternText(150, 70, 10, 150)) << "beside it";
      EXPECT_EQ(Global(imageFlag), 1);
      EXPECT_EQ(ViewText(110, 110, 80, 60), Text(60, std::string(80, '.'))) << "the view shows it";
    }
    d_->Key(VK_ESCAPE);
  }
}

// A pending paste is a rectangle of the bitmap's reduced size at the
// picture's top left; dragged partly off the picture, Accept writes only
// the part on it. The paste is copied from the clipboard or, when it cannot
// be, fetched again at Accept.
TEST_F(ZoomOutTest, APasteDraggedPartlyOffWritesThePartOnThePicture) {
  const Text bitmap = PatternText(3, 1, 20, 10);
  for (bool copied : {true, false}) {
    NewPicture(640, 480);
    ClipboardBitmap(bitmap);
    ZoomOut400();
    EXPECT_EQ(EditState(), "autcPoF");
    if (!copied) Baton([] { platform::debug::FailGdiCreationAfter(Kind::Bitmap, 0); });
    Menu("Paste");
    Baton([] { platform::debug::ClearGdiFaults(); });
    EXPECT_EQ(Global(pasteKind), copied ? 2 : 1);
    EXPECT_EQ(Mark(), (RECT{0, 50, 12, 56}));
    EXPECT_EQ(EditState(), "AUtcpof");
    ViewDrag(5, 52, -3, 48);  // 8 left and 4 up: off the picture's top left corner
    EXPECT_EQ(Mark(), (RECT{-8, 46, 4, 52}));
    Menu("Accept");
    EXPECT_EQ(Global(markPlaced), 0);
    EXPECT_EQ(Global(imageFlag), 1);
    // (-8, -4) in the window is (-12, -6) in the picture.
    Text want(20, std::string(30, '.'));
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 8; x++)
        want[size_t(y)][size_t(x)] = bitmap[size_t(y + 6)][size_t(x + 12)];
    EXPECT_EQ(Picture(0, 0, 30, 20), want) << (copied ? "copied" : "fetched again");
    d_->Key(VK_ESCAPE);
  }
}

// Escape during a pending paste leaves the view and the picture as it was.
TEST_F(ZoomOutTest, EscapeLeavesThePictureAsItWas) {
  ClipboardBitmap(Text(40, std::string(40, '#')));
  ZoomOut400();
  Menu("Paste");
  ViewDrag(5, 52, 105, 152);
  d_->Key(VK_ESCAPE);
  EXPECT_FALSE(View());
  EXPECT_EQ(Picture(0, 0, 640, 480), PatternText(0, 0, 640, 480));
  EXPECT_EQ(Global(imageFlag), 0);
}

// Paste From: a cut-out file of any kind, dragged partly off the picture's
// top left, goes into the picture without its columns and rows beside it;
// a Windows bitmap file goes in whole from the picture's corner.
TEST_F(ZoomOutTest, AFilePasteGoesStraightIntoThePicture) {
  std::string dir = (root_ / "cut").string();
  fs::create_directories(dir);
  const Text cut = PatternText(5, 2, 40, 20);
  const struct {
    const char* name;
    int kind;
    bool whole;
  } cases[] = {{"CUT.LMR", 0, false}, {"CUT.TIF", 1, false}, {"CUT.BMP", 3, true}};
  NewPicture(40, 20);
  Draw(0, 0, cut);
  for (const auto& c : cases)
    Baton([&] {
      lstrcpy(fileName, Dos(dir + "/" + c.name).c_str());
      wFileType = c.kind;
      int saved = c.kind == 1   ? SaveTiff(parent_, 0, 0, 40, 20)
                  : c.kind == 3 ? SaveBitmapFile(parent_, 0, 0, 40, 20, imageByteWid)
                                : SaveImg(parent_, 0, 0, 40, 20, imageByteWid);
      EXPECT_EQ(saved, 1) << c.name;
      fileName[0] = 0;
      wFileType = 0;
    });
  for (const auto& c : cases) {
    NewPicture(640, 480);
    ZoomOut400();
    Baton([&] { lstrcpy(clipPath, Dos(dir).c_str()); });
    Baton([&] { platform::dialogs::QueueAnswer({"", {{"106", c.name}}, "1"}); });
    Menu("Paste From...");
    EXPECT_EQ(Global(pasteKind), 3) << c.name;
    EXPECT_EQ(Global(wFileType), 0) << "the picture keeps its kind";
    EXPECT_EQ(Mark(), (RECT{0, 50, 25, 62})) << c.name;
    ViewDrag(5, 52, -5, 47);  // 10 left and 5 up: (-16, -8) in the picture
    Menu("Accept");
    EXPECT_EQ(Global(imageFlag), 1);
    Text want(30, std::string(50, '.'));
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 40; x++) {
        int px = c.whole ? x : x - 16, py = c.whole ? y : y - 8;
        if (px >= 0 && py >= 0) want[size_t(py)][size_t(px)] = cut[size_t(y)][size_t(x)];
      }
    EXPECT_EQ(Picture(0, 0, 50, 30), want) << c.name;
    d_->Key(VK_ESCAPE);
  }
}

// A PNG of greys is asked about when Paste From names it, before its place
// is shown, and goes in as the answer says; Cancel leaves nothing pending.
TEST_F(ZoomOutTest, AFilePasteOfGreysAsksFirst) {
  std::string python = filestest::Python();
  if (python.empty()) GTEST_SKIP() << "Pillow is missing";
  std::string dir = (root_ / "cut").string();
  fs::create_directories(dir);
  // Dark greys where the pattern is black, light ones elsewhere.
  const Text cut = PatternText(5, 2, 40, 20);
  std::string pgm = "P5\n40 20\n255\n";
  for (const std::string& row : cut)
    for (char c : row) pgm += char(c == '#' ? 60 : 200);
  filestest::WriteBytes(dir + "/grey.pgm", filestest::Bytes(pgm.begin(), pgm.end()));
  int status = 0;
  filestest::Run(python + " -c \"from PIL import Image; Image.open('" + dir + "/grey.pgm').save('" +
                     dir + "/GREY.PNG')\"",
                 &status);
  ASSERT_EQ(status, 0);
  // The question open now, answered with the threshold's button and push.
  auto answer = [&](const char* push) {
    bool asked = false;
    Baton([&] {
      auto top = platform::dialogs::TopDialog();
      if (!top || top->messageBox) return;
      asked = platform::dialogs::Check(top->hwnd, std::to_string(IDC_CVTTHRESHOLD), true) &&
              platform::dialogs::PressLater(top->hwnd, push);
    });
    d_->RunUntilIdle();
    return asked;
  };
  ZoomOut400();
  Baton([&] { lstrcpy(clipPath, Dos(dir).c_str()); });
  for (const char* push : {"Cancel", "OK"}) {
    Baton([&] { platform::dialogs::QueueAnswer({"", {{"106", "GREY.PNG"}}, "1"}); });
    Menu("Paste From...");
    EXPECT_EQ(Global(pasteKind), 0) << "nothing placed before the answer";
    ASSERT_TRUE(answer(push)) << push;
    EXPECT_EQ(TakeMessageBox(), "") << push;
    EXPECT_EQ(Global(pasteKind), push[0] == 'O' ? 3 : 0) << push;
    EXPECT_EQ(Global(markPlaced), push[0] == 'O' ? 1 : 0) << push;
  }
  EXPECT_EQ(Mark(), (RECT{0, 50, 25, 62}));
  ViewDrag(5, 52, -5, 47);  // 10 left and 5 up: (-16, -8) in the picture
  Menu("Accept");
  Text want = PatternText(0, 0, 50, 30);
  for (int y = 8; y < 20; y++)
    for (int x = 16; x < 40; x++) want[size_t(y - 8)][size_t(x - 16)] = cut[size_t(y)][size_t(x)];
  EXPECT_EQ(Picture(0, 0, 50, 30), want);
  d_->Key(VK_ESCAPE);
}

// A cut-out file's size is read without loading it; a file whose size
// cannot be read says so, and nothing is pending.
TEST_F(ZoomOutTest, AFilePasteHasTheFilesSize) {
  std::string dir = (root_ / "cut").string();
  fs::create_directories(dir);
  NewPicture(17, 5);
  Baton([&] {
    lstrcpy(fileName, Dos(dir + "/CUT.LMR").c_str());
    EXPECT_EQ(SaveImg(parent_, 0, 0, 17, 5, imageByteWid), 1);
    fileName[0] = 0;
  });
  NewPicture(640, 480);
  ZoomOut400();
  const struct {
    const char* name;
    RECT mark;
    const char* message;
  } cases[] = {{"CUT.LMR", {0, 50, 10, 53}, ""},
               {"NOSUCH.LMR", {}, "No Paste can be done from this file"}};
  for (const auto& c : cases) {
    Baton([&] {
      lstrcpy(clipName, Dos(dir + "/" + c.name).c_str());
      wFileType = 0;
      PostMessage(zoomOutWnd, PM_PASTEDONE, 0, 0);
    });
    EXPECT_EQ(TakeMessageBox(), c.message);
    EXPECT_EQ(Global(pasteKind), c.message[0] ? 0 : 3) << c.name;
    EXPECT_EQ(Global(markPlaced), c.message[0] ? 0 : 1) << c.name;
    if (!c.message[0]) {
      EXPECT_EQ(Mark(), c.mark);
    }
  }
}

// Escape and Zoom In leave the view: the paint window is back with its
// menus, the pick current.
TEST_F(ZoomOutTest, EscapeAndZoomInLeave) {
  for (bool escape : {true, false}) {
    ZoomOut400();
    for (int pos : {0, 3, 4, 5, 6, 7}) EXPECT_TRUE(PositionGrayed(pos)) << pos;
    EXPECT_TRUE(Grayed(IDM_ZOOMOUT));
    EXPECT_EQ(Global(theTool), 1);
    EXPECT_FALSE(d_->Visible(paint_));
    d_->Key(escape ? VK_ESCAPE : 'Z', escape ? 0 : platform::kCtrl);
    EXPECT_FALSE(View());
    EXPECT_TRUE(d_->Visible(paint_));
    EXPECT_EQ(Global(bZoomedOut), 0);
    for (int pos = 0; pos <= 7; pos++) EXPECT_FALSE(PositionGrayed(pos)) << pos;
    EXPECT_FALSE(Grayed(IDM_ZOOMOUT));
    EXPECT_EQ(Global(theTool), 1);
    EXPECT_EQ(Screen(0, 0, 200, 100), PatternText(0, 0, 200, 100));
    ChooseTool(9);  // every tool can be chosen again
  }
}

// The File menu is grayed in the view, and its keys with it: New, Save
// and Show Screen open nothing and the view stays.
TEST_F(ZoomOutTest, TheKeysOfTheGrayedFileMenuDoNothing) {
  ZoomOut400();
  for (WORD key : {WORD('N'), WORD('S'), WORD('C')}) {
    d_->Key(key, platform::kCtrl);
    EXPECT_EQ(d_->ActiveWindow(), parent_) << "nothing opened for " << char(key);
    EXPECT_EQ(Global(bZoomedOut), 1);
    EXPECT_TRUE(View());
  }
}

// Choosing the pick in the toolbox accepts what is pending and ends the
// mark: a selection changes nothing, a paste is written.
TEST_F(ZoomOutTest, ThePickButtonAcceptsAndEndsTheMark) {
  ZoomOut400();
  ViewDrag(100, 100, 200, 180);
  ChooseTool(1);
  EXPECT_EQ(Global(markPlaced), 0);
  EXPECT_EQ(Global(imageFlag), 0);
  EXPECT_EQ(Picture(0, 0, 640, 480), PatternText(0, 0, 640, 480));

  ClipboardBitmap(Text(4, std::string(6, '#')));
  Menu("Paste");
  ChooseTool(1);
  EXPECT_EQ(Global(markPlaced), 0);
  EXPECT_EQ(Global(imageFlag), 1);
  EXPECT_EQ(Picture(0, 0, 6, 4), Text(4, std::string(6, '#')));
}

// The Display commands lay the view out again in the paint window's place,
// the picture fitted anew.
TEST_F(ZoomOutTest, DisplayNoneAndAllLayTheViewOut) {
  ZoomOut();
  RECT before = d_->WindowRect(View());
  for (const char* item : {"Display/Display None", "Display/Display All"}) {
    EXPECT_TRUE(d_->ChooseMenu(parent_, item));
    RECT place{}, view = d_->WindowRect(View()), client = d_->ClientRectOnScreen(parent_);
    Baton([&] { place = limnarRct[PAINTWND]; });
    EXPECT_EQ(view.left - client.left, place.left) << item;
    EXPECT_EQ(view.top - client.top, place.top) << item;
    RECT r = OutRect();
    bool painted = true;
    for (const std::string& row :
         ViewText(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2))
      painted = painted && row.find('-') == std::string::npos;
    EXPECT_TRUE(painted) << item << ": the whole picture is there again";
    EXPECT_FALSE(d_->Visible(paint_));
  }
  EXPECT_EQ(d_->WindowRect(View()), before);
}

// After a size change the mark covers the same part of the picture.
TEST_F(ZoomOutTest, AResizedViewKeepsTheMarksPart) {
  ZoomOut400();
  ViewDrag(100, 100, 200, 180);
  RECT before = MarkInPicture();
  SizeView(600, 300);
  RECT after = MarkInPicture();
  EXPECT_NEAR(after.left, before.left, 2);
  EXPECT_NEAR(after.top, before.top, 2);
  EXPECT_NEAR(after.right, before.right, 2);
  EXPECT_NEAR(after.bottom, before.bottom, 2);
}

// The mouse-position box shows the picture pixel under the pointer; off
// the picture it keeps the last one, as over the normal view.
TEST_F(ZoomOutTest, TheMousePositionBoxShowsThePicturePixel) {
  d_->ChooseMenu(parent_, "Display/Mouse Position");
  ZoomOut400();
  const struct {
    POINT at;
    int x, y;  // shown
  } cases[] = {{{250, 200}, 400, 240},
               {{399, 349}, 638, 478},
               // Beside the picture, on the gray: the last pixel stays.
               {{100, 20}, 638, 478},
               {{200, 380}, 638, 478},
               {{0, 50}, 0, 0}};
  for (const auto& c : cases) {
    d_->MoveTo(View(), c.at.x, c.at.y);
    Baton([&] {
      ASSERT_TRUE(mouseWnd);
      EXPECT_EQ(int(GetDlgItemInt(mouseWnd, IDC_MOUSEX, NULL, TRUE)), c.x)
          << c.at.x << "," << c.at.y;
      EXPECT_EQ(int(GetDlgItemInt(mouseWnd, IDC_MOUSEY, NULL, TRUE)), c.y)
          << c.at.x << "," << c.at.y;
    });
  }
}

// --- Failures ---------------------------------------------------------------------------

// Copy To that cannot write its file, or whose dialog is cancelled, leaves
// the picture's own name, kind and state as they were.
TEST_F(ZoomOutTest, ACopyToThatFailsKeepsThePicturesName) {
  std::string dir = (root_ / "locked").string();
  fs::create_directories(dir);
  Baton([&] {
    lstrcpy(fileName, "OWN.TIF");
    wFileType = 1;
    lstrcpy(clipPath, Dos(dir).c_str());
  });
  ZoomOut400();
  const struct {
    const char* button;
    const char* message;
  } cases[] = {{"1", "Can't create file AREA.LMR"}, {"Cancel", ""}};
  for (const auto& c : cases) {
    ViewDrag(100, 100, 200, 180);
    Baton([&] {
      platform::debug::FailCreateIn(Dos(dir));
      platform::dialogs::QueueAnswer({"", {{"106", "area.lmr"}}, c.button});
    });
    Menu("Copy To...");
    EXPECT_EQ(TakeMessageBox(), c.message);
    Baton([] { platform::debug::ClearFileFaults(); });
    EXPECT_FALSE(fs::exists(dir + "/area.lmr"));
    Baton([&] {
      EXPECT_STREQ(fileName, "OWN.TIF");
      EXPECT_EQ(wFileType, 1);
      EXPECT_EQ(TerminateKill, 0);
      EXPECT_EQ(markPlaced, 0);
    });
    EXPECT_TRUE(View());
  }
}

TEST_F(ZoomOutTest, EachFailureSaysWhatWentWrong) {
  ZoomOut400();
  const struct {
    const char* what;
    std::function<void()> fault;
    const char* item;
    const char* message;
    int marked;  // the selection after it
    bool onClipboard;
    bool cleared;
  } cases[] = {
      {"no DC", [] { platform::debug::FailGdiCreationAfter(Kind::DC, 0); }, "Copy", "No DC's left",
       1, false, false},
      {"no bitmap", [] { platform::debug::FailGdiCreationAfter(Kind::Bitmap, 0); }, "Copy",
       "Copy Failed", 1, false, false},
      {"clipboard held", [] { ASSERT_TRUE(OpenClipboard(HWND())); }, "Copy",
       "Clipboard not Available", 0, false, false},
      // The strip is the second bitmap a cut makes, after the clipboard's (the
      // store pages through a bitmap it keeps).
      {"no strip", [] { platform::debug::FailGdiCreationAfter(Kind::Bitmap, 1); }, "Cut",
       "Copy done, Cut failed", 0, true, false},
  };
  for (const auto& c : cases) {
    ClipboardBitmap(Text{"#"});
    Baton([] { PostMessage(zoomOutWnd, WM_COMMAND, IDM_UNDO, 0); });
    d_->RunUntilIdle();
    ViewDrag(100, 100, 200, 180);
    Baton([&] { c.fault(); });
    d_->ChooseMenu(parent_, std::string("Edit/") + c.item);
    std::string shown = TakeMessageBox();
    Baton([] {
      platform::debug::ClearGdiFaults();
      CloseClipboard();
    });
    EXPECT_EQ(shown, c.message) << c.what;
    EXPECT_EQ(Global(markPlaced), c.marked) << c.what;
    EXPECT_EQ(ClipboardText().size() > 1, c.onClipboard) << c.what;
    EXPECT_EQ(Picture(0, 0, 640, 480), PatternText(0, 0, 640, 480)) << c.what;
  }
  // A paste of no bitmap.
  Baton([] {
    OpenClipboard(HWND());
    EmptyClipboard();
    CloseClipboard();
    PostMessage(zoomOutWnd, WM_PASTE, 0, 0);
  });
  EXPECT_EQ(TakeMessageBox(), "Clipboard does not contain a bitmap");
  EXPECT_EQ(Global(markPlaced), 0);
  EXPECT_EQ(EditState(), "autcpoF");
}

// A strip that cannot be painted says so once, and the painting stops
// there; the next repaint paints the whole picture.
TEST_F(ZoomOutTest, AStripThatCannotBePaintedSaysSoOnce) {
  ZoomOut400();
  Baton([] {
    platform::debug::FailGdiCreationAfter(Kind::Bitmap, 0);
    InvalidateRect(zoomOutWnd, NULL, TRUE);
  });
  EXPECT_EQ(TakeMessageBox(), "Can't allocate memory for image");
  EXPECT_EQ(TakeMessageBox(), "");
  Baton([] {
    platform::debug::ClearGdiFaults();
    InvalidateRect(zoomOutWnd, NULL, TRUE);
  });
  d_->RunUntilIdle();
  Text shown = ViewText(1, 51, 398, 298);
  int gray = 0;
  for (const std::string& row : shown)
    for (char c : row) gray += c == '-';
  EXPECT_EQ(gray, 0) << "all of it painted";
}

// Zooming out, marking, copying, cutting, pasting and leaving keep no object.
TEST_F(ZoomOutTest, TheViewKeepsNoObject) {
  auto work = [&] {
    ZoomOut400();
    ViewDrag(100, 100, 200, 180);
    Menu("Copy");
    ViewDrag(100, 100, 200, 180);
    Menu("Cut");
    Menu("Paste");
    ViewDrag(5, 52, 105, 152);
    Menu("Accept");
    Menu("Paste");
    d_->Key(VK_ESCAPE);
    ClipboardBitmap(Text(8, std::string(8, '#')));
  };
  work();  // once, for what the first time makes to stay
  painting::GdiCounts counts = painting::CountGdi();
  work();
  EXPECT_EQ(painting::CountGdi(), counts);
}

// --- Print mode -------------------------------------------------------------------------

// The Print dialog's Partial marks the area in the view, on the test's own
// printer: the marked area is printed and the normal view returns.
class ZoomPrintTest : public ZoomOutTest {
 protected:
  void SetUp() override {
    printtest::InstallFakePrinter();
    ZoomOutTest::SetUp();
    std::ofstream(root_ / "WIN.INI") << "[windows]\r\ndevice=Fake,FAKEPRT,LPT1:\r\n"
                                     << "[devices]\r\nFake=FAKEPRT,LPT1:\r\n";
    Baton([&] { PostMessage(parent_, WM_WININICHANGE, 0, 0); });
    d_->RunUntilIdle();
  }
  void TearDown() override {
    ZoomOutTest::TearDown();
    printtest::RemoveFakePrinter();
  }
  // File > Print with Partial and OK: the zoom-out view in print mode.
  void PartialPrint() {
    EXPECT_TRUE(d_->ChooseMenu(parent_, "File/Print..."));
    Baton([&] {
      auto dialog = platform::dialogs::TopDialog();
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(platform::dialogs::Check(dialog->hwnd, "132", true));
      EXPECT_TRUE(platform::dialogs::PressLater(dialog->hwnd, "1"));
    });
    d_->RunUntilIdle();
    ASSERT_TRUE(View());
    SizeView(400, 400);
  }
};

TEST_F(ZoomPrintTest, PartialPrintsTheMarkedArea) {
  PartialPrint();
  EXPECT_EQ(Global(theTool), 7) << "the tool stays";
  EXPECT_TRUE(Grayed(IDM_ZOOMOUT));
  // Neither copies nor pastes while the area to print is marked.
  ClipboardBitmap(Text(4, std::string(6, '#')));
  d_->Key(VK_INSERT, platform::kShift);
  EXPECT_EQ(Global(pasteKind), 0);
  ViewClick(150, 150);
  EXPECT_TRUE(View()) << "an empty area: another try";
  EXPECT_EQ(printtest::Log().Count("STARTDOC"), 0);

  ViewDrag(200, 180, 10, 20);  // partly above the picture: (16, 0) to (320, 208)
  EXPECT_FALSE(View());
  EXPECT_EQ(printtest::Log().Count("STARTDOC"), 1);
  ASSERT_EQ(printtest::Log().pages.size(), 1u);
  Baton([&] { EXPECT_EQ(DrawProc, dpArray[7]); });
  EXPECT_TRUE(d_->Visible(paint_));
  for (int pos : {0, 1, 2, 3, 4, 5, 7}) EXPECT_FALSE(PositionGrayed(pos)) << pos;
}

TEST_F(ZoomPrintTest, EscapeLeavesWithoutPrinting) {
  PartialPrint();
  d_->Key(VK_ESCAPE);
  EXPECT_FALSE(View());
  EXPECT_EQ(printtest::Log().Count("STARTDOC"), 0);
  Baton([&] { EXPECT_EQ(DrawProc, dpArray[7]); });
}

// --- Larger than memory ---------------------------------------------------------------

// A picture much larger than the memory it may take: the marked area is
// copied, cut and saved with its exact pixels, and libtiff and Pillow read
// the saved files.
class LargePictureTest : public ZoomOutTest {
 protected:
  void SetUp() override {
    ZoomTest::SetUp();
#ifndef LIMNAR_HAVE_LIBTIFF
    GTEST_SKIP() << "libtiff is needed to make the picture";
#else
    // The picture opened from a file as a user opens it, with room for a
    // third of its 1.5 MB of bands beside what the program holds already.
    dir_ = (root_ / "big").string();
    fs::create_directories(dir_);
    filestest::Image image;
    image.width = 4000;
    image.height = 3000;
    for (int y = 0; y < image.height; y++) {
      filestest::Bytes row(image.RowSize(), 0xFF);
      for (int x = 0; x < image.width; x++)
        if (PatternBlack(x, y)) row[size_t(x / 8)] &= BYTE(~(0x80 >> (x % 8)));
      image.rows.push_back(row);
    }
    filestest::LibtiffOptions options;
    options.compression = 32773;
    options.rowsPerStrip = 16;
    ASSERT_TRUE(filestest::LibtiffWrite(dir_ + "/big.tif", image, options));
    Baton([&] {
      platform::debug::SetGlobalBudget(platform::debug::GlobalBytesInUse() + 512 * 1024);
      platform::debug::ResetGlobalCounters();
      lstrcpy(filePath, Dos(dir_).c_str());
      lstrcpy(fileName, "BIG.TIF");
      PostMessage(parent_, WM_COMMAND, IDM_OPENCMDLINE, 0);
    });
    d_->RunUntilIdle();
    ASSERT_EQ(Global(imageWid), 4000);
    ASSERT_EQ(Global(imageHgt), 3000);
#endif
  }
  void TearDown() override {
    Baton([] { platform::debug::SetGlobalBudget(0); });
    ZoomOutTest::TearDown();
  }
  // The store is read from the test, outside the program: with all the
  // memory it needs.
  Text Stored(int x, int y, int w, int h) {
    Baton([] { platform::debug::SetGlobalBudget(0); });
    return Picture(x, y, w, h);
  }
  std::string dir_;
  // The marked area (1000, 750) to (3000, 2250), through Copy To into name.
  void SaveArea(const std::string& dir, const char* name) {
    Baton([&] { lstrcpy(clipPath, Dos(dir).c_str()); });
    ViewDrag(100, 125, 300, 275);
    Baton([&] { platform::dialogs::QueueAnswer({"", {{"106", name}}, "1"}); });
    Menu("Copy To...");
    EXPECT_EQ(platform::dialogs::PendingAnswers(), 0u);
  }
};

TEST_F(LargePictureTest, TheMarkedAreaIsCopiedCutAndSavedExactly) {
  ZoomOut400();
  ViewDrag(100, 125, 300, 275);
  ASSERT_EQ(MarkInPicture(), (RECT{1000, 750, 3000, 2250}));
  Menu("Copy");
  EXPECT_TRUE(ClipboardText() == PatternText(1000, 750, 2000, 1500)) << "the copy";
  EXPECT_GT(platform::debug::GlobalDiscardCount(), 0u) << "the bands went to the swap files";

  std::string dir = (root_ / "out").string();
  fs::create_directories(dir);
  SaveArea(dir, "AREA.TIF");
  SaveArea(dir, "AREA.BMP");
  EXPECT_EQ(Global(wFileType), 1) << "the picture keeps its kind";
  EXPECT_EQ(Global(imageFlag), 0);
  filestest::Image image;
  ASSERT_TRUE(filestest::LibtiffRead(dir + "/area.tif", &image));
  EXPECT_EQ(image.width, 2000);
  EXPECT_EQ(image.height, 1500);
  bool same = image.width == 2000 && image.height == 1500;
  for (int y = 0; same && y < image.height; y++)
    for (int x = 0; same && x < image.width; x++)
      same = ((image.rows[size_t(y)][size_t(x / 8)] >> (7 - x % 8)) & 1) ==
             !PatternBlack(1000 + x, 750 + y);
  EXPECT_TRUE(same) << "libtiff's pixels";
  std::string py = filestest::Python();
  for (const char* file : {"area.tif", "area.bmp"}) {
    if (py.empty()) break;
    // Pillow's black pixels of every row, against the pattern's.
    int status = 0;
    std::string out = filestest::Run(
        py +
            " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('1'); "
            "w, h = im.size; px = im.load(); "
            "print(w, h, sum(px[x, y] == 0 for y in range(h) for x in range(w)), "
            "sum(x * 3 + y for y in range(h) for x in range(w) if px[x, y] == 0))\" '" +
            dir + "/" + file + "'",
        &status);
    long long black = 0, sum = 0;
    for (int y = 0; y < 1500; y++)
      for (int x = 0; x < 2000; x++)
        if (PatternBlack(1000 + x, 750 + y)) black++, sum += x * 3 + y;
    EXPECT_EQ(status, 0) << file;
    EXPECT_EQ(out, "2000 1500 " + std::to_string(black) + " " + std::to_string(sum) + "\n") << file;
  }

  ViewDrag(100, 125, 300, 275);
  Menu("Cut");
  EXPECT_TRUE(ClipboardText() == PatternText(1000, 750, 2000, 1500)) << "the cut";
  EXPECT_EQ(Global(imageFlag), 1);
  EXPECT_EQ(Ink(Stored(1000, 750, 2000, 1500)), 0);
  EXPECT_TRUE(Stored(990, 740, 10, 1520) == PatternText(990, 740, 10, 1520)) << "beside the cut";
  EXPECT_TRUE(Stored(3000, 2250, 1000, 750) == PatternText(3000, 2250, 1000, 750));
}

}  // namespace
}  // namespace zoomtest
