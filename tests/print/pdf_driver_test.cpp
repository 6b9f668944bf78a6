// PDF.DRV loaded by name as a printer driver: its page geometry, the
// pixels its PDF files hold (rendered back by pdftoppm), the names of the
// files, documents aborted or failing on a full disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "../user/dialogs/dialog_env.h"
#include "pdf_tools.h"
#include "platform/dialogs.h"
#include "platform/kernel_debug.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;
using printtest::PdfInfo;
using printtest::RenderPage;

struct Escapes {
  static int Int(HDC dc, int escape, int value, void* out = nullptr) {
    return Escape(dc, escape, sizeof value, reinterpret_cast<LPCSTR>(&value), out);
  }
  static bool Supports(HDC dc, int escape) { return Int(dc, QUERYESCSUPPORT, escape) > 0; }
};

class PdfDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = dtest::NewDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    platform::dialogs::ClearTranscript();
  }
  void TearDown() override {
    platform::debug::ClearFileFaults();
    platform::dialogs::ClearAnswers();
  }
  void Settings(const char* device, const char* dpi, const char* paper) {
    WriteProfileString(device, "resolution", dpi);
    WriteProfileString(device, "paper", paper);
  }
  HDC Open(const char* device = "PDF Test") {
    return CreateDC("PDF", device, dtest::Dos(dir_).c_str(), nullptr);
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  // A banded page: draw is called for each band with the band's rectangle.
  // The last escape's result.
  int BandedPage(HDC dc, const std::function<void(HDC, const RECT&)>& draw) {
    for (;;) {
      RECT band;
      int r = Escape(dc, NEXTBAND, 0, nullptr, &band);
      if (r <= 0 || IsRectEmpty(&band)) return r;
      draw(dc, band);
    }
  }
  std::string dir_;
};

TEST_F(PdfDriver, PageGeometryFollowsPaperAndResolution) {
  struct Case {
    const char* dpi;
    const char* paper;
    int horzRes, vertRes, horzSize, vertSize, logPixels;
  } cases[] = {
      {"300", "A4", 2480, 3507, 210, 297, 300},
      {"150", "A4", 1240, 1753, 210, 297, 150},
      {"600", "Letter", 5100, 6600, 216, 279, 600},
      {"72", "Legal", 2480, 3507, 210, 297, 300},  // not offered: the defaults
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dpi) + " " + c.paper);
    Settings("PDF Test", c.dpi, c.paper);
    HDC dc = Open();
    ASSERT_TRUE(dc) << "PDF.DRV not found beside the test";
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzSize);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertSize);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.logPixels);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), 2);
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT);
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING);
    DeleteDC(dc);
  }
  // The escapes a banding program needs; copies are made by printing the
  // page again.
  Settings("PDF Test", "300", "A4");
  HDC dc = Open();
  for (int e : {STARTDOC, NEXTBAND, NEWFRAME, ENDDOC, ABORTDOC, SETABORTPROC, GETSCALINGFACTOR})
    EXPECT_TRUE(Escapes::Supports(dc, e)) << e;
  EXPECT_FALSE(Escapes::Supports(dc, SETCOPYCOUNT));
  EXPECT_FALSE(Escapes::Supports(dc, SETCOLORTABLE));
  POINT factor{9, 9};
  EXPECT_EQ(Escape(dc, GETSCALINGFACTOR, 0, nullptr, &factor), 1);
  EXPECT_EQ(factor.x, 0);
  EXPECT_EQ(factor.y, 0);
  DeleteDC(dc);
  // A driver without a directory to write to has no printer.
  EXPECT_FALSE(CreateDC("PDF", "PDF Test", "", nullptr));
}

