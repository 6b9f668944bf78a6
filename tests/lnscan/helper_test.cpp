// SANE runs in lnscan-sane, a process of the scanner program's own: one
// that dies or hangs costs only itself. The user hears so within the time
// limit, the next scan starts SANE again, and no process is left behind.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "lnscan_fixture.h"

namespace lnscantest {
namespace {

namespace fs = std::filesystem;

// The helpers this process started and has not reaped (zombies too).
int Helpers() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream f(e.path() / "stat");
    std::string stat;
    if (!std::getline(f, stat)) continue;
    size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string comm = stat.substr(open + 1, close - open - 1);
    char state = 0;
    long ppid = 0;
    if (sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) continue;
    n += ppid == getpid() && comm == "lnscan-sane";
  }
  return n;
}

int LimnarWidth(platform::TestDriver& d) {
  int w = 0;
  d.WithBaton([&] { w = imageWid; });
  return w;
}

std::string LastMessage() {
  auto m = Messages();
  return m.empty() ? "" : m.back();
}

class HelperTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    // The limits, short: a helper that hangs is given up in 1.5 s.
    setenv("LNSCAN_SANE_WAIT_MS", "1500", 1);
  }
  void TearDown() override {
    ScanTest::TearDown();
    unsetenv("LNSCAN_SANE_WAIT_MS");
    unsetenv("LNSFAULT");
  }
};

TEST_F(HelperTest, AHelperThatDiesOrHangsIsToldAndTheNextScanWorks) {
  Sane({"lnsfault"});
  struct Case {
    const char* fault;
    const char* why;
  } const cases[] = {
      {"width=1000,lines=1000,dieat=300", "SANE, which drives it, ended unexpectedly"},
      {"width=1000,lines=1000,hangat=300", "it stopped answering"},
      {"hangstart=1", "it stopped answering"},
  };
  auto& d = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    setenv("LNSFAULT", c.fault, 1);
    ASSERT_NE(OpenScanner(), HWND());
    EXPECT_EQ(Helpers(), 1);
    const Counts before = Now();
    const std::string lost = std::string("The scanner was lost: ") + c.why + ".";
    Answer(lost + "*");
    const auto t0 = std::chrono::steady_clock::now();
    Click(IDC_SCAN);
    RunScan(100000);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(Text(IDC_STATUS), lost);
    EXPECT_EQ(LastMessage().rfind(lost, 0), 0u) << LastMessage();
    // Within the limit (and a margin for a loaded machine), not for ever.
    EXPECT_LT(seconds, 15.0);
    EXPECT_EQ(LimnarWidth(d), 50);
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(Helpers(), 0) << "the lost helper is reaped";
    // The device behaves again: Scan starts SANE afresh and scans.
    setenv("LNSFAULT", "width=120,lines=40", 1);
    if (&c != cases) Answer("Save current image %s ?", "No");  // the scan before
    Click(IDC_SCAN);
    RunScan();
    EXPECT_EQ(Text(IDC_STATUS), "The picture is in Limnar: 120 x 40 pixels.");
    EXPECT_EQ(Helpers(), 1);
    Click(IDC_CLOSE);
    EXPECT_FALSE(LoadedProgramsRun(5000));
    EXPECT_EQ(Helpers(), 0) << "the scanner program's end ends its helper";
    d.WithBaton([] { AllocImg(50, 50, 1, 1, 1); });  // as wide as before, for the next case
  }
}

// Cancel while the helper hangs in a read: it is given up within the
// limit and the window is free again.
TEST_F(HelperTest, CancelOfAScanThatHangsEndsIt) {
  Sane({"lnsfault"});
  setenv("LNSFAULT", "width=1000,lines=1000,hangat=100", 1);
  auto& d = Start();
  ASSERT_NE(OpenScanner(), HWND());
  Click(IDC_SCAN);
  d.AdvanceTime(30);
  ASSERT_EQ(Text(IDC_STATUS).rfind("Scanning: ", 0), 0u) << Text(IDC_STATUS);
  Click(IDCANCEL);
  EXPECT_EQ(Text(IDC_STATUS), "Scan cancelled.");
  EXPECT_EQ(Helpers(), 0);
  unsetenv("LNSFAULT");
  Click(IDC_SCAN);
  RunScan();
  EXPECT_EQ(Text(IDC_STATUS), "The picture is in Limnar: 100 x 80 pixels.");
}

// SANE's test backend reads in a thread that its cancel ends
// asynchronously; scan after cancelled scan runs, every time, and at the
// end a whole scan is what it should be.
TEST_F(HelperTest, ScanCancelScanAgainAndAgain) {
  auto& d = Start();
  ASSERT_NE(OpenScanner(), HWND());
  Choose(IDC_RESOLUTION, "300 dpi");
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    Click(IDC_SCAN);
    d.AdvanceTime(3);
    ASSERT_EQ(Text(IDC_STATUS).rfind("Scanning: ", 0), 0u) << Text(IDC_STATUS);
    Click(IDCANCEL);
    ASSERT_EQ(Text(IDC_STATUS), "Scan cancelled.");
    ASSERT_LE(Helpers(), 1);
  }
  Choose(IDC_RESOLUTION, "50 dpi");
  Click(IDC_SCAN);
  RunScan();
  EXPECT_EQ(Text(IDC_STATUS).rfind("The picture is in Limnar", 0), 0u) << Text(IDC_STATUS);
  EXPECT_TRUE(Messages().empty());
  Click(IDC_CLOSE);
  EXPECT_FALSE(LoadedProgramsRun(5000));
  EXPECT_EQ(Helpers(), 0);
}

}  // namespace
}  // namespace lnscantest
