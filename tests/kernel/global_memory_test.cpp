#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel.h"
#include "kernel_env.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

using namespace platform;

namespace {

// What the notification procedure of a test does.
struct NotifyScript {
  std::string offered;               // names in the order offered
  std::map<WORD, char> names;        // handle -> name
  std::string refuse;                // names the procedure keeps
  std::function<void(char)> during;  // extra work inside the call
};
NotifyScript* script = nullptr;

BOOL Notify(HANDLE h) {
  char name = script->names.count(h) ? script->names[h] : '?';
  script->offered += name;
  if (script->during) script->during(name);
  return script->refuse.find(name) == std::string::npos;
}

class GlobalMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    ktest::Sandbox();
    debug::SetGlobalBudget(1000);
    debug::ResetGlobalCounters();
    script = &notes;
    GlobalNotify(Notify);
    base = debug::GlobalBytesInUse();
  }
  void TearDown() override {
    GlobalNotify(nullptr);
    script = nullptr;
    for (auto& [n, h] : blocks) GlobalFree(h);
  }
  HANDLE Make(char name, DWORD size, WORD flags) {
    HANDLE h = GlobalAlloc(flags, size);
    if (h) {
      blocks[name] = h;
      notes.names[h] = name;
    }
    return h;
  }
  void Use(char name) {
    ASSERT_NE(GlobalLock(blocks[name]), nullptr);
    GlobalUnlock(blocks[name]);
  }
  bool Discarded(char name) { return GlobalFlags(blocks[name]) & GMEM_DISCARDED; }
  std::string DiscardedNames() {
    std::string out;
    for (auto& [n, h] : blocks)
      if (GlobalFlags(h) & GMEM_DISCARDED) out += n;
    return out;
  }

  NotifyScript notes;
  std::map<char, HANDLE> blocks;
  uint64_t base = 0;
};

constexpr WORD kSwap = GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_NOTIFY;
constexpr WORD kPlain = GMEM_MOVEABLE | GMEM_DISCARDABLE;

}  // namespace

TEST_F(GlobalMemory, LocksSizesFlagsAndHandles) {
  size_t live = LiveCount(Kind::GlobalMemory);
  HANDLE m = GlobalAlloc(GHND, 100);
  HANDLE f = GlobalAlloc(GMEM_FIXED, 10);
  ASSERT_TRUE(m && f);
  EXPECT_EQ(LiveCount(Kind::GlobalMemory), live + 2);
  EXPECT_EQ(GlobalSize(m), 100u);
  char* p = GlobalLock(m);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[99], 0);  // zero-initialised
  EXPECT_EQ(GlobalLock(m), p);
  EXPECT_EQ(GlobalFlags(m) & GMEM_LOCKCOUNT, 2);
  EXPECT_TRUE(GlobalUnlock(m));   // still locked once
  EXPECT_FALSE(GlobalUnlock(m));  // now free to move
  EXPECT_EQ(GlobalFlags(m), 0);
  EXPECT_EQ(LOWORD(GlobalHandle(m)), (WORD)m);
  // A fixed block's address is always valid; locking it counts nothing.
  EXPECT_NE(GlobalLock(f), nullptr);
  EXPECT_EQ(GlobalFlags(f) & GMEM_LOCKCOUNT, 0);
  EXPECT_EQ(debug::GlobalBytesInUse(), base + 110);
  EXPECT_EQ(GlobalFree(m), HANDLE());
  EXPECT_EQ(GlobalFree(f), HANDLE());
  EXPECT_EQ(GlobalFree(m), m);  // stale handle refused
  EXPECT_EQ(GlobalSize(m), 0u);
  EXPECT_EQ(GlobalLock(m), nullptr);
  EXPECT_EQ(GlobalHandle(m), 0u);
  EXPECT_EQ(LiveCount(Kind::GlobalMemory), live);
  EXPECT_EQ(debug::GlobalBytesInUse(), base);
}

