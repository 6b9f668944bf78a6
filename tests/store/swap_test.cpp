// A picture several times larger than the global memory budget: its bands
// really leave memory through KLVLIB and come back intact.
#include "klvlib_debug.h"
#include "platform/kernel_debug.h"
#include "store_fixture.h"

namespace storetest {
namespace {

TEST_F(StoreTest, APictureLargerThanMemorySwapsThroughTheLibrary) {
  const uint64_t budget = 256 * 1024;
  platform::debug::SetGlobalBudget(budget);
  platform::debug::ResetGlobalCounters();
  // 2048 x 4096 pixels: 1 MB in 64 bands of 64 rows.
  ASSERT_TRUE(AllocImg(2048, 4096, 1, 1, 0));
  ASSERT_EQ(imageBands, 64);

  // As a file reader does: one row at a time through a one-row bitmap.
  MonoDC row(2048, 1);
  for (int y = 0; y < imageHgt; ++y) {
    row.SetRow(0, PatternRow(y, 256));
    ASSERT_TRUE(PageOut(0, y, 2048, 1, row.dc(), 0, 0)) << "row " << y;
  }
  EXPECT_GT(platform::debug::GlobalDiscardCount(), 0u);
  EXPECT_LE(platform::debug::GlobalBytesInUse(), budget);

  int onDisk = 0;
  VHANDLE FAR* table = (VHANDLE FAR*)VirtualLock(hImageBitmap);
  ASSERT_NE(table, nullptr);
  std::vector<VHANDLE> bands(table, table + imageBands);
  VirtualUnlock(hImageBitmap);
  for (VHANDLE h : bands) {
    klvlib::debug::EntryView e{};
    ASSERT_TRUE(klvlib::debug::Entry(h, &e));
    if (e.flags & VF_ONDISK) ++onDisk;
  }
  EXPECT_GT(onDisk, imageBands / 2) << "most bands live in the swap files";

  // Every row comes back, from the top and again from the bottom.
  for (int y = 0; y < imageHgt; ++y) {
    ASSERT_TRUE(PageIn(row.dc(), 0, 0, 2048, 1, 0, y, SRCCOPY));
    ASSERT_EQ(row.Row(0), PatternRow(y, 256)) << "row " << y;
  }
  for (int y = imageHgt - 1; y >= 0; y -= 37) {
    ASSERT_TRUE(PageIn(row.dc(), 0, 0, 2048, 1, 0, y, SRCCOPY));
    ASSERT_EQ(row.Row(0), PatternRow(y, 256)) << "row " << y;
  }
  EXPECT_LE(platform::debug::GlobalBytesInUse(), budget);

  // Rows written again into bands that came back clean from the swap files
  // must reach the swap files too.
  GlobalCompact(0xFFFFFFFF);  // every unlocked band leaves memory
  for (int y = 0; y < imageHgt; y += 3) {
    row.SetRow(0, PatternRow(y, 256, 2));
    ASSERT_TRUE(PageOut(0, y, 2048, 1, row.dc(), 0, 0)) << "row " << y;
  }
  GlobalCompact(0xFFFFFFFF);
  for (int y = 0; y < imageHgt; ++y) {
    ASSERT_TRUE(PageIn(row.dc(), 0, 0, 2048, 1, 0, y, SRCCOPY));
    ASSERT_EQ(row.Row(0), PatternRow(y, 256, y % 3 == 0 ? 2 : 1)) << "row " << y;
  }
}

}  // namespace
}  // namespace storetest
