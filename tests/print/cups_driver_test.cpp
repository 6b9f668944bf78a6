// CUPS.DRV against a cupsd of the test's own: documents reach the queue's
// device file as PDF or PWG raster with the copies asked for, a queue that
// refuses jobs is told, an aborted job is cancelled, and the server's
// queues are offered in [devices].
#include <cups/raster.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../user/dialogs/dialog_env.h"
#include "cupsd_env.h"
#include "pdf_tools.h"
#include "platform/device.h"
#include "platform/dialogs.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;
using printtest::PrivateCupsd;

class CupsDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!cupsd_.Start(&why)) printtest::SkipTest(why);
    platform::dialogs::ClearTranscript();
  }
  void TearDown() override { platform::dialogs::ClearAnswers(); }

  // One document: each page banded, draw called for each band.
  int Document(HDC dc, const char* name, int pages, int copies,
               const std::function<void(HDC)>& draw) {
    int r = Escape(dc, STARTDOC, int(strlen(name)), name, nullptr);
    if (r <= 0) return r;
    if (copies > 1) {
      int granted = 0;
      Escape(dc, SETCOPYCOUNT, sizeof copies, reinterpret_cast<LPCSTR>(&copies), &granted);
      EXPECT_EQ(granted, copies);
    }
    for (int p = 0; p < pages && r > 0; p++)
      for (;;) {
        RECT band;
        r = Escape(dc, NEXTBAND, 0, nullptr, &band);
        if (r <= 0 || IsRectEmpty(&band)) break;
        draw(dc);
      }
    return r > 0 ? Escape(dc, ENDDOC, 0, nullptr, nullptr) : r;
  }
  std::string SaveJobFile(const std::string& queue, const char* name) {
    std::string path = dtest::Sandbox() + "/" + name;
    std::ofstream(path, std::ios::binary) << cupsd_.DeviceFile(queue);
    return path;
  }
  PrivateCupsd cupsd_;
};

TEST_F(CupsDriver, APdfQueueGetsThePagesAsPdfAndMakesTheCopies) {
  HDC dc = CreateDC("CUPS", "Test PDF Queue", "pdfq", nullptr);
  ASSERT_TRUE(dc) << "CUPS.DRV not found, or the queue not seen";
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  int escape = SETCOPYCOUNT;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr),
            1);
  ASSERT_EQ(Document(dc, "CAT.LMR", 1, 3, [](HDC d) { PatBlt(d, 40, 30, 200, 100, BLACKNESS); }),
            1);
  DeleteDC(dc);
  ASSERT_TRUE(cupsd_.WaitForJobs("pdfq", 1)) << cupsd_.Log();
  const int job = cupsd_.CompletedJobs("pdfq").front();
  EXPECT_EQ(cupsd_.JobCopies(job), 3) << "the queue makes the copies";

  const std::string pdf = SaveJobFile("pdfq", "job.pdf");
  auto info = printtest::PdfInfo(pdf);
  EXPECT_EQ(info["Pages"], "1");
  EXPECT_EQ(info["Page size"], "595.276 x 841.89 pts (A4)");
  auto page = printtest::RenderPage(pdf, 1, 300);
  ASSERT_TRUE(page);
  int black = 0;
  for (int y = 0; y < page->height; y++)
    for (int x = 0; x < page->width; x++) black += page->Black(x, y);
  EXPECT_EQ(black, 200 * 100);
  EXPECT_TRUE(page->Black(40, 30) && page->Black(239, 129));
  EXPECT_FALSE(page->Black(39, 30) || page->Black(240, 129) || page->Black(40, 130));
  EXPECT_TRUE(platform::dialogs::Transcript().empty());
}

