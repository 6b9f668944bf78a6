// What can go wrong around a scan, and what each leaves: a clear message,
// Limnar's picture as it was, and no blocks, swap files, windows or tasks
// behind.
#include <filesystem>

#include "klvlib_debug.h"
#include "lnscan_fixture.h"
#include "platform/dialogs.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"

namespace lnscantest {
namespace {

namespace fs = std::filesystem;

int LimnarWidth(platform::TestDriver& d) {
  int w = 0;
  d.WithBaton([&] { w = imageWid; });
  return w;
}

bool LastMessageStarts(const std::string& start) {
  auto m = Messages();
  return !m.empty() && m.back().rfind(start, 0) == 0;
}

TEST_F(ScanTest, WithoutAScannerTheUserIsToldAndCanCloseIt) {
  Sane({});
  auto& d = Start();
  // Once first: the system colours' brushes it uses are made once.
  Answer("No scanner was found.*");
  ASSERT_NE(OpenScanner(), HWND());
  Click(IDC_CLOSE);
  EXPECT_FALSE(LoadedProgramsRun(5000));
  const Counts before = Now();
  Answer("No scanner was found.*");
  ASSERT_NE(OpenScanner(), HWND());
  EXPECT_TRUE(LastMessageStarts("No scanner was found."));
  EXPECT_EQ(Text(IDC_STATUS), "No scanner found.");
  d.WithBaton([&] { EXPECT_FALSE(IsWindowEnabled(Control(IDC_SCAN))); });
  Click(IDC_CLOSE);
  EXPECT_FALSE(LoadedProgramsRun(5000));
  d.WithBaton([] { EXPECT_EQ(ddeInProgress, 0); });
  EXPECT_EQ(Now(), before);
}

// The device fails as asked; each time the user hears why, Limnar keeps
// its picture and the scan leaves nothing.
TEST_F(ScanTest, ADeviceThatFailsIsToldAndLeavesNothing) {
  Sane({"lnsfault"});
  struct Case {
    const char* fault;
    const char* message;
    const char* status;
  } const cases[] = {
      {"width=300,lines=200,failat=120",
       "The scanner stopped in the middle of the scan: Error during device I/O.",
       "The scan failed."},
      {"startfail=1", "The scanner cannot start: Scanner cover is open.",
       "The scanner did not start."},
      {"width=40000", "A picture of 40000 x 80 pixels is larger than Limnar can take",
       "The picture would be too large."},
      {"lines=50,deliver=0", "The scanner sent no picture.", "The scanner sent no picture."},
  };
  auto& d = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    setenv("LNSFAULT", c.fault, 1);
    ASSERT_NE(OpenScanner(), HWND());
    const Counts before = Now();
    Answer(std::string(c.message) + "*");
    Click(IDC_SCAN);
    RunScan();
    EXPECT_TRUE(LastMessageStarts(c.message)) << (Messages().empty() ? "" : Messages().back());
    EXPECT_EQ(Text(IDC_STATUS), c.status);
    EXPECT_EQ(LimnarWidth(d), 50);
    EXPECT_EQ(Now(), before);
    Click(IDC_CLOSE);
    EXPECT_FALSE(LoadedProgramsRun(5000));
  }
}

TEST_F(ScanTest, APictureTooLargeIsToldBeforeTheScan) {
  Sane({"lnsfault"});
  setenv("LNSFAULT", "maxdpi=9600", 1);
  auto& d = Start();
  ASSERT_NE(OpenScanner(), HWND());
  Choose(IDC_RESOLUTION, "9600 dpi");
  Fill(IDC_WIDTH, "100");
  Answer("A picture of 37795 x 15118 pixels is larger than Limnar can take*");
  Click(IDC_SCAN);
  EXPECT_TRUE(LastMessageStarts("A picture of 37795 x 15118 pixels"));
  EXPECT_EQ(Text(IDC_STATUS), "Ready.");
  EXPECT_EQ(LimnarWidth(d), 50);
}

TEST_F(ScanTest, APictureTheStoreHasNoRoomForIsTold) {
  Sane({"lnsfault"});
  setenv("LNSFAULT", "width=2000,lines=2000", 1);
  auto& d = Start();
  ASSERT_NE(OpenScanner(), HWND());
  const Counts before = Now();
  // The swap files' disk has 300 KB left; the picture needs 500 KB.
  d.WithBaton([] {
    platform::debug::SetFakeDiskFree(3, 300 * 1024, uint64_t(1) << 30);
    VIRTRECALCDISKSPACE();
  });
  Answer("There is not enough memory and disk space*");
  Click(IDC_SCAN);
  EXPECT_TRUE(LastMessageStarts(
      "There is not enough memory and disk space for a picture of 2000 x 2000 pixels."));
  EXPECT_EQ(LimnarWidth(d), 50);
  EXPECT_EQ(Now(), before);
  d.WithBaton([] { platform::debug::ClearFakeDiskFree(); });
}

TEST_F(ScanTest, CancelStopsTheScanAndKeepsNothing) {
  Sane({"lnsfault"});
  setenv("LNSFAULT", "width=1000,lines=1000", 1);  // a megabyte: many ticks
  auto& d = Start();
  ASSERT_NE(OpenScanner(), HWND());
  const Counts before = Now();
  Click(IDC_SCAN);
  d.AdvanceTime(30);
  const std::string during = Text(IDC_STATUS);
  EXPECT_EQ(during.rfind("Scanning: ", 0), 0u) << during;
  EXPECT_NE(during, "Scanning: 0 of 1000 rows");
  Click(IDCANCEL);
  EXPECT_EQ(Text(IDC_STATUS), "Scan cancelled.");
  EXPECT_EQ(LimnarWidth(d), 50);
  EXPECT_EQ(Now(), before);
  // The device is free again: the next scan runs to its end.
  Click(IDC_SCAN);
  RunScan();
  EXPECT_EQ(LimnarWidth(d), 1000);
}

TEST_F(ScanTest, LimnarClosingDuringAScanEndsItAndLeavesNothing) {
  Sane({"lnsfault"});
  setenv("LNSFAULT", "width=1000,lines=1000", 1);
  const size_t globals = platform::LiveCount(platform::Kind::GlobalMemory);
  auto& d = Start();
  ASSERT_NE(OpenScanner(), HWND());
  Click(IDC_SCAN);
  d.AdvanceTime(30);
  ASSERT_EQ(Text(IDC_STATUS).rfind("Scanning: ", 0), 0u);
  // Closed from its system menu; the clock stands (a menu's clicks would
  // let it run, and the scan end).
  d.WithBaton([&] { PostMessage(parent_, WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(d.WaitForExit(), 0);
  // The scanner heard of it and ended by itself.
  EXPECT_FALSE(LoadedProgramsRun(5000));
  d.WithBaton([&] {
    EXPECT_EQ(klvlib::debug::Capacity(), 0) << "the library outlived its client";
    EXPECT_EQ(platform::LiveCount(platform::Kind::GlobalMemory), globals);
    EXPECT_EQ(platform::debug::OpenFileCount(), 0u);
  });
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string().rfind("~VME", 0), 0u) << e.path();
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ScanTest, AHeightNotKnownBeforehandIsTheRowsThatCame) {
  Sane({"lnsfault"});
  struct Case {
    const char* fault;
    int height;
  } const cases[] = {
      {"width=120,lines=-1,deliver=150", 150},  // a hand scanner
      {"width=120,lines=200,deliver=90", 90},   // the page ended early
      {"width=120,lines=20,deliver=30", 30},    // or late
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    setenv("LNSFAULT", c.fault, 1);
    ASSERT_NE(OpenScanner(), HWND());
    Click(IDC_GREY);
    if (&c != cases) Answer("Save current image %s ?", "No");
    Click(IDC_SCAN);
    RunScan();
    Bits got = Picture();
    ASSERT_EQ(got.width, 120);
    ASSERT_EQ(got.height, c.height);
    int wrong = 0;
    for (int y = 0; y < got.height; ++y)
      for (int x = 0; x < got.width; ++x) wrong += got.At(x, y) != (FaultGrey(x, y) >= 128);
    EXPECT_EQ(wrong, 0);
    Click(IDC_CLOSE);
  }
}

}  // namespace
}  // namespace lnscantest
