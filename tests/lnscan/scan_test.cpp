// The whole path: Limnar's File menu starts the scanner program through
// the loader, the scanner scans SANE's test device and hands the store over
// by DDE, and Limnar's picture is what SANE delivered (read with scanimage
// from the same backend and options).
#include "lnscan_fixture.h"

#include <cmath>

#include "platform/dialogs.h"

namespace lnscantest {
namespace {

bool HaveScanImage() { return system("scanimage --version >/dev/null 2>&1") == 0; }

struct Case {
  const char* name;
  int picture;     // the radio button
  const char* dpi;  // the resolution list's item
  const char* left, *top, *width, *height;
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
    if (&c != cases) driver_->WithBaton([] { platform::dialogs::QueueAnswer({"Save current image %s ?", {}, "No"}); });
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

}  // namespace
}  // namespace lnscantest
