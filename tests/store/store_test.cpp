// The band store: its geometry, paging across bands and at the end of the
// picture, clearing, the file strip and the adoption of a scanned store.
#include <string.h>

#include "klvlib_debug.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"
#include "store_fixture.h"
#include "platform/dialogs.h"

namespace storetest {
namespace {

struct Geometry {
  int width, height;
  int byteWid, bandHgt, bands, heightKept;
  friend void PrintTo(const Geometry& g, std::ostream* os) { *os << g.width << "x" << g.height; }
};

class GeometryTest : public StoreTest, public ::testing::WithParamInterface<Geometry> {};

TEST_P(GeometryTest, RowsBandsAndTable) {
  const Geometry& g = GetParam();
  ASSERT_TRUE(AllocImg(g.width, g.height, 1, 1, 0));
  EXPECT_EQ(imageWid, g.width);
  EXPECT_EQ(imageHgt, g.heightKept);
  EXPECT_EQ(imageByteWid, g.byteWid);
  EXPECT_EQ(bandHgt, g.bandHgt);
  EXPECT_EQ(imageBands, g.bands);
  EXPECT_EQ(imagePlanes, 1);
  EXPECT_EQ(imagePixels, 1);
  EXPECT_NE(imageDC, HDC());

  // One handle per band, then 0; each band a full block of at most 16 KB.
  EXPECT_EQ(VirtualSize(hImageBitmap), DWORD(g.bands + 1) * sizeof(VHANDLE));
  VHANDLE FAR* table = (VHANDLE FAR*)VirtualLock(hImageBitmap);
  ASSERT_NE(table, nullptr);
  for (int b = 0; b < g.bands; ++b) {
    EXPECT_GT(table[b], 0) << "band " << b;
    EXPECT_EQ(VirtualSize(table[b]), DWORD(g.byteWid * g.bandHgt));
    EXPECT_LE(VirtualSize(table[b]), 16384u);
  }
  EXPECT_EQ(table[g.bands], 0);
  VirtualUnlock(hImageBitmap);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GeometryTest,
    ::testing::Values(Geometry{640, 480, 80, 204, 3, 480}, Geometry{50, 50, 8, 2048, 1, 50},
                      Geometry{20000, 100, 2500, 6, 17, 100}, Geometry{1, 1, 2, 8192, 1, 1}),
    [](const ::testing::TestParamInfo<Geometry>& p) {
      return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
    });

TEST_F(StoreTest, ReplacingAPictureFreesTheOldOne) {
  ASSERT_TRUE(AllocImg(640, 480, 1, 1, 1));
  int entries = klvlib::debug::EntriesInUse();
  ASSERT_TRUE(AllocImg(640, 480, 1, 1, 1));
  EXPECT_EQ(klvlib::debug::EntriesInUse(), entries);
  FreeImg();
  EXPECT_EQ(hImageBitmap, 0);
  EXPECT_EQ(imageDC, HDC());
  EXPECT_EQ(imageBands, 0);
  FreeImg();  // no picture: nothing to do
}

TEST_F(StoreTest, ASizeWithoutPixelsIsRefused) {
  EXPECT_FALSE(AllocImg(0, 10, 1, 1, 1));
  EXPECT_FALSE(AllocImg(10, 0, 1, 1, 1));
  EXPECT_EQ(hImageBitmap, 0);
  EXPECT_EQ(imageDC, HDC());
}

// The swap files' disk has room for this many bytes of blocks.
static void SwapRoom(uint64_t bytes) {
  platform::debug::SetFakeDiskFree(3, bytes, uint64_t(1) << 30);  // C:
  VIRTRECALCDISKSPACE();
}

static std::vector<platform::dialogs::Shown> Boxes() { return platform::dialogs::Transcript(); }

class MessageTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    hInst = platform::CurrentTask()->hInstance;  // the program's strings
    LoadString(hInst, 1000, NotEnoughMem, sizeof NotEnoughMem);
    // The system makes what its boxes share with the first one.
    platform::dialogs::QueueAnswer({"", {}, "OK"});
    MessageBox(HWND(), "", "", MB_OK);
    platform::dialogs::ClearTranscript();
    baseBrushes_ = platform::LiveCount(platform::Kind::Brush);
    baseBitmaps_ = platform::LiveCount(platform::Kind::Bitmap);
    baseDCs_ = platform::LiveCount(platform::Kind::DC);
  }
};