TEST_F(PdfDriver, BandsDrawnArePixelsOfThePdfAtTheDriversResolution) {
  Settings("PDF Test", "300", "A4");
  HDC dc = Open();
  ASSERT_TRUE(dc);
  const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
  // Marks in every corner, a bar across the first band's end, a line the
  // width of the page, and a checkerboard of single pixels.
  struct Box {
    int x, y, cx, cy;
  };
  std::vector<Box> boxes = {{0, 0, 1, 1},         {w - 1, 0, 1, 1},   {0, h - 1, 1, 1},
                            {w - 1, h - 1, 1, 1}, {100, 100, 50, 40}, {0, 1000, w, 1},
                            {300, 0, 7, h}};
  int bands = 0, firstBandEnd = 0;
  ASSERT_EQ(Escape(dc, STARTDOC, 7, "CAT.LMR", nullptr), 1);
  int r = BandedPage(dc, [&](HDC d, const RECT& band) {
    if (!bands++) {
      firstBandEnd = band.bottom;
      boxes.push_back({500, band.bottom - 3, 20, 6});  // across two bands
    }
    for (const Box& b : boxes) PatBlt(d, b.x, b.y, b.cx, b.cy, BLACKNESS);
    for (int y = 2000; y < 2016; y++)
      for (int x = 2000 + (y & 1); x < 2016; x += 2) SetPixel(d, x, y, RGB(0, 0, 0));
  });
  EXPECT_EQ(r, 1);
  EXPECT_GT(bands, 1);
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);

  const std::string pdf = dir_ + "/cat.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << "the file is named after the document";
  auto info = PdfInfo(pdf);
  EXPECT_EQ(info["Pages"], "1");
  EXPECT_EQ(info["Page size"], "595.276 x 841.89 pts (A4)");
  EXPECT_LT(fs::file_size(pdf), 64u * 1024) << "one-bit images keep the page small";

  auto page = RenderPage(pdf, 1, 300);
  ASSERT_TRUE(page) << "pdftoppm could not render " << pdf;
  ASSERT_GE(page->width, w);
  ASSERT_GE(page->height, h);
  auto expected = [&](int x, int y) {
    for (const Box& b : boxes)
      if (x >= b.x && x < b.x + b.cx && y >= b.y && y < b.y + b.cy) return true;
    return x >= 2000 && x < 2016 && y >= 2000 && y < 2016 && ((x + y) & 1) == 0;
  };
  int wrong = 0;
  for (int y = 0; y < page->height; y++)
    for (int x = 0; x < page->width; x++)
      if (page->Black(x, y) != (x < w && y < h && expected(x, y)) && wrong++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
  EXPECT_EQ(wrong, 0);
}

TEST_F(PdfDriver, FilesAreNamedAfterTheDocumentAndNeverReplaced) {
  struct Case {
    const char* doc;
    const char* file;
  } cases[] = {
      {"C:\\PICS\\CAT.LMR", "cat.pdf"}, {"CAT.LMR", "cat-2.pdf"}, {"", "Untitled.pdf"},
      {"Untitled", "Untitled-2.pdf"},   {"a*b?.tif", "a_b_.pdf"}, {"..", "Untitled-3.pdf"},
      {"../../etc/x.lmr", "x.pdf"},
  };
  for (const Case& c : cases) {
    HDC dc = Open();
    ASSERT_EQ(Escape(dc, STARTDOC, int(strlen(c.doc)), c.doc, nullptr), 1) << c.doc;
    ASSERT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
    ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
    DeleteDC(dc);
    EXPECT_TRUE(fs::exists(dir_ + "/" + c.file)) << c.doc << " should give " << c.file;
  }
  EXPECT_EQ(Files().size(), std::size(cases));
}

TEST_F(PdfDriver, PagesEndWithNewFrameOrTheLastBand) {
  HDC dc = Open();
  ASSERT_EQ(Escape(dc, STARTDOC, 5, "PAGES", nullptr), 1);
  PatBlt(dc, 10, 10, 100, 100, BLACKNESS);  // a page drawn whole
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  EXPECT_EQ(BandedPage(dc, [](HDC d, const RECT&) { PatBlt(d, 20, 20, 5, 5, BLACKNESS); }), 1);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);  // a blank page
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  EXPECT_EQ(PdfInfo(dir_ + "/pages.pdf")["Pages"], "3");

  // A document without pages leaves no file.
  dc = Open();
  ASSERT_EQ(Escape(dc, STARTDOC, 5, "EMPTY", nullptr), 1);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  EXPECT_FALSE(fs::exists(dir_ + "/empty.pdf"));
}

BOOL StopNow(HDC, int) { return FALSE; }

TEST_F(PdfDriver, AnAbortedDocumentLeavesNoFile) {
  HDC dc = Open();
  ASSERT_EQ(Escape(dc, STARTDOC, 5, "GONE1", nullptr), 1);
  EXPECT_EQ(BandedPage(dc, [](HDC d, const RECT&) { PatBlt(d, 0, 0, 50, 50, BLACKNESS); }), 1);
  EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
  // The abort procedure says stop: the next band is refused.
  ASSERT_EQ(Escape(dc, STARTDOC, 5, "GONE2", nullptr), 1);
  Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&StopNow), nullptr);
  RECT band;
  EXPECT_EQ(Escape(dc, NEXTBAND, 0, nullptr, &band), SP_APPABORT);
  EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(platform::dialogs::Transcript().empty()) << "an abort is no error";
}