// Budget 1000. Each row makes blocks (name, size, flags, locked), uses some
// of them (a lock makes a block the most recently used), then allocates.
struct DiscardCase {
  const char* what;
  std::vector<std::tuple<char, DWORD, WORD, bool>> blocks;
  std::string use;
  std::string refuse;
  DWORD alloc;
  bool fits;
  std::string offered;    // notifications, in order
  std::string discarded;  // blocks gone afterwards (alphabetical)
};

void PrintTo(const DiscardCase& c, std::ostream* os) { *os << c.what; }

class DiscardOrder : public GlobalMemory, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(DiscardOrder, Table) {
  const DiscardCase& c = GetParam();
  for (auto& [name, size, flags, locked] : c.blocks) {
    ASSERT_TRUE(Make(name, size, flags)) << name;
    if (locked) GlobalLock(blocks[name]);
  }
  for (char n : c.use) Use(n);
  notes.refuse = c.refuse;
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE, c.alloc);
  EXPECT_EQ(h != HANDLE(), c.fits);
  if (h) GlobalFree(h);
  EXPECT_EQ(notes.offered, c.offered);
  EXPECT_EQ(DiscardedNames(), c.discarded);
  for (auto& [name, size, flags, locked] : c.blocks)
    if (locked) GlobalUnlock(blocks[name]);
}

INSTANTIATE_TEST_SUITE_P(
    Budget, DiscardOrder,
    ::testing::Values(
        DiscardCase{
            "nothing goes while it fits", {{'A', 300, kSwap, false}}, "", "", 700, true, "", ""},
        DiscardCase{"least recently used first",
                    {{'A', 300, kSwap, false}, {'B', 300, kSwap, false}, {'C', 300, kSwap, false}},
                    "A",
                    "",
                    200,
                    true,
                    "B",
                    "B"},
        DiscardCase{"use order decides, not creation order",
                    {{'A', 300, kSwap, false}, {'B', 300, kSwap, false}, {'C', 300, kSwap, false}},
                    "CBA",
                    "",
                    500,
                    true,
                    "CB",
                    "BC"},
        DiscardCase{"locked blocks never go",
                    {{'A', 300, kSwap, true}, {'B', 300, kSwap, false}, {'C', 300, kSwap, false}},
                    "",
                    "",
                    200,
                    true,
                    "B",
                    "B"},
        DiscardCase{"refusal keeps the block, the next one goes",
                    {{'A', 300, kSwap, false}, {'B', 300, kSwap, false}, {'C', 300, kSwap, false}},
                    "",
                    "A",
                    200,
                    true,
                    "AB",
                    "B"},
        DiscardCase{"blocks without notification go unasked",
                    {{'A', 300, kPlain, false}, {'B', 300, kSwap, false}},
                    "",
                    "",
                    800,
                    true,
                    "B",
                    "AB"},
        DiscardCase{"neither fixed nor non-discardable blocks go",
                    {{'A', 300, GMEM_FIXED, false},
                     {'B', 300, GMEM_MOVEABLE, false},
                     {'C', 300, kSwap, false}},
                    "",
                    "",
                    300,
                    true,
                    "C",
                    "C"},
        DiscardCase{"fails only after everything that may go has gone",
                    {{'A', 300, kSwap, true},
                     {'B', 300, kSwap, false},
                     {'C', 300, kSwap, false},
                     {'D', 100, kSwap, false}},
                    "",
                    "C",
                    800,
                    false,
                    "BCD",
                    "BD"},
        DiscardCase{"larger than the budget fails",
                    {{'A', 100, kSwap, false}},
                    "",
                    "",
                    1001,
                    false,
                    "A",
                    "A"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(GlobalMemory, NoDiscardFlagsAllocateOnlyWhatFits) {
  Make('A', 600, kSwap);
  EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 500));
  EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE | GMEM_NOCOMPACT, 500));
  EXPECT_FALSE(Discarded('A'));
  EXPECT_EQ(notes.offered, "");
}

