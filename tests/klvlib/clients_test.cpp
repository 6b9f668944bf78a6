// Clients: the first starts the library, the last ends it; up to 15 at once;
// a further task joins an existing client.
#include <dlfcn.h>

#include "klv_fixture.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

namespace klvtest {
namespace {

using klvlib::debug::Capacity;
using klvlib::debug::ClientCount;

class Clients : public KlvTest {};

TEST_F(Clients, FirstClientStartsTheLibraryAndTheLastEndsIt) {
  Configure({"swap"});
  EXPECT_EQ(Capacity(), 0);
  short a = Start(0x1111);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(Capacity(), 16);
  EXPECT_EQ(klvlib::debug::EntriesInUse(), 1);
  EXPECT_TRUE(klvlib::debug::RecalcPending());
  // The head of swap file 0.
  EntryView head = Entry(0);
  EXPECT_EQ(head.next, -1);
  EXPECT_EQ(head.prev, -1);
  EXPECT_EQ(head.flags, VF_INUSE | VF_ONDISK | 15);
  EXPECT_EQ(head.size, 0u);
  ASSERT_EQ(SwapFilesOnDisk().size(), 1u);
  EXPECT_EQ(SwapFilesOnDisk()[0].parent_path(), Dir("swap"));
  EXPECT_EQ(SwapFileLength(0), 0);

  short b = Start(0x2222);
  EXPECT_EQ(b, 1);
  VHANDLE ha = NewBlock(a, 100, 1);
  VHANDLE hb = NewBlock(b, 100, 2);
  KLVVIRTUALEXIT(a);
  // The leaving client's blocks went; the other's stay.
  EXPECT_FALSE(Flags(ha) & VF_INUSE);
  EXPECT_EQ(Verify(b, hb, 100, 2), "");
  EXPECT_EQ(SwapFilesOnDisk().size(), 1u);
  EXPECT_EQ(ClientCount(), 1);

  // Slot 0 is free again and is the lowest.
  EXPECT_EQ(Start(0x3333), 0);
  KLVVIRTUALEXIT(0);
  KLVVIRTUALEXIT(b);
  EXPECT_EQ(ClientCount(), 0);
  EXPECT_EQ(Capacity(), 0);
  EXPECT_TRUE(SwapFilesOnDisk().empty());
  // Without a table, allocation beeps and gives 0; locks give null.
  platform::debug::ResetMessageBeeps();
  EXPECT_EQ(KLVVIRTUALALLOC(b, 0, 10), 0);
  EXPECT_EQ(platform::debug::MessageBeeps().count, 1u);
  EXPECT_EQ(KLVVIRTUALLOCK(b, hb), nullptr);
}

TEST_F(Clients, FifteenAtMost) {
  std::vector<short> numbers;
  for (WORD id = 1; id <= 15; ++id) numbers.push_back(KLVVIRTUALINIT(WORD(0x100 + id)));
  for (short n = 0; n < 15; ++n) EXPECT_EQ(numbers[size_t(n)], n);
  EXPECT_EQ(KLVVIRTUALINIT(0x200), -1);
  EXPECT_EQ(KLVVIRTUALINITSUB(0x101), -1);
  EXPECT_EQ(ClientCount(), 15);
  // Every client's blocks carry its number.
  VHANDLE h = NewBlock(14, 10, 14);
  EXPECT_EQ(Flags(h) & VF_CLIENTMASK, 14);

  KLVVIRTUALEXIT(6);
  EXPECT_EQ(KLVVIRTUALINITSUB(0x10F), 14);
  EXPECT_EQ(KLVVIRTUALINITSUB(0x107), -1);  // left
  EXPECT_EQ(KLVVIRTUALINIT(0x300), 6);
}

TEST_F(Clients, RefusedIdsAndNumbers) {
  EXPECT_EQ(KLVVIRTUALINITSUB(0x1234), -1);  // nobody registered
  EXPECT_EQ(KLVVIRTUALINIT(0), -1);          // 0 marks a free slot
  EXPECT_EQ(ClientCount(), 0);
  short c = Start(0x1234);
  EXPECT_EQ(KLVVIRTUALINITSUB(0), -1);
  EXPECT_EQ(KLVVIRTUALINITSUB(0x4321), -1);
  EXPECT_EQ(KLVVIRTUALINITSUB(0x1234), c);
  // Numbers that name no registered client own nothing.
  for (short bad : {short(-1), short(1), short(14), short(15), short(16)})
    EXPECT_EQ(KLVVIRTUALALLOC(bad, 0, 10), 0) << bad;
  KLVVIRTUALEXIT(15);
  KLVVIRTUALEXIT(-1);
  EXPECT_EQ(ClientCount(), 1);
}

TEST_F(Clients, FailedStartLeavesNothing) {
  Configure({"a", "b"});
  platform::debug::FailCreateIn(DosOf(Dir("b")));
  EXPECT_EQ(KLVVIRTUALINIT(0x1234), -1);
  EXPECT_EQ(ClientCount(), 0);
  EXPECT_EQ(Capacity(), 0);
  EXPECT_TRUE(SwapFilesOnDisk().empty()) << "the first file was made before the second failed";
  platform::debug::ClearFileFaults();
  EXPECT_EQ(KLVVIRTUALINIT(0x1234), 0);
  EXPECT_EQ(SwapFilesOnDisk().size(), 2u);
}

// A further task joins the client; its blocks' memory is its own, so the
// system asks that task's notification before discarding them.
TEST_F(Clients, AJoiningTaskIsNotified) {
  short c = Start(0x1234);
  platform::BatonGuard baton;
  enum { Joining, Discard, Done } stage = Joining;
  VHANDLE h = 0;
  short joined = -2;
  platform::Task* t = platform::TaskStart("scanner", "1234", 1, [&](platform::Task*) {
    joined = KLVVIRTUALINITSUB(0x1234);
    h = NewBlock(joined, 3000, 77);
    stage = Discard;
    platform::BatonNotify();
    platform::BatonWait([&] { return stage == Done; });
    return 0;
  });
  platform::BatonWait([&] { return stage == Discard; });
  EXPECT_EQ(joined, c);
  ASSERT_GT(h, 0);
  EXPECT_TRUE(Flags(h) & VF_GLOBAL);
  platform::debug::ResetGlobalCounters();
  DiscardAll();
  EXPECT_EQ(platform::debug::GlobalNotificationCount(), 1u);
  EXPECT_EQ(Flags(h) & (VF_GLOBAL | VF_ONDISK), VF_ONDISK);
  stage = Done;
  platform::BatonNotify();
  EXPECT_EQ(platform::TaskJoin(t), 0);
  // The block outlives the task that wrote it.
  EXPECT_EQ(Verify(c, h, 3000, 77), "");
}

// A task that joined, filled blocks and ended with them resident and dirty
// (the scanner handing its picture over) loses none of them: their memory
// is the library's, and the system still asks before it takes it.
TEST_F(Clients, BlocksAJoinedTaskLeftResidentAndDirtySurviveItsEnd) {
  short c = Start(0x1234);
  platform::BatonGuard baton;
  const DWORD sizes[] = {600, 3000, 16384};  // staged, written out, a whole band
  VHANDLE h[3] = {};
  platform::Task* t = platform::TaskStart("scanner", "1234", 1, [&](platform::Task*) {
    short joined = KLVVIRTUALINITSUB(0x1234);
    for (int i = 0; i < 3; ++i) h[i] = NewBlock(joined, sizes[i], 50 + i);
    return 0;
  });
  EXPECT_EQ(platform::TaskJoin(t), 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_GT(h[i], 0);
    EXPECT_EQ(Flags(h[i]) & (VF_GLOBAL | VF_DIRTY), VF_GLOBAL | VF_DIRTY) << sizes[i];
    EXPECT_EQ(Verify(c, h[i], sizes[i], 50 + i), "") << sizes[i];
  }
  // The system takes their memory: each is put away first.
  platform::debug::ResetGlobalCounters();
  DiscardAll();
  EXPECT_EQ(platform::debug::GlobalNotificationCount(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Flags(h[i]) & VF_GLOBAL) << sizes[i];
    EXPECT_EQ(Verify(c, h[i], sizes[i], 50 + i), "") << sizes[i];
  }
}

TEST(Exports, TheSixteenNamesAndNothingElse) {
  void* lib = dlopen("libklvlib.so", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) lib = dlopen(LIMNAR_BINARY_DIR "/libklvlib.so", RTLD_NOW);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name :
       {"KLVVIRTUALNOTIFY", "KLVVIRTUALINIT", "KLVVIRTUALEXIT", "KLVVIRTUALALLOC", "KLVVIRTUALFREE",
        "KLVVIRTUALLOCK", "KLVVIRTUALUNLOCK", "KLVVIRTUALDIRTY", "KLVVIRTUALCOMPACT",
        "KLVVIRTUALDISCARD", "KLVVIRTUALINITSUB", "VIRTRECALCDISKSPACE", "VIRTTOTALSIZE",
        "KLVVIRTUALSIZE", "KLVVIRTUALREALLOC", "VIRTUALDUMP"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  // The internals stay inside.
  EXPECT_EQ(dlsym(lib, "_ZN6klvlib3libEv"), nullptr);
  EXPECT_EQ(dlsym(lib, "_ZN6klvlib13FlushStagingEv"), nullptr);
  dlclose(lib);
}

}  // namespace
}  // namespace klvtest