TEST_F(MessageTest, WhenBandsRunOutThePictureIsCutToThem) {
  SwapRoom(40000);  // the table and two bands of 16 320 bytes
  platform::dialogs::QueueAnswer({"Image requested is too large, Reducing Height", {}, "OK"});
  ASSERT_TRUE(AllocImg(640, 480, 1, 1, 1));
  EXPECT_EQ(imageBands, 2);
  EXPECT_EQ(imageHgt, 408);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].answered);
  EXPECT_TRUE(boxes[0].facts.style & MB_SYSTEMMODAL);
  VHANDLE FAR* table = (VHANDLE FAR*)VirtualLock(hImageBitmap);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[2], 0);  // the table ends after the bands there are
  VirtualUnlock(hImageBitmap);
  EXPECT_TRUE(WritePattern(400, 8));
  EXPECT_EQ(CheckPattern(400, 8), "");
  platform::debug::ClearFakeDiskFree();
}

TEST_F(MessageTest, WithoutRoomForOneBandThereIsNoPicture) {
  SwapRoom(10000);
  platform::dialogs::QueueAnswer({"Not enough memory for this operation", {}, "OK"});
  EXPECT_FALSE(AllocImg(640, 480, 1, 1, 1));
  EXPECT_EQ(hImageBitmap, 0);
  EXPECT_EQ(imageDC, HDC());
  EXPECT_EQ(imageBands, 0);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].answered);
  platform::debug::ClearFakeDiskFree();
}

TEST_F(StoreTest, PagingAcrossABandBoundaryInOneCall) {
  ASSERT_TRUE(AllocImg(640, 480, 1, 1, 1));
  ASSERT_TRUE(WritePattern(200, 10));  // rows 200-203 in band 0, 204-209 in band 1
  EXPECT_EQ(BandRow(203), PatternRow(203, 80));
  EXPECT_EQ(BandRow(204), PatternRow(204, 80));

  // The rows land contiguously, with the cleared rows around them.
  MonoDC dst(640, 20);
  ASSERT_TRUE(PageIn(dst.dc(), 0, 0, 640, 20, 0, 195, SRCCOPY));
  std::vector<BYTE> white(80, 0xFF);
  for (int i = 0; i < 20; ++i) {
    int y = 195 + i;
    EXPECT_EQ(dst.Row(i), y >= 200 && y < 210 ? PatternRow(y, 80) : white) << "row " << y;
  }
}

TEST_F(StoreTest, PagingAPartOfARowLeavesTheRestAlone) {
  ASSERT_TRUE(AllocImg(100, 300, 1, 1, 1));
  MonoDC black(100, 3);
  PatBlt(black.dc(), 0, 0, 100, 3, BLACKNESS);
  // Columns 13 to 42 of rows 1 to 3, taken from the source's (5, 0).
  ASSERT_TRUE(PageOut(13, 1, 30, 3, black.dc(), 5, 0));
  MonoDC dst(100, 5);
  ASSERT_TRUE(PageIn(dst.dc(), 0, 0, 100, 5, 0, 0, SRCCOPY));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 100; ++x) {
      bool painted = y >= 1 && y <= 3 && x >= 13 && x < 43;
      ASSERT_EQ(dst.Pixel(x, y), !painted) << x << "," << y;
    }

  // PageIn with an offset and a raster operation: the inverse lands at (7, 2).
  MonoDC inv(20, 4);
  PatBlt(inv.dc(), 0, 0, 20, 4, BLACKNESS);
  ASSERT_TRUE(PageIn(inv.dc(), 7, 2, 10, 2, 10, 1, NOTSRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) {
      // Picture columns 10-19 of rows 1-2, inverted: black from column 13 on
      // comes out white.
      bool inside = y >= 2 && x >= 7 && x < 17;
      ASSERT_EQ(inv.Pixel(x, y), inside && x - 7 + 10 >= 13) << x << "," << y;
    }
}