// The notification procedure works on other blocks, frees the block that
// would be offered next, and allocates: the walk passes over what changed,
// offers no block twice and starts no second walk.
TEST_F(GlobalMemory, NotificationMayReenterTheHeap) {
  for (char n : std::string("ABCDE")) Make(n, 200, kSwap);
  HANDLE nested = HANDLE();
  DWORD compacted = 0;
  notes.during = [&](char name) {
    if (name == 'A') {
      char* p = GlobalLock(blocks['D']);  // D becomes the most recent
      ASSERT_NE(p, nullptr);
      std::memset(p, 7, 200);
      GlobalUnlock(blocks['D']);
      EXPECT_EQ(LOWORD(GlobalHandle(blocks['A'])), (WORD)blocks['A']);
      GlobalFree(blocks['B']);  // next in line: must not be offered
      notes.names.erase(blocks['B']);
      blocks.erase('B');
      // Does not fit without discarding; from inside a notification it
      // must not start a walk of its own.
      nested = GlobalAlloc(kSwap, 500);
      compacted = GlobalCompact(0xFFFFFFFFu);
    }
  };
  notes.refuse = "A";
  HANDLE big = GlobalAlloc(GMEM_MOVEABLE, 600);
  ASSERT_TRUE(big);
  EXPECT_FALSE(nested);
  EXPECT_EQ(compacted, 200u);  // 1000 - 4 * 200, B already gone
  EXPECT_EQ(notes.offered, "ACE");
  EXPECT_EQ(DiscardedNames(), "CE");
  ASSERT_NE(GlobalLock(blocks['D']), nullptr);
  EXPECT_EQ(GlobalLock(blocks['D'])[199], 7);
  GlobalUnlock(blocks['D']);
  GlobalUnlock(blocks['D']);
  GlobalFree(big);
}

// Blocks that join the line of discardable blocks while a walk runs (one
// unlocked, one allocated by the notification) are not offered by that walk:
// it ends, failing, rather than discard what was not there when it began.
// The next walk offers them in their turn.
TEST_F(GlobalMemory, BlocksJoiningDuringAWalkWaitForTheNext) {
  Make('A', 300, kSwap);
  Make('B', 300, kSwap);
  GlobalLock(blocks['B']);  // B is used after A, before C is made
  Make('C', 300, kSwap);
  notes.during = [&](char name) {
    if (name != 'A') return;
    GlobalUnlock(blocks['B']);
    HANDLE n = GlobalAlloc(kSwap, 100);  // fits as it stands
    ASSERT_TRUE(n);
    blocks['N'] = n;
    notes.names[n] = 'N';
  };
  notes.refuse = "C";
  EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE, 400));
  EXPECT_EQ(notes.offered, "AC");
  EXPECT_EQ(DiscardedNames(), "A");
  notes.during = nullptr;
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE, 400);
  EXPECT_TRUE(h);
  EXPECT_EQ(notes.offered, "ACB");
  EXPECT_EQ(DiscardedNames(), "AB");
  GlobalFree(h);
}

TEST_F(GlobalMemory, NotificationThatLocksItsBlockKeepsIt) {
  Make('A', 600, kSwap);
  Make('B', 300, kSwap);
  notes.during = [&](char name) {
    if (name == 'A') GlobalLock(blocks['A']);
  };
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE, 300);
  EXPECT_TRUE(h);
  EXPECT_EQ(notes.offered, "AB");
  EXPECT_EQ(DiscardedNames(), "B");
  GlobalUnlock(blocks['A']);
  GlobalFree(h);
}

