#include "store_fixture.h"

#include <string.h>

#include "klvlib_debug.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"
#include "test_root.h"

namespace storetest {

MonoDC::MonoDC(int width, int height) : height_(height) {
  dc_ = CreateCompatibleDC(HDC());
  bm_ = CreateBitmap(width, height, 1, 1, NULL);
  EXPECT_TRUE(dc_ && bm_);
  BITMAP bm;
  GetObject(bm_, sizeof(bm), &bm);
  // Rows are padded to whole 16-bit words, so 100 pixels take 14 bytes, not 13.
  byteWid_ = bm.bmWidthBytes;
  old_ = SelectObject(dc_, bm_);
}

MonoDC::~MonoDC() {
  // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
  SelectObject(dc_, old_);
  DeleteObject(bm_);
  DeleteDC(dc_);
}

std::vector<BYTE> MonoDC::Row(int y) const {
  std::vector<BYTE> all(size_t(byteWid_) * height_);
  GetBitmapBits(bm_, LONG(all.size()), all.data());
  return std::vector<BYTE>(all.begin() + size_t(y) * byteWid_,
                           all.begin() + size_t(y + 1) * byteWid_);
}

void MonoDC::SetRow(int y, const std::vector<BYTE>& bytes) {
  std::vector<BYTE> all(size_t(byteWid_) * height_);
  GetBitmapBits(bm_, LONG(all.size()), all.data());
  // The other rows are read first and written back unchanged. bytes must hold at least byteWid()
  // bytes.
  memcpy(all.data() + size_t(y) * byteWid_, bytes.data(), size_t(byteWid_));
  SetBitmapBits(bm_, DWORD(all.size()), all.data());
}

bool MonoDC::Pixel(int x, int y) const { return (Row(y)[size_t(x / 8)] >> (7 - x % 8)) & 1; }

std::vector<BYTE> PatternRow(int y, int byteWid, uint32_t seed) {
  std::vector<BYTE> row(static_cast<size_t>(byteWid));
  // The arithmetic wraps at 32 bits. The result depends only on y and seed, so a narrower row is a
  // prefix of a wider one.
  uint32_t v = (uint32_t(y) + 1) * 2654435761u ^ seed * 40503u;
  for (auto& b : row) {
    v = v * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    b = BYTE(v >> 24);
  }
  return row;
}

bool SamePixels(const std::vector<BYTE>& a, const std::vector<BYTE>& b, int width) {
  size_t full = size_t(width / 8);
  if (a.size() < full || b.size() < full || memcmp(a.data(), b.data(), full) != 0) return false;
  int rest = width % 8;
  if (!rest) return true;
  if (a.size() <= full || b.size() <= full) return false;
  // Only real pixels count, not padding: for width 100, 12 bytes are compared whole and the 13th
  // under mask 0xF0.
  BYTE mask = BYTE(0xFF << (8 - rest));
  return (a[full] & mask) == (b[full] & mask);
}

std::vector<BYTE> BandRow(int y) {
  DWORD rowBytes = DWORD(imageByteWid) * imagePlanes;
  std::vector<BYTE> row(rowBytes);
  VHANDLE FAR* table = (VHANDLE FAR*)VirtualLock(hImageBitmap);
  if (!table) return {};
  // With 204 rows to a band, picture row 205 is row 1 of band 1. y must lie within the bands,
  // spare rows included.
  VHANDLE band = table[y / bandHgt];
  LPSTR bits = VirtualLock(band);
  if (bits) {
    memcpy(row.data(), bits + rowBytes * DWORD(y % bandHgt), rowBytes);
    VirtualUnlock(band);
  }
  // The table stays locked until the band is done with; a failed lock of either gives an empty
  // vector.
  VirtualUnlock(hImageBitmap);
  return bits ? row : std::vector<BYTE>();
}

void StoreTest::SetUp() {
  root_ = MakeTestRoot("store");
  ASSERT_FALSE(root_.empty());

  ASSERT_TRUE(VirtualInit(HANDLE(0x1234)));
  // Tests change the palette, its pointer and the chosen entries, so each starts from these again.
  memcpy(bwColor, defltBW, sizeof(bwColor));
  rgbColor = bwColor;
  theForeg = 0;
  theBackg = 1;
  // The graphics layer makes its shared objects on first use.
  for (int i = WHITE_BRUSH; i <= NULL_PEN; ++i) GetStockObject(i);
  DeleteDC(CreateCompatibleDC(HDC()));
  // The counts are taken only after the shared objects exist, or TearDown would report those as
  // left over.
  baseDCs_ = platform::LiveCount(platform::Kind::DC);
  baseBitmaps_ = platform::LiveCount(platform::Kind::Bitmap);
  baseBrushes_ = platform::LiveCount(platform::Kind::Brush);
  baseLocal_ = platform::LiveCount(platform::Kind::LocalMemory);
  baseEntries_ = klvlib::debug::EntriesInUse();
}

void StoreTest::TearDown() {
  // Both must be freed before the counts are compared, and the library is left only after its
  // entries have been counted.
  FreeImg();
  FreeTemp();
  EXPECT_EQ(klvlib::debug::EntriesInUse(), baseEntries_) << "blocks left in the library";
  EXPECT_EQ(platform::LiveCount(platform::Kind::DC), baseDCs_);
  EXPECT_EQ(platform::LiveCount(platform::Kind::Bitmap), baseBitmaps_);
  EXPECT_EQ(platform::LiveCount(platform::Kind::Brush), baseBrushes_);
  EXPECT_EQ(platform::LiveCount(platform::Kind::LocalMemory), baseLocal_);
  VirtualExit();
  platform::debug::SetGlobalBudget(0);
  RemoveTestRoot(root_);
}

int StoreTest::WritePattern(int y, int n, uint32_t seed) {
  MonoDC src(imageWid, n);
  for (int i = 0; i < n; ++i) src.SetRow(i, PatternRow(y + i, src.byteWid(), seed));
  // Returns PageOut's result; on failure, rows above the end of the bands may already have been
  // written.
  return PageOut(0, y, imageWid, n, src.dc(), 0, 0);
}

std::string StoreTest::CheckPattern(int y, int n, uint32_t seed) {
  MonoDC dst(imageWid, n);
  if (!PageIn(dst.dc(), 0, 0, imageWid, n, 0, y, SRCCOPY)) return "PageIn failed";
  for (int i = 0; i < n; ++i) {
    std::vector<BYTE> want = PatternRow(y + i, dst.byteWid(), seed), got = dst.Row(i);
    // The first differing row is named by its picture row, not its place in dst.
    if (!SamePixels(got, want, imageWid)) return "row " + std::to_string(y + i) + " differs";
  }
  return {};
}
}  // namespace storetest
