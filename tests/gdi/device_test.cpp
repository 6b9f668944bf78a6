// Devices that a driver supplies: a small fake banding printer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvas.h"
#include "platform/device.h"
#include "kernel.h"
#include "platform/handles.h"

namespace {

// The page height is not a multiple of the band height: 200 rows in steps of 64 start bands at 0,
// 64, 128 and 192, so the fourth band has only 8 rows on the page.
constexpr int kPageW = 300, kPageH = 200, kBandH = 64;

// Kept apart from the printer because DeleteDC destroys the device, and the tests still read the
// counts and the assembled page after that.
struct Log {
  int opened = 0, closed = 0, docs = 0, pages = 0, ended = 0, aborted = 0, abortCalls = 0;
  std::string docName, device, port;
  bool info = false;
  std::shared_ptr<platform::Surface> page = platform::CreateSurface(kPageW, kPageH, 1);
};
// The driver's open function is a plain function pointer and gets no test object, so it reaches
// the running test's log through this. It must be set whenever a FakePrinter is created, used or
// destroyed.
Log* gLog = nullptr;

class FakePrinter : public platform::Device {
 public:
  explicit FakePrinter(bool info) : info_(info) { ++gLog->opened; }
  ~FakePrinter() override { ++gLog->closed; }

  int Caps(int index) const override {
    switch (index) {
      case HORZRES: return kPageW;
      case VERTRES: return kPageH;
      case HORZSIZE: return 25;
      case VERTSIZE: return 17;
      case LOGPIXELSX:
      case LOGPIXELSY: return 300;
      case BITSPIXEL:
      case PLANES: return 1;
      case NUMCOLORS: return 2;
      case TECHNOLOGY: return DT_RASPRINTER;
      case RASTERCAPS: return RC_BITBLT | RC_BANDING | RC_STRETCHBLT;
      default: return 0;
    }
  }

  int Escape(HDC hdc, int n, int count, const void* in, void* out) override {
    switch (n) {
      case QUERYESCSUPPORT: {
        int e = 0;
        std::memcpy(&e, in, sizeof e);
        for (int s : {QUERYESCSUPPORT, STARTDOC, ENDDOC, ABORTDOC, NEXTBAND, SETABORTPROC,
                      SETCOPYCOUNT, GETSCALINGFACTOR})
          if (e == s) return 1;
        return 0;
      }
      case STARTDOC:
        ++gLog->docs;
        gLog->docName.assign(static_cast<const char*>(in), size_t(count));
        band_ = -1;
        return 1;
      case SETABORTPROC: abort_ = reinterpret_cast<ABORTPROC>(const_cast<void*>(in)); return 1;
      case SETCOPYCOUNT: {
        int want = 0;
        std::memcpy(&want, in, sizeof want);
        int got = std::min(want, 2);
        std::memcpy(out, &got, sizeof got);
        return 1;
      }
      case GETSCALINGFACTOR: {
        POINT p{0, 0};
        std::memcpy(out, &p, sizeof p);
        return 1;
      }
      case NEXTBAND: {
        if (abort_) {
          ++gLog->abortCalls;
          if (!abort_(hdc, 0)) return SP_APPABORT;
        }
        if (band_ >= 0) Collect();
        ++band_;
        RECT r{0, 0, 0, 0};
        if (band_ * kBandH < kPageH) {
          r = RECT{0, band_ * kBandH, kPageW, std::min(kPageH, (band_ + 1) * kBandH)};
          band = platform::CreateSurface(kPageW, kBandH, 1);
        } else {
          ++gLog->pages;
          band_ = -1;
          band.reset();
        }
        std::memcpy(out, &r, sizeof r);
        return 1;
      }
      case ENDDOC: ++gLog->ended; return 1;
      case ABORTDOC: ++gLog->aborted; return 1;
      default: return 0;
    }
  }

  // An information context, or a printer between pages, returns a default target with no surface.
  // Otherwise the origin is the band's place on the page: page row 70 belongs to row 6 of band 1.
  platform::DeviceTarget Target() const override {
    platform::DeviceTarget t;
    if (info_ || band_ < 0 || !band) return t;
    t.surface = band;
    t.origin = POINT{0, band_ * kBandH};
    t.visible = RECT{0, band_ * kBandH, kPageW, std::min(kPageH, (band_ + 1) * kBandH)};
    return t;
  }

  std::shared_ptr<platform::Surface> band;

 private:
  // Needs a current band and its surface. Band and page have the same width and depth, so whole
  // rows can be copied; the second loop condition stops band 3 after its 8 rows on the page.
  void Collect() {
    for (int y = 0; y < kBandH && band_ * kBandH + y < kPageH; ++y)
      std::memcpy(gLog->page->Row1(band_ * kBandH + y), band->Row1(y), size_t(band->stride));
  }
  bool info_;
  int band_ = -1;
  ABORTPROC abort_ = nullptr;
};

std::unique_ptr<platform::Device> Open(const char* device, const char* port, const void*,
                                       bool info) {
  gLog->device = device;
  gLog->port = port;
  gLog->info = info;
  return std::make_unique<FakePrinter>(info);
}

// The tests open this as "FAKE.DRV", "fake" and "FAKE", so the lookup has to ignore both case and
// the extension.
const platform::DeviceDriver kFake{"FAKE", &Open};

class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = &log;
    platform::RegisterDeviceDriver(&kFake);
  }
  // Printer DCs must be deleted before this runs, because the device's destructor still writes to
  // the log.
  void TearDown() override {
    platform::UnregisterDeviceDriver(&kFake);
    gLog = nullptr;
  }
  Log log;
};

