// The whole path: Limnar's File menu starts the scanner program through
// the loader, the scanner scans SANE's test device and hands the store over
// by DDE, and Limnar's picture is what SANE delivered (read with scanimage
// from the same backend and options).
#include "lnscan_fixture.h"

#include <cmath>

#include "platform/dialogs.h"
#include "platform/task.h"

namespace lnscantest {
namespace {

bool HaveScanImage() { return system("scanimage --version >/dev/null 2>&1") == 0; }

struct Case {
  const char* name;
  int picture;      // the radio button
  const char* dpi;  // the resolution list's item
  const char *left, *top, *width, *height;
  const char* options;  // scanimage's for the same scan
};

TEST_F(ScanTest, TheScannedPictureIsWhatSaneDelivered) {
  if (!HaveScanImage()) GTEST_SKIP() << "scanimage (sane-utils) is not installed";
  const Case cases[] = {
      {"line art", IDC_LINEART, "50 dpi", "0", "0", "80", "100",
       "--mode Gray --depth 1 --resolution 50 -l 0 -t 0 -x 80 -y 100"},
      {"grey, a part at 75 dpi", IDC_GREY, "75 dpi", "10", "5", "40", "30",
       "--mode Gray --depth 8 --resolution 75 -l 10 -t 5 -x 40 -y 30"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenScanner(), HWND());
    Choose(IDC_RESOLUTION, c.dpi);
    Fill(IDC_LEFT, c.left);
    Fill(IDC_TOP, c.top);
    Fill(IDC_WIDTH, c.width);
    Fill(IDC_HEIGHT, c.height);
    Click(c.picture);
    // The scan before has left Limnar's picture unsaved: it asks first.
    if (&c != cases)
      driver_->WithBaton([] {
        platform::dialogs::QueueAnswer({"Save current image %s ?", {}, "No"});
      });
    Click(IDC_SCAN);
    RunScan();
    EXPECT_EQ(Text(IDC_STATUS).rfind("The picture is in Limnar", 0), 0u) << Text(IDC_STATUS);
    int w, h;
    std::vector<int> grey;
    ASSERT_TRUE(ScanImage(c.options, &w, &h, &grey));
    Bits got = Picture();
    ASSERT_EQ(got.width, w);
    ASSERT_EQ(got.height, h);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) wrong += got.At(x, y) != (grey[size_t(y * w + x)] >= 128);
    EXPECT_EQ(wrong, 0) << "of " << w * h << " pixels";
    EXPECT_EQ(driver_->Title(parent_), "Limnar - Untitled");
    Click(IDC_CLOSE);
    EXPECT_FALSE(driver_->Visible(scanner_));
  }
}

// Error diffusion keeps the grey levels: over each block of 16 x 16 pixels
// of the device's grey ramp, the share of white pixels is its mean grey.
TEST_F(ScanTest, DitheredGreyKeepsTheGreyLevels) {
  Sane({"lnsfault"});
  setenv("LNSFAULT", "width=256,lines=64", 1);
  Start();
  ASSERT_NE(OpenScanner(), HWND());
  Click(IDC_DITHERED);
  Click(IDC_SCAN);
  RunScan();
  Bits got = Picture();
  ASSERT_EQ(got.width, 256);
  ASSERT_EQ(got.height, 64);
  for (int by = 0; by < 64; by += 16)
    for (int bx = 0; bx < 256; bx += 16) {
      int white = 0, grey = 0;
      for (int y = by; y < by + 16; ++y)
        for (int x = bx; x < bx + 16; ++x) {
          white += got.At(x, y);
          grey += FaultGrey(x, y);
        }
      EXPECT_NEAR(white * 255.0 / 256, grey / 256.0, 24) << "block at " << bx << ", " << by;
    }
}

// Scan after scan, each scanner closed again: with Limnar back at a
// picture of the size it had, every count is where it was.
TEST_F(ScanTest, EachScanLeavesTheCountsWhereTheyWere) {
  auto& d = Start();
  // Once first: the system colours' brushes the window uses are made once.
  ASSERT_NE(OpenScanner(), HWND());
  Click(IDC_CLOSE);
  EXPECT_FALSE(LoadedProgramsRun(5000));
  const Counts before = Now();
  for (int scan = 0; scan < 3; ++scan) {
    SCOPED_TRACE(scan);
    ASSERT_NE(OpenScanner(), HWND());
    if (scan) Answer("Save current image %s ?", "No");
    Click(IDC_SCAN);
    RunScan();
    EXPECT_EQ(Text(IDC_STATUS), "The picture is in Limnar: 157 x 196 pixels.");
    Click(IDC_CLOSE);
    EXPECT_FALSE(LoadedProgramsRun(5000));
    d.WithBaton([] {
      EXPECT_EQ(imageWid, 157);
      AllocImg(50, 50, 1, 1, 1);
      EXPECT_EQ(ddeInProgress, 0);
      for (const char* name : {"lns", "scan", "scanparms"})
        EXPECT_EQ(GlobalFindAtom(name), 0) << name;
    });
    EXPECT_EQ(Now(), before);
  }
}

// Choosing Scan Image again brings the scanner that runs to the front.
TEST_F(ScanTest, ASecondScanImageBringsTheScannerForward) {
  auto& d = Start();
  ASSERT_NE(OpenScanner(), HWND());
  HWND first = scanner_;
  d.WithBaton([&] { SetActiveWindow(parent_); });
  EXPECT_EQ(d.ActiveWindow(), parent_);
  ASSERT_TRUE(d.ChooseMenu(parent_, "File/Scan Image..."));
  EXPECT_EQ(d.ActiveWindow(), first);
  int scanners = 0;
  for (HWND h : d.TopLevelWindows()) scanners += d.Title(h) == "LNScan";
  EXPECT_EQ(scanners, 1);
}

// A changed picture is not lost: Limnar asks first. Cancel keeps it, and
// the scanner keeps its scan for Send.
TEST_F(ScanTest, LimnarAsksBeforeAScanReplacesAChangedPicture) {
  auto& d = Start();
  PaintInLimnar();
  Bits mine = Picture();
  ASSERT_EQ(mine.At(20, 15), 0);
  ASSERT_NE(OpenScanner(), HWND());
  Answer("Save current image Untitled ?", "Cancel");
  Click(IDC_SCAN);
  RunScan();
  EXPECT_EQ(Text(IDC_STATUS), "Limnar kept its own picture. Send hands this scan over again.");
  Bits kept = Picture();
  EXPECT_EQ(kept.rows, mine.rows);
  d.WithBaton([&] { EXPECT_TRUE(IsWindowEnabled(Control(IDC_SEND))); });
  Answer("Save current image Untitled ?", "No");
  Click(IDC_SEND);
  EXPECT_EQ(Text(IDC_STATUS), "The picture is in Limnar: 157 x 196 pixels.");
  d.WithBaton([] {
    EXPECT_EQ(imageWid, 157);
    EXPECT_EQ(imageFlag, 1);
  });
}

// LNSCAN started otherwise: without Limnar's id, with an id no client has,
// or while Limnar talks to another copy.
TEST_F(ScanTest, AScannerLimnarDidNotStartTellsSoAndEnds) {
  auto& d = Start();
  ASSERT_NE(OpenScanner(), HWND());
  char id[8];
  snprintf(id, sizeof id, "%4.4X", unsigned(WORD(d.Instance())));
  struct Case {
    std::string command;
    const char* message;
  } const cases[] = {
      {"LNSCAN", "LNScan scans pictures for Limnar. Start it from Limnar: File, Scan Image."},
      {"LNSCAN FFFE", "LNScan scans pictures for Limnar. Start it from Limnar: File, Scan Image."},
      {"LNSCAN 12345", "LNScan scans pictures for Limnar. Start it from Limnar: File, Scan Image."},
      {std::string("LNSCAN ") + id,
       "Limnar does not answer: it is working with another LNScan already, or it has closed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Answer(c.message);
    d.Perform([&] { EXPECT_GE(WinExec(c.command.c_str(), SW_SHOWNORMAL), 32); });
    EXPECT_EQ(Messages().back(), c.message);
    int tasks = 0;
    d.WithBaton([&] {
      for (platform::Task* t : platform::AllTasks()) tasks += t->loaded;
    });
    EXPECT_EQ(tasks, 1);  // the first scanner only
  }
  // That one still works.
  Click(IDC_SCAN);
  RunScan();
  EXPECT_EQ(Text(IDC_STATUS), "The picture is in Limnar: 157 x 196 pixels.");
}

}  // namespace
}  // namespace lnscantest