TEST_F(PdfDriver, AFullDiskIsToldAndLeavesNoFile) {
  const std::string file = dtest::Dos(dir_ + "/full.pdf");
  platform::debug::DiskFullAfter(platform::debug::FaultTarget::Path(file), 2000);
  platform::dialogs::QueueAnswer({"There is not enough room on the disk for *", {}, "OK"});
  HDC dc = Open();
  ASSERT_EQ(Escape(dc, STARTDOC, 4, "FULL", nullptr), 1);
  // Noise does not compress: the page is far more than the disk takes.
  int r = BandedPage(dc, [](HDC d, const RECT& band) {
    for (int y = band.top; y < std::min(int(band.bottom), 600); y += 2)
      for (int x = (y * 7) % 13; x < 2400; x += 5 + (x * y) % 7) SetPixel(d, x, y, 0);
  });
  if (r > 0) r = Escape(dc, ENDDOC, 0, nullptr, nullptr);
  EXPECT_EQ(r, SP_OUTOFDISK & ~SP_NOTREPORTED) << "the driver has told the user";
  EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  EXPECT_EQ(platform::dialogs::PendingAnswers(), 0u) << "the full disk is told once";
  EXPECT_TRUE(Files().empty());

  // A directory that cannot be written: the document does not start.
  platform::debug::ClearFileFaults();
  platform::debug::FailCreateIn(dtest::Dos(dir_));
  platform::dialogs::QueueAnswer({"Cannot create the file *", {}, "OK"});
  dc = Open();
  EXPECT_EQ(Escape(dc, STARTDOC, 4, "NONE", nullptr), SP_ERROR & ~SP_NOTREPORTED);
  DeleteDC(dc);
  EXPECT_EQ(platform::dialogs::PendingAnswers(), 0u);
}

TEST_F(PdfDriver, AMissingDirectoryIsMadeAtTheFirstDocument) {
  const std::string sub = dir_ + "/Printed/Pictures";
  HDC dc = CreateDC("PDF", "PDF Test", dtest::Dos(sub).c_str(), nullptr);
  ASSERT_TRUE(dc);
  ASSERT_EQ(Escape(dc, STARTDOC, 3, "NEW", nullptr), 1);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  EXPECT_TRUE(fs::exists(sub + "/new.pdf"));
}

}  // namespace

namespace {

// A fresh WIN.INI prints PDF files into a folder of the user's documents,
// or of the XDG data directory when there are no documents; the folder is
// made at the first print.
TEST(DefaultPrinter, AFreshWinIniPrintsIntoAFolderOfTheUsersOwn) {
  struct Case {
    const char* name;
    std::function<void(const std::string& home)> prepare;
    const char* folder;  // under the home
  } cases[] = {
      {"documents", [](const std::string& home) { fs::create_directories(home + "/Documents"); },
       "/Documents/Limnar"},
      {"userdirs",
       [](const std::string& home) {
         fs::create_directories(home + "/Papers");
         fs::create_directories(home + "/.config");
         std::ofstream(home + "/.config/user-dirs.dirs")
             << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
       },
       "/Papers/Limnar"},
      {"nodocuments", [](const std::string&) {}, "/.local/share/limnar/printed"},
  };
  const std::string saved = getenv("LIMNAR_WININI");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string home = dtest::NewDir(std::string("home-") + c.name);
    c.prepare(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    setenv("LIMNAR_WININI", (home + "/WIN.INI").c_str(), 1);
    char device[512];
    GetProfileString("windows", "device", "", device, sizeof device);
    const std::string port = dtest::Dos(home + c.folder);
    EXPECT_EQ(std::string(device), "PDF Printer,PDF," + port);
    GetProfileString("devices", "PDF Printer", "", device, sizeof device);
    EXPECT_EQ(std::string(device), "PDF," + port);
    // Print works at once: the folder is made.
    HDC dc = CreateDC("PDF", "PDF Printer", port.c_str(), nullptr);
    ASSERT_TRUE(dc);
    ASSERT_EQ(Escape(dc, STARTDOC, 4, "CAT1", nullptr), 1);
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
    DeleteDC(dc);
    EXPECT_TRUE(fs::exists(home + c.folder + "/cat1.pdf"));
  }
  setenv("LIMNAR_WININI", saved.c_str(), 1);
}

}  // namespace