TEST_F(StoreTest, TheSpareRowsOfTheLastBandTakeWritesButNothingBelowThem) {
  ASSERT_TRUE(AllocImg(640, 480, 1, 1, 1));  // 3 bands hold 612 rows
  EXPECT_TRUE(WritePattern(480, 132));       // rows 480-611: spare, but there
  EXPECT_EQ(CheckPattern(480, 132), "");

  // Rows 600-619 cross the end of the last band: the rows above it are
  // written, then the call fails at the table's closing 0.
  EXPECT_FALSE(WritePattern(600, 20, 7));
  EXPECT_EQ(CheckPattern(600, 12, 7), "");
  EXPECT_EQ(BandRow(611), PatternRow(611, 80, 7));

  MonoDC dst(640, 6);
  PatBlt(dst.dc(), 0, 0, 640, 6, BLACKNESS);
  EXPECT_FALSE(PageIn(dst.dc(), 0, 0, 640, 6, 0, 610, SRCCOPY));
  EXPECT_EQ(dst.Row(0), PatternRow(610, 80, 7));
  EXPECT_EQ(dst.Row(1), PatternRow(611, 80, 7));
  EXPECT_EQ(dst.Row(2), std::vector<BYTE>(80, 0));  // nothing copied below the bands

  // Far below the table, or above the picture, nothing is read at all.
  EXPECT_FALSE(PageIn(dst.dc(), 0, 0, 640, 1, 0, 5000, SRCCOPY));
  EXPECT_FALSE(PageOut(0, -1, 640, 1, dst.dc(), 0, 0));
  EXPECT_FALSE(PageIn(dst.dc(), 0, 0, 640, 1, 0, -3, SRCCOPY));
}

TEST_F(StoreTest, WithoutAPicturePagingFails) {
  MonoDC dst(8, 1);
  EXPECT_FALSE(PageIn(dst.dc(), 0, 0, 8, 1, 0, 0, SRCCOPY));
  EXPECT_FALSE(PageOut(0, 0, 8, 1, dst.dc(), 0, 0));
}

TEST_F(StoreTest, ClearingKeepsTheBackgroundPatternAlignedAcrossStrips) {
  theBackg = 3;                            // a mid grey: a halftone, not a solid
  ASSERT_TRUE(AllocImg(64, 17, 1, 1, 1));  // a strip of 16 rows and one of 1
  std::vector<std::vector<BYTE>> rows;
  for (int y = 0; y < 17; ++y) rows.push_back(BandRow(y));
  for (int y = 8; y < 17; ++y) EXPECT_EQ(rows[size_t(y)], rows[size_t(y - 8)]) << "row " << y;
  bool black = false, white = false;
  for (const auto& row : rows)
    for (BYTE b : row) {
      black |= b != 0xFF;
      white |= b != 0x00;
    }
  EXPECT_TRUE(black && white) << "a grey background is a halftone";

  // The same pattern the painting tools get for that entry.
  HBRUSH hbr = CREATECOMPATIBLEBWBRUSH(rgbColor[3]);
  ASSERT_TRUE(hbr);
  MonoDC ref(64, 8);
  HBRUSH old = SelectObject(ref.dc(), hbr);
  PatBlt(ref.dc(), 0, 0, 64, 8, PATCOPY);
  SelectObject(ref.dc(), old);
  DeleteObject(hbr);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(rows[size_t(y)], ref.Row(y)) << "row " << y;

  theBackg = 1;
  ASSERT_TRUE(ClearImg());
  for (int y = 0; y < 17; ++y) EXPECT_EQ(BandRow(y), std::vector<BYTE>(8, 0xFF));
}

