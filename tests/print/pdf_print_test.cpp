// The program printing on the real PDF printer: pdfinfo reads the pages
// and the paper, and pdftoppm at the driver's resolution renders the
// picture's pixels exactly where the page rectangle says.
#include <algorithm>
#include <filesystem>

#include "../files/picture_fixture.h"
#include "pdf_tools.h"

namespace printtest {
namespace {

namespace fs = std::filesystem;

class PdfPrint : public filestest::PictureTest {
 protected:
  void SetUp() override {
    out_ = shelltest::MakeTempDir();
    std::string port = "C:" + out_;
    std::replace(port.begin(), port.end(), '/', '\\');
    Setting("windows", "device", "PDF Test,PDF," + port);
    Setting("devices", "PDF Test", "PDF," + port);
    Setting("PDF Test", "resolution", "300");
    Setting("PDF Test", "paper", "A4");
    filestest::PictureTest::SetUp();
  }
  void TearDown() override {
    filestest::PictureTest::TearDown();
    shelltest::RemoveTree(out_);
  }
  void Print(const std::string& copies) {
    Answer("OK", "Enter print options ...", {{"128", copies}});
    Command(IDM_PRINT);
  }
  // Rendered page pixels that differ from the picture placed at (x0, y0),
  // one pixel per printer unit; everything else white.
  int Wrong(const Bitmap& page, const std::vector<filestest::Bytes>& rows, int x0, int y0) {
    int wrong = 0;
    for (int y = 0; y < page.height; y++)
      for (int x = 0; x < page.width; x++) {
        const int px = x - x0, py = y - y0;
        const bool black = px >= 0 && py >= 0 && px < imageWid && py < imageHgt &&
                           !(rows[size_t(py)][size_t(px / 8)] & (0x80 >> (px % 8)));
        if (page.Black(x, y) != black && wrong++ < 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
    return wrong;
  }
  std::string out_;
};

TEST_F(PdfPrint, ThePictureLandsPixelForPixelWhereThePageRectangleSays) {
  MakePicture(301, 203, 17);
  const auto rows = PictureRows();
  lstrcpy(fileName, "SAMPLE.LMR");
  Print("1");
  const std::string pdf = out_ + "/sample.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  auto info = PdfInfo(pdf);
  EXPECT_EQ(info["Pages"], "1");
  EXPECT_EQ(info["Page size"], "595.276 x 841.89 pts (A4)");
  auto page = RenderPage(pdf, 1, 300);
  ASSERT_TRUE(page);
  EXPECT_EQ(Wrong(*page, rows, 0, 0), 0);

  // The printout an inch from the left and half an inch from the top (in
  // the middle of a unit, so that no truncation takes one away), and two
  // copies: the driver makes none itself, so the page is printed twice.
  FirstPrint = 0;
  pageLeftMM = 300.5 * hSizePrt / hResPrt;
  pageTopMM = 150.5 * vSizePrt / vResPrt;
  pageWidthMM = 301.0 * hSizePrt / hResPrt;
  pageHeightMM = 203.0 * vSizePrt / vResPrt;
  RECT rect;
  PageRect(&rect);
  EXPECT_EQ(rect, (RECT{300, 150, 601, 353}));
  Print("2");
  const std::string two = out_ + "/sample-2.pdf";
  ASSERT_TRUE(fs::exists(two));
  EXPECT_EQ(PdfInfo(two)["Pages"], "2");
  for (int n : {1, 2}) {
    auto p = RenderPage(two, n, 300);
    ASSERT_TRUE(p);
    EXPECT_EQ(Wrong(*p, rows, 300, 150), 0) << "page " << n;
  }
}

}  // namespace
}  // namespace printtest