TEST_F(CupsDriver, AQueueThatTakesOnlyRasterGetsPwgRasterPageByPage) {
  WriteProfileString("Test Raster Queue", "resolution", "150");
  WriteProfileString("Test Raster Queue", "paper", "Letter");
  HDC dc = CreateDC("CUPS", "Test Raster Queue", "rasterq", nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1275);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1650);
  ASSERT_EQ(Document(dc, "TWO", 2, 1, [](HDC d) { PatBlt(d, 8, 1600, 3, 50, BLACKNESS); }), 1);
  DeleteDC(dc);
  ASSERT_TRUE(cupsd_.WaitForJobs("rasterq", 1)) << cupsd_.Log();
  EXPECT_EQ(cupsd_.JobCopies(cupsd_.CompletedJobs("rasterq").front()), 1);

  const std::string file = SaveJobFile("rasterq", "job.pwg");
  int fd = open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  cups_raster_t* ras = cupsRasterOpen(fd, CUPS_RASTER_READ);
  ASSERT_TRUE(ras);
  cups_page_header2_t h;
  int pages = 0;
  while (cupsRasterReadHeader2(ras, &h)) {
    SCOPED_TRACE(pages);
    EXPECT_EQ(h.cupsWidth, 1275u);
    EXPECT_EQ(h.cupsHeight, 1650u);
    EXPECT_EQ(h.HWResolution[0], 150u);
    EXPECT_EQ(h.cupsBitsPerPixel, 1u);
    EXPECT_EQ(h.cupsColorSpace, CUPS_CSPACE_K);
    std::vector<unsigned char> row(h.cupsBytesPerLine);
    int blackRows = 0;
    for (unsigned y = 0; y < h.cupsHeight; y++) {
      ASSERT_EQ(cupsRasterReadPixels(ras, row.data(), h.cupsBytesPerLine), h.cupsBytesPerLine);
      // 1 is black: pixels 8, 9 and 10 of rows 1600 to 1649.
      const bool inBar = y >= 1600;
      EXPECT_EQ(row[1], inBar ? 0xE0 : 0x00) << "row " << y;
      blackRows += row[1] != 0;
      for (size_t i = 0; i < row.size(); i++)
        if (i != 1 && row[i]) ADD_FAILURE() << "ink at byte " << i << " of row " << y;
    }
    EXPECT_EQ(blackRows, 50);
    pages++;
  }
  EXPECT_EQ(pages, 2);
  cupsRasterClose(ras);
  close(fd);
}

TEST_F(CupsDriver, AQueueNotAcceptingJobsIsToldAndAMissingOneHasNoPrinter) {
  EXPECT_FALSE(CreateDC("CUPS", "Nowhere", "nosuchqueue", nullptr));
  HDC dc = CreateDC("CUPS", "Closed Queue", "closedq", nullptr);
  ASSERT_TRUE(dc);
  platform::dialogs::QueueAnswer({"The printer closedq is not accepting jobs.", {}, "OK"});
  EXPECT_EQ(Escape(dc, STARTDOC, 3, "CAT", nullptr), SP_ERROR & ~SP_NOTREPORTED)
      << "the driver has told the user";
  EXPECT_EQ(platform::dialogs::PendingAnswers(), 0u);
  DeleteDC(dc);
}

TEST_F(CupsDriver, AnAbortedDocumentIsCancelledAtTheQueue) {
  HDC dc = CreateDC("CUPS", "Test PDF Queue", "pdfq", nullptr);
  ASSERT_TRUE(dc);
  ASSERT_EQ(Escape(dc, STARTDOC, 4, "GONE", nullptr), 1);
  RECT band;
  ASSERT_EQ(Escape(dc, NEXTBAND, 0, nullptr, &band), 1);  // the job is made
  PatBlt(dc, 0, 0, 10, 10, BLACKNESS);
  EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
  ASSERT_EQ(Document(dc, "KEPT", 1, 1, [](HDC d) { PatBlt(d, 0, 0, 10, 10, BLACKNESS); }), 1);
  DeleteDC(dc);
  ASSERT_TRUE(cupsd_.WaitForJobs("pdfq", 1)) << cupsd_.Log();
  EXPECT_EQ(cupsd_.CompletedJobs("pdfq").size(), 1u) << "only the document that was ended";
  // A document without pages sends no job at all.
  dc = CreateDC("CUPS", "Test PDF Queue", "pdfq", nullptr);
  ASSERT_EQ(Escape(dc, STARTDOC, 4, "NONE", nullptr), 1);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
}