TEST_F(StoreTest, TheFileStrip) {
  ASSERT_TRUE(AllocImg(640, 20, 1, 1, 1));
  ASSERT_TRUE(AllocTemp(640, 2, 1, 1));
  EXPECT_EQ(fileWid, 640);
  EXPECT_EQ(fileByteWid, 80);
  EXPECT_EQ(filePlanes, 1);
  ASSERT_NE(fileBuff, nullptr);
  EXPECT_EQ(LocalSize(hfileBuff), 160);
  for (int i = 0; i < 160; ++i) ASSERT_EQ(fileBuff[i], 0) << i;

  // A reader's round: a row into the strip, the strip into the picture.
  std::vector<BYTE> row = PatternRow(5, 80);
  SetBitmapBits(fileBitmap, 80, row.data());
  ASSERT_TRUE(PageOut(0, 5, 640, 1, fileDC, 0, 0));
  EXPECT_EQ(BandRow(5), row);

  // A second strip replaces the first.
  ASSERT_TRUE(AllocTemp(100, 1, 1, 1));
  EXPECT_EQ(fileByteWid, 14);
  FreeTemp();
  EXPECT_EQ(fileDC, HDC());
  EXPECT_EQ(fileBitmap, HBITMAP());
  EXPECT_EQ(hfileBuff, HANDLE());
  FreeTemp();
}

// The strip's whole rows of a picture without bits past its width go
// between the strip and the bands as they are; the others through a blit:
// either way the same pixels arrive, across a band's end too.
TEST_F(StoreTest, TheFileStripPagesRowsBothWays) {
  struct Case {
    int width, bandEnd;
  };  // bandEnd: the first row of the second band
  for (Case c : {Case{640, 204}, Case{100, 1170}}) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(AllocImg(c.width, 1300, 1, 1, 1));
    ASSERT_TRUE(AllocTemp(c.width, 3, 1, 1));
    const int bw = fileByteWid;
    for (int y : {0, c.bandEnd - 1}) {
      std::vector<BYTE> strip;
      for (int k = 0; k < 3; ++k) {
        std::vector<BYTE> row = PatternRow(y + k, bw, 5);
        strip.insert(strip.end(), row.begin(), row.end());
      }
      SetBitmapBits(fileBitmap, DWORD(strip.size()), strip.data());
      ASSERT_TRUE(PageOut(0, y, c.width, 3, fileDC, 0, 0));
      for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(SamePixels(BandRow(y + k), PatternRow(y + k, bw, 5), c.width))
            << "row " << y + k;

      // Back into a black strip.
      std::vector<BYTE> black(strip.size(), 0), got(strip.size());
      SetBitmapBits(fileBitmap, DWORD(black.size()), black.data());
      ASSERT_TRUE(PageIn(fileDC, 0, 0, c.width, 3, 0, y, SRCCOPY));
      GetBitmapBits(fileBitmap, LONG(got.size()), got.data());
      for (int k = 0; k < 3; ++k) {
        std::vector<BYTE> row(got.begin() + k * bw, got.begin() + (k + 1) * bw);
        EXPECT_TRUE(SamePixels(row, PatternRow(y + k, bw, 5), c.width)) << "row " << y + k;
      }
    }
    // A row of the strip other than its first.
    std::vector<BYTE> strip(size_t(bw) * 3, 0);
    std::vector<BYTE> second = PatternRow(9, bw, 6);
    std::copy(second.begin(), second.end(), strip.begin() + bw);
    SetBitmapBits(fileBitmap, DWORD(strip.size()), strip.data());
    ASSERT_TRUE(PageOut(0, 40, c.width, 1, fileDC, 0, 1));
    EXPECT_TRUE(SamePixels(BandRow(40), second, c.width));
    FreeTemp();
  }
}