TEST_F(GlobalMemory, ReAllocToZeroDiscardsAndBack) {
  HANDLE h = Make('A', 100, kSwap);
  std::memset(GlobalLock(h), 1, 100);
  // Locked blocks cannot be discarded.
  EXPECT_FALSE(GlobalDiscard(h));
  GlobalUnlock(h);
  EXPECT_EQ(GlobalDiscard(h), h);
  EXPECT_EQ(notes.offered, "A");  // an explicit discard asks too
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDABLE | GMEM_DISCARDED);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(LOWORD(GlobalHandle(h)), (WORD)h);
  EXPECT_EQ(HIWORD(GlobalHandle(h)), 0);
  EXPECT_EQ(debug::GlobalBytesInUse(), base);
  EXPECT_EQ(GlobalDiscard(h), h);  // twice is harmless
  // Reallocation brings it back, under the same handle.
  EXPECT_EQ(GlobalReAlloc(h, 50, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalSize(h), 50u);
  EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDABLE);
  EXPECT_EQ(GlobalLock(h)[49], 0);
  GlobalUnlock(h);
  // A refused explicit discard keeps the block and reports the failure.
  notes.refuse = "A";
  EXPECT_FALSE(GlobalDiscard(h));
  EXPECT_EQ(GlobalSize(h), 50u);
  // Fixed blocks cannot be discarded.
  HANDLE f = Make('F', 10, GMEM_FIXED);
  EXPECT_FALSE(GlobalDiscard(f));
  // A moveable block of no bytes starts discarded.
  HANDLE z = Make('Z', 0, kPlain);
  ASSERT_TRUE(z);
  EXPECT_TRUE(GlobalFlags(z) & GMEM_DISCARDED);
  EXPECT_FALSE(GlobalAlloc(GMEM_FIXED, 0));
}

TEST_F(GlobalMemory, ReAllocResizesWithinTheBudget) {
  HANDLE h = Make('A', 100, GMEM_MOVEABLE);
  std::memset(GlobalLock(h), 5, 100);
  GlobalUnlock(h);
  Make('B', 500, kSwap);
  // Growing discards others, never the block itself.
  ASSERT_EQ(GlobalReAlloc(h, 800, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_TRUE(Discarded('B'));
  char* p = GlobalLock(h);
  EXPECT_EQ(p[99], 5);
  EXPECT_EQ(p[100], 0);
  EXPECT_EQ(debug::GlobalBytesInUse(), base + 800);
  // Locked, it stays where it is unless the caller lets it move.
  EXPECT_FALSE(GlobalReAlloc(h, 900, 0));
  EXPECT_EQ(GlobalReAlloc(h, 50, 0), h);  // shrinking works in place
  EXPECT_EQ(GlobalLock(h), p);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalReAlloc(h, 900, GMEM_MOVEABLE), h);
  GlobalUnlock(h);
  EXPECT_FALSE(GlobalReAlloc(h, 1001, GMEM_MOVEABLE));
  EXPECT_EQ(GlobalSize(h), 900u);
}

TEST_F(GlobalMemory, ModifyChangesDiscardability) {
  HANDLE h = Make('A', 100, GMEM_MOVEABLE);
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_DISCARDABLE), h);
  EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDABLE);
  EXPECT_EQ(GlobalSize(h), 100u);  // the size is left alone
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY), h);
  EXPECT_EQ(GlobalFlags(h), 0);
  HANDLE f = Make('F', 10, GMEM_FIXED);
  GlobalReAlloc(f, 0, GMEM_MODIFY | GMEM_DISCARDABLE);
  EXPECT_EQ(GlobalFlags(f), 0);  // a fixed block stays fixed
}