// Knows nothing of bands and sets its own brush and start position, so each pass over the page
// draws the same picture.
void DrawPage(HDC dc) {
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 10, 10, 290, 190);
  MoveTo(dc, 0, 0);
  LineTo(dc, 299, 199);
  Ellipse(dc, 100, 50, 200, 150);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
}

TEST_F(Printer, CapabilitiesComeFromTheDevice) {
  HDC dc = CreateDC("FAKE.DRV", "Fake Printer", "LPT1:", nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(log.device, "Fake Printer");
  EXPECT_EQ(log.port, "LPT1:");
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), kPageW);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING);
  EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), 2);
  // A memory DC made compatible with it answers the same, and makes
  // bitmaps of its format.
  HDC mem = CreateCompatibleDC(dc);
  EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSX), 300);
  // The memory DC answers with the printer's capabilities but has no device of its own.
  EXPECT_EQ(platform::DeviceOfDC(mem), nullptr);
  int esc = SETCOPYCOUNT;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), nullptr), 1);
  esc = DRAFTMODE;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), nullptr), 0);
  DeleteDC(mem);
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 0);
  DeleteDC(dc);
  EXPECT_EQ(log.closed, 1);
  EXPECT_FALSE(CreateDC("NOSUCH", "x", "y", nullptr));
}

TEST_F(Printer, BandsTogetherMakeThePage) {
  size_t dcs = platform::LiveCount(platform::Kind::DC);
  HDC dc = CreateDC("fake", "Fake Printer", "LPT1:", nullptr);
  ASSERT_TRUE(dc);
  EXPECT_EQ(Escape(dc, STARTDOC, 5, "photo", nullptr), 1);
  EXPECT_EQ(log.docName, "photo");
  int copies = 3, granted = 0;
  Escape(dc, SETCOPYCOUNT, sizeof copies, reinterpret_cast<LPCSTR>(&copies), &granted);
  EXPECT_EQ(granted, 2);
  int bands = 0;
  for (;;) {
    RECT band;
    ASSERT_GT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
    // An empty rectangle, not a failing return value, marks the end of the page.
    if (band.right <= band.left) break;
    ++bands;
    // Draw the whole page; the DC keeps only the band.
    DrawPage(dc);
  }
  EXPECT_EQ(bands, 4);
  EXPECT_EQ(log.pages, 1);
  Escape(dc, ENDDOC, 0, nullptr, nullptr);
  EXPECT_EQ(log.ended, 1);
  DeleteDC(dc);
  EXPECT_EQ(platform::LiveCount(platform::Kind::DC), dcs);
  // The same drawing in one go.
  Canvas whole(kPageW, kPageH);
  DrawPage(whole.dc());
  int differ = 0;
  // Pixels are packed with the leftmost in the high bit: x = 10 is in byte 1, shifted down by 5.
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x)
      differ += bool((log.page->Row1(y)[x >> 3] >> (7 - (x & 7))) & 1) != whole.Bit(x, y);
  EXPECT_EQ(differ, 0);
  // Two blank pages would also agree, so this makes sure something was drawn.
  EXPECT_GT(whole.Black(), 1000);
}

BOOL StopAtOnce(HDC, int) { return FALSE; }

TEST_F(Printer, AbortProcedureStopsTheJob) {
  HDC dc = CreateDC("FAKE", "Fake Printer", "LPT1:", nullptr);
  Escape(dc, STARTDOC, 1, "x", nullptr);
  Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&StopAtOnce), nullptr);
  RECT band;
  // The procedure's FALSE comes back as SP_APPABORT, which is negative, unlike the 0 of an escape
  // that is not supported.
  EXPECT_LT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
  EXPECT_EQ(log.abortCalls, 1);
  Escape(dc, ABORTDOC, 0, nullptr, nullptr);
  EXPECT_EQ(log.aborted, 1);
  DeleteDC(dc);
}

TEST_F(Printer, InformationContextAnswersButDoesNotDraw) {
  HDC ic = CreateIC("FAKE", "Fake Printer", "LPT1:", nullptr);
  ASSERT_TRUE(ic);
  EXPECT_TRUE(log.info);
  EXPECT_EQ(GetDeviceCaps(ic, VERTRES), kPageH);
  // The DC exists, but its device offers no surface, so drawing calls report failure.
  EXPECT_FALSE(Rectangle(ic, 0, 0, 10, 10));
  EXPECT_FALSE(PatBlt(ic, 0, 0, 10, 10, BLACKNESS));
  DeleteDC(ic);
  EXPECT_EQ(log.closed, 1);
  // The display, by name.
  HDC scr = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_TRUE(scr);
  EXPECT_EQ(GetDeviceCaps(scr, BITSPIXEL), 24);
  DeleteDC(scr);
}

}  // namespace

namespace {

TEST(DriverModules, CreateDCLoadsTheDriverByNameAndLetsItGo) {
  size_t modules = platform::LiveCount(platform::Kind::Module);
  HDC dc = CreateDC("GDITEST", "Test Page", "FILE:", nullptr);
  ASSERT_TRUE(dc) << "GDITEST.DRV not found beside the test program";
  EXPECT_EQ(platform::LiveCount(platform::Kind::Module), modules + 1);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 40);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
  Escape(dc, STARTDOC, 4, "test", nullptr);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 0, 0, 11, 6);  // 10 x 5 without a pen
  Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  // Ask the module what it was given.
  HANDLE self = LoadLibrary("GDITEST.DRV");
  auto ink = reinterpret_cast<int (*)()>(GetProcAddress(self, "GdiTestInk"));
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink(), 50);
  FreeLibrary(self);
  Escape(dc, ENDDOC, 0, nullptr, nullptr);
  DeleteDC(dc);
  // Deleting the DC must also release the driver module that CreateDC loaded.
  EXPECT_EQ(platform::LiveCount(platform::Kind::Module), modules);
}

}  // namespace
