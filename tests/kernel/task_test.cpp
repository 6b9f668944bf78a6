#include "platform/task.h"

#include <gtest/gtest.h>

using namespace platform;

// Two tasks pass a token back and forth; each runs only while it holds the
// baton, so the shared counter needs no other protection.
TEST(Tasks, OnlyOneTaskRunsAtATime) {
  int turn = 0;
  std::vector<int> order;
  BatonGuard guard;
  auto player = [&](int me) {
    return [&, me](Task*) {
      for (int round = 0; round < 5; ++round) {
        BatonWait([&] { return turn % 2 == me; });
        order.push_back(me);
        ++turn;
        BatonNotify();
      }
      return me + 10;
    };
  };
  Task* a = TaskStart("a", "", 1, player(0));
  Task* b = TaskStart("b", "", 1, player(1));
  EXPECT_EQ(TaskJoin(a), 10);
  EXPECT_EQ(TaskJoin(b), 11);
  ASSERT_EQ(order.size(), 10u);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], int(i % 2));
}

TEST(Tasks, IdleWhenEveryTaskWaitsForNothing) {
  bool go = false;
  BatonGuard guard;
  Task* t = TaskStart("t", "cmd line", 3, [&](Task* self) {
    EXPECT_EQ(CurrentTask(), self);
    EXPECT_EQ(self->commandLine, "cmd line");
    BatonWait([&] { return go; });
    return 0;
  });
  EXPECT_GE((WORD)t->hInstance, 32);
  BatonWait([] { return AllTasksIdle(); });
  EXPECT_TRUE(t->waiting);
  go = true;
  BatonNotify();
  EXPECT_EQ(TaskJoin(t), 0);
}

// A library that ends the process from inside (as Xlib does when the
// display goes away) ends it with its exit code, though program tasks still
// run, instead of aborting on their threads.
TEST(TasksDeathTest, ExitWhileATaskRunsEndsWithTheExitCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        {
          BatonGuard guard;
          TaskStart("waiting", "", 1, [](Task*) {
            BatonWait([] { return false; });
            return 0;
          });
        }
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}