TEST_F(GlobalMemory, CompactAllDiscardsWhatMayGo) {
  Make('A', 100, kSwap);
  Make('B', 200, kPlain);
  Make('C', 300, GMEM_MOVEABLE);
  Make('D', 50, kSwap);
  GlobalLock(blocks['D']);
  notes.refuse = "A";
  EXPECT_EQ(GlobalCompact(0), 1000u - 650u);
  EXPECT_EQ(DiscardedNames(), "");
  EXPECT_EQ(GlobalCompact(0xFFFFFFFFu), 1000u - 450u);
  EXPECT_EQ(DiscardedNames(), "B");
  EXPECT_EQ(debug::GlobalDiscardCount(), 1u);
  EXPECT_EQ(debug::GlobalNotificationCount(), 1u);
  GlobalUnlock(blocks['D']);
  notes.refuse = "";
  EXPECT_EQ(GlobalCompact(600), 1000u - 350u);
  EXPECT_EQ(DiscardedNames(), "AB");
}

TEST_F(GlobalMemory, TaskEndFreesItsBlocksButShared) {
  size_t live = LiveCount(Kind::GlobalMemory);
  HANDLE shared = HANDLE(), own = HANDLE();
  BatonGuard guard;
  Task* t = TaskStart("t", "", 1, [&](Task*) {
    own = GlobalAlloc(GMEM_MOVEABLE, 100);
    shared = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 100);
    return 0;
  });
  TaskJoin(t);
  ASSERT_TRUE(own && shared);
  EXPECT_EQ(GlobalSize(own), 0u);
  EXPECT_EQ(GlobalSize(shared), 100u);
  EXPECT_EQ(GlobalFlags(shared) & GMEM_DDESHARE, GMEM_DDESHARE);
  EXPECT_EQ(LiveCount(Kind::GlobalMemory), live + 1);
  GlobalFree(shared);
}

// A block of a task whose notification procedure is set is offered to that
// procedure even when another task's allocation needs the room.
TEST_F(GlobalMemory, OwnersProcedureDecides) {
  BatonGuard guard;
  HANDLE theirs = HANDLE();
  int asked = 0;
  static int* counter;
  counter = &asked;
  bool done = false;
  Task* t = TaskStart("t", "", 1, [&](Task*) {
    GlobalNotify([](HANDLE) -> BOOL {
      ++*counter;
      return FALSE;
    });
    theirs = GlobalAlloc(kSwap, 600);
    BatonWait([&] { return done; });
    return 0;
  });
  BatonWait([&] { return theirs != HANDLE(); });
  EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE, 600));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(notes.offered, "");
  EXPECT_EQ(GlobalSize(theirs), 600u);
  done = true;
  BatonNotify();
  TaskJoin(t);
}

struct BudgetCase {
  const char* env;
  const char* ini;
  uint64_t expected;  // 0: the default
};

void PrintTo(const BudgetCase& c, std::ostream* os) {
  *os << "env " << (c.env ? c.env : "-") << ", WIN.INI " << (c.ini ? c.ini : "-");
}

class BudgetSetting : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(BudgetSetting, EnvironmentOverridesWinIni) {
  ktest::Sandbox();
  const BudgetCase& c = GetParam();
  if (c.ini) WriteProfileString("kernel", "GlobalBudget", c.ini);
  if (c.env) setenv("LIMNAR_GLOBAL_BUDGET", c.env, 1);
  debug::SetGlobalBudget(0);
  uint64_t got = debug::GlobalBudget();
  unsetenv("LIMNAR_GLOBAL_BUDGET");
  if (c.expected)
    EXPECT_EQ(got, c.expected);
  else
    EXPECT_GT(got, uint64_t(64) << 20);  // half the machine
}

INSTANTIATE_TEST_SUITE_P(
    Budget, BudgetSetting,
    ::testing::Values(BudgetCase{nullptr, "65536", 65536}, BudgetCase{nullptr, "512K", 512 << 10},
                      BudgetCase{nullptr, "64m", 64 << 20},
                      BudgetCase{nullptr, "2GB", uint64_t(2) << 30},
                      BudgetCase{"3M", "512K", 3 << 20}, BudgetCase{"junk", "1K", 1024},
                      BudgetCase{nullptr, "12Q", 0}, BudgetCase{nullptr, nullptr, 0}));