TEST_F(StoreTest, AStripLargerThanALocalBlockIsRefused) {
  ASSERT_TRUE(AllocImg(50, 50, 1, 1, 1));
  EXPECT_FALSE(AllocTemp(20000, 30, 1, 1));  // 75000 bytes
  EXPECT_EQ(fileDC, HDC());
  EXPECT_EQ(fileBitmap, HBITMAP());
  EXPECT_EQ(hfileBuff, HANDLE());
}

TEST_F(StoreTest, StretchingBandByBandPutsEachBandWhereTheScaleSays) {
  ASSERT_TRUE(AllocImg(640, 480, 1, 1, 1));  // bands of 204 rows
  MonoDC line(640, 1);
  PatBlt(line.dc(), 0, 0, 640, 1, BLACKNESS);
  ASSERT_TRUE(PageOut(0, 203, 640, 1, line.dc(), 0, 0));  // the last row of band 0
  ASSERT_TRUE(PageOut(0, 204, 640, 1, line.dc(), 0, 0));  // the first of band 1

  // Half the height, from row 10 of the column: band 1 starts at 10 + 102.
  MonoDC dst(640, 300);
  PatBlt(dst.dc(), 0, 0, 640, 300, WHITENESS);
  ASSERT_EQ(StrBltIn(dst.dc(), 0, 10, 640, 1000, 0, 0, 640, 408, 10, 0.5), 1);
  for (int y : {100, 110, 113, 214}) EXPECT_TRUE(dst.Pixel(5, y)) << "row " << y;
  EXPECT_FALSE(dst.Pixel(5, 111));  // rows 202-203
  EXPECT_FALSE(dst.Pixel(5, 112));  // rows 204-205
  EXPECT_TRUE(dst.Pixel(5, 9));     // nothing above the column's top

  // A band is never taller than the room it is given.
  PatBlt(dst.dc(), 0, 0, 640, 300, WHITENESS);
  ASSERT_TRUE(PageOut(0, 0, 640, 1, line.dc(), 0, 0));
  ASSERT_EQ(StrBltIn(dst.dc(), 0, 0, 640, 50, 0, 0, 640, 204, 0, 1.0), 1);
  EXPECT_FALSE(dst.Pixel(5, 0));
  EXPECT_TRUE(dst.Pixel(5, 50));
}

TEST_F(StoreTest, StretchingWithoutAPictureFails) {
  MonoDC dst(8, 8);
  EXPECT_EQ(StrBltIn(dst.dc(), 0, 0, 8, 8, 0, 0, 8, 8, 0, 1.0), 0);
}

// --- The scanner's store -------------------------------------------------------

struct ScanStore {
  VHANDLE geometry = 0, table = 0;
  std::vector<VHANDLE> bands;
  HANDLE data;
};

// A store as the scanner program builds it under our client: a geometry
// record, a band table and bands whose rows hold the test pattern.
ScanStore BuildScanStore(const WORD (&rec)[SCAN_WORDS], int tableEntries = -1) {
  ScanStore s;
  int bands = rec[SCAN_BANDS], rows = rec[SCAN_BANDHGT], byteWid = rec[SCAN_BYTEWID];
  if (tableEntries < 0) tableEntries = bands + 1;
  s.geometry = VirtualAlloc(0, sizeof(rec));
  memcpy(VirtualLock(s.geometry), rec, sizeof(rec));
  VirtualUnlock(s.geometry);
  s.table = VirtualAlloc(0, DWORD(tableEntries) * sizeof(VHANDLE));
  VHANDLE* table = (VHANDLE*)VirtualLock(s.table);
  for (int b = 0; b < tableEntries; ++b) {
    table[b] = 0;
    if (b >= bands) continue;
    VHANDLE h = VirtualAlloc(0, DWORD(byteWid) * rows);
    LPSTR bits = VirtualLock(h);
    for (int r = 0; r < rows; ++r) {
      std::vector<BYTE> row = PatternRow(b * rows + r, byteWid);
      memcpy(bits + r * byteWid, row.data(), size_t(byteWid));
    }
    VirtualDirty(h, 1);
    VirtualUnlock(h);
    table[b] = h;
    s.bands.push_back(h);
  }
  VirtualDirty(s.table, 1);
  VirtualUnlock(s.table);
  s.data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 8);
  LPSTR p = GlobalLock(s.data);
  memset(p, 0, 8);
  memcpy(p + 4, &s.geometry, 2);
  memcpy(p + 6, &s.table, 2);
  GlobalUnlock(s.data);
  return s;
}

