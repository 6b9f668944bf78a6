// A fault of the picture store that the loaders meet: a file that asks for
// a picture larger than memory and swap space.
#include "picture_fixture.h"
#include "platform/kernel_debug.h"

namespace filestest {
namespace {

// The store tells the user that it reduces the height while the band table
// is locked in imageBitmap; the message box lets the paint window repaint,
// and its PageIn leaves imageBitmap null, so the store goes on writing the
// table through a null pointer.
TEST_F(PictureTest, APictureLargerThanMemoryAndSwapHasItsHeightReduced) {
  platform::debug::SetGlobalBudget(8u << 20);
  platform::debug::SetFakeDiskFree(3, 4u << 20, 1u << 30);
  InvalidateRect(limnarWnd[PAINTWND], NULL, FALSE);
  Answer("OK", "Image requested is too large, Reducing Height");
  ASSERT_EQ(AllocImg(20000, 20000, 1, 1, 0), 1);
  EXPECT_LT(imageHgt, 20000);
  EXPECT_GT(imageHgt, 0);
  EXPECT_EQ(Pending(), 0u);
}

}  // namespace
}  // namespace filestest