TEST_F(CupsDriver, TheServersQueuesAreOfferedInDevicesOnce) {
  // The user's own entry under a queue's name stays as it is.
  WriteProfileString("devices", "Test PDF Queue", "PDF,C:\\PRINTED");
  EXPECT_EQ(platform::OfferDriverPrinters("CUPS.DRV"), 2);
  char value[100];
  GetProfileString("devices", "Test Raster Queue", "", value, sizeof value);
  EXPECT_STREQ(value, "CUPS,rasterq");
  GetProfileString("devices", "Closed Queue", "", value, sizeof value);
  EXPECT_STREQ(value, "CUPS,closedq");
  GetProfileString("devices", "Test PDF Queue", "", value, sizeof value);
  EXPECT_STREQ(value, "PDF,C:\\PRINTED");
  EXPECT_EQ(platform::OfferDriverPrinters("CUPS.DRV"), 0) << "offered once";
  EXPECT_EQ(platform::OfferDriverPrinters("NOSUCH.DRV"), 0);
}

}  // namespace

namespace {

// The program itself, started as a user starts it: the server's queues are
// offered in WIN.INI when it starts, Printer Setup chooses one, and Print
// sends the picture there with its copies.
TEST(CupsProgram, TheProgramFindsTheServersQueuesAndPrintsToOne) {
  PrivateCupsd cupsd;
  std::string why;
  if (!cupsd.Start(&why)) printtest::SkipTest(why);
  const std::string dir = dtest::NewDir("program");
  const std::string ini = dir + "/WIN.INI";
  std::ofstream(ini) << "[windows]\ndevice=\n[KLVLIB]\nlntemp=" << dir << "\n";
  std::ofstream(dir + "/print.script") << "use id 1\n"
                                          "drag 10 10 60 40\n"
                                          "use title \"Limnar - Untitled\"\n"
                                          "menu \"File/Printer Setup...\"\n"
                                          "choose 140 \"Test PDF Queue on pdfq\"\n"
                                          "push OK\n"
                                          "menu \"File/Print...\"\n"
                                          "fill 128 2\n"
                                          "push OK\n";
  const std::string command = "LIMNAR_WININI=" + printtest::Quoted(ini) + " timeout 60 " +
                              printtest::Quoted(std::string(LIMNAR_BINARY_DIR) + "/limnar") +
                              " --headless --screen 800x600 --script " +
                              printtest::Quoted(dir + "/print.script") + " 2>&1";
  int status;
  const std::string out = printtest::RunCommand(command, &status);
  EXPECT_EQ(status, 0) << out;

  char value[100];
  GetPrivateProfileString("devices", "Test PDF Queue", "", value, sizeof value, ini.c_str());
  EXPECT_STREQ(value, "CUPS,pdfq") << "offered at start";
  GetPrivateProfileString("devices", "Test Raster Queue", "", value, sizeof value, ini.c_str());
  EXPECT_STREQ(value, "CUPS,rasterq");

  ASSERT_TRUE(cupsd.WaitForJobs("pdfq", 1)) << out << cupsd.Log();
  EXPECT_EQ(cupsd.JobCopies(cupsd.CompletedJobs("pdfq").front()), 2);
  const std::string pdf = dir + "/job.pdf";
  std::ofstream(pdf, std::ios::binary) << cupsd.DeviceFile("pdfq");
  EXPECT_EQ(printtest::PdfInfo(pdf)["Pages"], "1");
  auto page = printtest::RenderPage(pdf, 1, 300);
  ASSERT_TRUE(page);
  int black = 0, outside = 0;
  for (int y = 0; y < page->height; y++)
    for (int x = 0; x < page->width; x++)
      if (page->Black(x, y)) (x < 50 && y < 50 ? black : outside)++;
  EXPECT_GT(black, 40) << "the stroke, on the 50 x 50 picture at the top left";
  EXPECT_EQ(outside, 0);
}

}  // namespace