TEST_F(StoreTest, AScannedStoreBecomesThePicture) {
  ASSERT_TRUE(AllocImg(50, 50, 1, 1, 1));
  bwColor[0] = RGB(1, 2, 3);
  COLORREF other[28] = {};
  rgbColor = other;

  // 100 pixels (14 bytes) by 25 rows in 3 bands of 10 rows.
  const WORD rec[SCAN_WORDS] = {100, 25, 3, 10, 1, 14, 1};
  ScanStore s = BuildScanStore(rec);
  ASSERT_EQ(ProcessDDEScan(s.data), 1);

  EXPECT_EQ(imageWid, 100);
  EXPECT_EQ(imageHgt, 25);
  EXPECT_EQ(imageBands, 3);
  EXPECT_EQ(bandHgt, 10);
  EXPECT_EQ(imageByteWid, 14);
  EXPECT_EQ(imagePlanes, 1);
  EXPECT_EQ(imagePixels, 1);
  EXPECT_EQ(hImageBitmap, s.table);
  EXPECT_EQ(rgbColor, bwColor);
  EXPECT_EQ(CheckPattern(0, 25), "");
  // The geometry record and the hand-over block are gone.
  EXPECT_EQ(VirtualSize(s.geometry), 0u);
  EXPECT_EQ(GlobalSize(s.data), 0u);
  // The adopted bands are freed like our own (TearDown counts them).
}

TEST_F(StoreTest, AScannedStoreOfAnotherLayoutIsRefused) {
  struct Bad {
    WORD rec[SCAN_WORDS];
    int tableEntries;
  };
  const Bad cases[] = {
      {{100, 25, 3, 0, 1, 14, 1}, 4},     // no rows per band
      {{100, 25, 2, 10, 1, 14, 1}, 3},    // bands too few for the height
      {{100, 25, 3, 10, 1, 12, 1}, 4},    // rows too short for the width
      {{100, 25, 3, 10, 1, 16, 1}, 4},    // rows longer than a bitmap's
      {{100, 25, 3, 10, 1, 14, 1}, 2},    // table shorter than the bands
      {{100, 25, 3, 2000, 1, 14, 1}, 4},  // bands above 16 KB
  };
  for (const Bad& c : cases) {
    ASSERT_TRUE(AllocImg(50, 40, 1, 1, 1));
    int entries = klvlib::debug::EntriesInUse();
    ScanStore s = BuildScanStore(c.rec, c.tableEntries);
    EXPECT_EQ(ProcessDDEScan(s.data), 0) << "rows per band " << c.rec[SCAN_BANDHGT];
    // The picture we had stays; every block of the offered store is gone.
    EXPECT_EQ(imageWid, 50);
    EXPECT_EQ(imageHgt, 40);
    EXPECT_EQ(klvlib::debug::EntriesInUse(), entries);
  }
}

TEST_F(StoreTest, AHandOverBlockThatCannotBeLockedChangesNothing) {
  ASSERT_TRUE(AllocImg(50, 40, 1, 1, 1));
  HANDLE gone = GlobalAlloc(GMEM_MOVEABLE, 8);
  GlobalFree(gone);
  EXPECT_EQ(ProcessDDEScan(gone), 0);
  EXPECT_EQ(imageWid, 50);
  EXPECT_NE(hImageBitmap, 0);
}

}  // namespace
}  // namespace storetest
