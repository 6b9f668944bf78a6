/*
 * Checks the values the system calls report, then how tasks take turns. The task tests start
 * threads of control that run only while they hold the baton, and record their order in a string
 * they share.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel.h"
#include "kernel_env.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

using namespace platform;

TEST(SystemInfo, VersionFlagsBeepsAndClock) {
  // The major version is in the low byte and the minor in the next, so 3.0 reads as 0x0003 in the
  // low word.
  EXPECT_EQ(LOBYTE(LOWORD(GetVersion())), 3);
  EXPECT_EQ(HIBYTE(LOWORD(GetVersion())), 0);
  DWORD f = GetWinFlags();
  EXPECT_EQ(f & (WF_PMODE | WF_ENHANCED | WF_CPU386), WF_PMODE | WF_ENHANCED | WF_CPU386);
  EXPECT_EQ(f & (WF_LARGEFRAME | WF_SMALLFRAME), 0u);  // no expanded memory
  debug::ResetMessageBeeps();
  MessageBeep(0);
  MessageBeep(0x30);
  EXPECT_EQ(debug::MessageBeeps().count, 2u);
  EXPECT_EQ(debug::MessageBeeps().lastType, 0x30);
  DWORD t0 = GetTickCount();
  EXPECT_GE(GetCurrentTime(), t0);
}

// Yield hands the baton to every task that is ready and comes back once
// they wait again.
TEST(Tasks, YieldLetsOthersRun) {
  BatonGuard guard;
  std::string order;
  auto player = [&](char me) {
    // The letter is captured by value because the parameter is gone by the time the task runs; the
    // string is shared by reference and must outlive both joins.
    return [&order, me](Task* self) {
      EXPECT_EQ(GetCurrentTask(), self->hTask);
      for (int i = 0; i < 3; ++i) {
        order += me;
        Yield();
      }
      return 0;
    };
  };
  Task* a = TaskStart("a", "", 1, player('a'));
  Task* b = TaskStart("b", "", 1, player('b'));
  TaskJoin(a);
  TaskJoin(b);
  ASSERT_EQ(order.size(), 6u);
  // Either task may go first, so both ababab and bababa pass; two equal letters in a row would
  // mean a Yield that did not switch.
  for (size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]) << order;
  EXPECT_FALSE(Yield());  // nobody else is ready
}

TEST(Tasks, InstanceData) {
  Task* self = CurrentTask();
  BYTE data[4] = {1, 2, 3, 4};
  EXPECT_EQ(GetInstanceData(self->hInstance, data, 4), 4);
  EXPECT_EQ(data[3], 4);
  // A handle that names no instance copies nothing and returns 0.
  EXPECT_EQ(GetInstanceData(HANDLE(0x0005), data, 4), 0);
  EXPECT_NE(GetCurrentTask(), HTASK());
}
