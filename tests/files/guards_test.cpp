// The guards of app/guards.h: each releases what it holds when it goes out
// of scope, Release hands it over instead, a selection puts back what was
// selected before.
#include <gtest/gtest.h>

#include <functional>

#include "files_fixture.h"
#include "limnar.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"

namespace filestest {
namespace {

using platform::Kind;

TEST(Guards, EachReleasesWhatItHoldsAtTheEndOfItsScope) {
  TempDir dir;
  std::string file = dir.File("guarded.bin");
  const struct {
    const char* what;
    Kind kind;
    std::function<void()> scope;
  } cases[] = {
      {"memory DC", Kind::DC,
       [] {
         MemoryDC dc{HDC()};
         ASSERT_TRUE(dc);
       }},
      {"bitmap", Kind::Bitmap,
       [] {
         GdiObject<HBITMAP> bm(CreateBitmap(8, 8, 1, 1, NULL));
         ASSERT_TRUE(bm);
       }},
      {"brush, reset", Kind::Brush,
       [] {
         GdiObject<HBRUSH> b(CreateSolidBrush(RGB(1, 2, 3)));
         b.Reset(CreateSolidBrush(RGB(4, 5, 6)));
       }},
      {"global block", Kind::GlobalMemory,
       [] {
         GlobalBlock block(GMEM_MOVEABLE, 100);
         ASSERT_TRUE(block);
         block.bytes()[99] = 1;
       }},
      {"file", Kind::None,
       [&] {
         OFSTRUCT of;
         DosFile f(OpenFile(file.c_str(), &of, OF_CREATE | OF_WRITE));
         ASSERT_TRUE(f);
       }},
  };
  for (const auto& c : cases) {
    size_t live =
        c.kind == Kind::None ? platform::debug::OpenFileCount() : platform::LiveCount(c.kind);
    c.scope();
    EXPECT_EQ(c.kind == Kind::None ? platform::debug::OpenFileCount() : platform::LiveCount(c.kind),
              live)
        << c.what;
  }
}

TEST(Guards, ReleaseHandsOverAndASelectionPutsBackWhatWasThere) {
  size_t bitmaps = platform::LiveCount(Kind::Bitmap);
  HBITMAP kept;
  {
    GdiObject<HBITMAP> bm(CreateBitmap(8, 8, 1, 1, NULL));
    kept = bm.Release();
    EXPECT_FALSE(bm);
  }
  EXPECT_EQ(platform::LiveCount(Kind::Bitmap), bitmaps + 1);

  MemoryDC dc{HDC()};
  HBITMAP other = CreateBitmap(8, 8, 1, 1, NULL);
  HBITMAP first = SelectObject(dc, other);  // the DC's own bitmap
  {
    Selection<HBITMAP> selected(dc, kept);
    EXPECT_TRUE(selected);
  }
  EXPECT_EQ(SelectObject(dc, first), other) << "the bitmap before came back";
  {
    Selection<HBITMAP> none(HDC(), kept);
    EXPECT_FALSE(none);
  }
  EXPECT_TRUE(DeleteObject(kept));
  EXPECT_TRUE(DeleteObject(other));

  // A lock that someone else's block outlives.
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE, 16);
  {
    GlobalLocked lock(h);
    ASSERT_TRUE(lock);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  }
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  GlobalFree(h);
}

}  // namespace
}  // namespace filestest
