/*
 * Exercises the table that maps 16-bit handles to object pointers, where a lookup must name the
 * kind given at allocation. The tests share one process-wide table, so each gives back the handles
 * it takes.
 */
#include "platform/handles.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Handles, KindsAreKeptApartAndCounted) {
  int a = 1, b = 2;
  size_t windows = LiveCount(Kind::Window);
  WORD h1 = HandleAlloc(Kind::Window, &a);
  WORD h2 = HandleAlloc(Kind::DC, &b);
  ASSERT_NE(h1, 0);
  ASSERT_NE(h2, 0);
  EXPECT_GE(h1, 0x0100);
  EXPECT_EQ(HandleGet(h1, Kind::Window), &a);
  EXPECT_EQ(HandleGet(h1, Kind::DC), nullptr);  // wrong kind is refused
  EXPECT_EQ(HandleKind(h2), Kind::DC);
  EXPECT_EQ(LiveCount(Kind::Window), windows + 1);
  HandleFree(h1);
  HandleFree(h2);
  EXPECT_EQ(HandleGet(h1, Kind::Window), nullptr);
  EXPECT_EQ(LiveCount(Kind::Window), windows);
}

TEST(Handles, FreedHandleIsNotReusedAtOnce) {
  int a = 0;
  WORD h1 = HandleAlloc(Kind::Pen, &a);
  HandleFree(h1);
  WORD h2 = HandleAlloc(Kind::Pen, &a);
  EXPECT_NE(h1, h2);
  HandleFree(h2);
}

TEST(Handles, TableFillsUpAndRecovers) {
  int a = 0;
  std::vector<WORD> all;
  for (;;) {
    WORD h = HandleAlloc(Kind::Brush, &a);
    if (!h) break;
    all.push_back(h);
  }
  // Values below 0x0100 are not handed out, which leaves 65536 - 256 = 65280. All kinds draw on
  // the same values, so a handle of another kind still live here would lower the count.
  EXPECT_EQ(all.size(), 0x10000u - 0x0100u);
  HandleFree(all[100]);
  // Only one value is free, so the allocator must come round to it. It is still listed in all, so
  // the loop below frees it.
  EXPECT_EQ(HandleAlloc(Kind::Brush, &a), all[100]);
  for (WORD h : all) HandleFree(h);
  EXPECT_EQ(LiveCount(Kind::Brush), 0u);
}

TEST(HandleTypes, DistinctTypesConvertToWordAndHandle) {
  HWND w = HWND(0x1234);
  HDC none = NULL;
  HANDLE generic = w;
  EXPECT_EQ((WORD)generic, 0x1234);
  EXPECT_FALSE(none);
  EXPECT_TRUE(w);
  EXPECT_EQ(LOWORD(MAKELONG(w, 7)), 0x1234);
  EXPECT_EQ((HWND)(WPARAM)w, w);
  static_assert(!std::is_convertible_v<HDC, HWND>);
  static_assert(!std::is_convertible_v<WORD, HWND>);
}
