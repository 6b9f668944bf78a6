// The program loader: a program module found by its file, started as a task
// of its own with its command line and show command.
#include <gtest/gtest.h>

#include <string>

#include "kernel.h"
#include "kernel_env.h"
#include "platform/handles.h"
#include "platform/resources.h"
#include "platform/task.h"

using namespace platform;

namespace {

// The record the test program leaves: "command line|length|show|previous|its string".
std::string Record(const std::string& cmd, int show) {
  return cmd.substr(0, 100) + "|" + std::to_string(cmd.size()) + "|" + std::to_string(show) +
         "|0|its own string";
}

// Starts the program with the loader's parameter block and waits for its end.
struct Started {
  WORD result = 0;
  int exitCode = -1;
};
Started Spawn(const char* path, const std::string& tail, const WORD* show) {
  Started s;
  LOADPARMS parms{0, const_cast<LPSTR>(tail.c_str()), const_cast<WORD*>(show), 0};
  s.result = WORD(LoadModule(path, &parms));
  if (s.result >= 32) {
    Task* t = TaskFromInstance(HINSTANCE(s.result));
    EXPECT_NE(t, nullptr);
    if (t) s.exitCode = TaskJoin(t);
  }
  return s;
}

std::string Tail(const std::string& text) {
  return std::string(1, char(text.size())) + text + "\r";
}

TEST(Loader, StartsAProgramWithItsCommandLineAndShowCommand) {
  BatonGuard baton;
  CurrentTask();  // the test's own
  const size_t tasks = LiveCount(Kind::Task);
  const WORD show[2] = {2, 3};
  struct Case {
    std::string path;
    std::string tail;
    std::string cmd;
  };
  const std::string bin = ktest::Dos(LIMNAR_BINARY_DIR);
  const Case cases[] = {
      {"TESTPROG.EXE", Tail("1A2B"), "1A2B"},
      // Not where the path says: found beside the running program.
      {"C:\\NOWHERE\\testprog.exe", Tail("x"), "x"},
      {bin + "\\TestProg.Exe", Tail(""), ""},
      // The count is the text's length, the carriage return not counted.
      {"TESTPROG.EXE",
       std::string("\x03"
                   "abcdef\r"),
       "abc"},
  };
  for (const Case& c : cases) {
    Started s = Spawn(c.path.c_str(), c.tail, show);
    ASSERT_GE(s.result, 32) << c.path;
    EXPECT_EQ(s.exitCode, 7);
    EXPECT_NE(GlobalFindAtom(Record(c.cmd, 3).c_str()), 0) << c.path;
    GlobalDeleteAtom(GlobalFindAtom(Record(c.cmd, 3).c_str()));
    // The task and its instance are gone with its end.
    EXPECT_EQ(LiveCount(Kind::Task), tasks);
  }
}

TEST(Loader, WithoutAShowBlockTheProgramShowsNormally) {
  BatonGuard baton;
  const WORD notTwo[2] = {1, 3};
  for (const WORD* show : {static_cast<const WORD*>(nullptr), notTwo}) {
    Started s = Spawn("TESTPROG.EXE", Tail("s"), show);
    ASSERT_GE(s.result, 32);
    EXPECT_NE(GlobalFindAtom(Record("s", 1).c_str()), 0);
    GlobalDeleteAtom(GlobalFindAtom(Record("s", 1).c_str()));
  }
}

TEST(Loader, ALongCommandLineIsNotCut) {
  BatonGuard baton;
  // 300 characters: more than a count byte says; read to the carriage return.
  std::string text(300, 'q');
  const WORD show[2] = {2, 1};
  Started s = Spawn("TESTPROG.EXE", std::string(1, char(255)) + text + "\r", show);
  ASSERT_GE(s.result, 32);
  EXPECT_NE(GlobalFindAtom(Record(text, 1).c_str()), 0);
}

TEST(Loader, WinExecAndDosExec) {
  BatonGuard baton;
  WORD h = WinExec("  testprog one two", 4);
  ASSERT_GE(h, 32);
  EXPECT_EQ(TaskJoin(TaskFromInstance(HINSTANCE(h))), 7);
  EXPECT_NE(GlobalFindAtom(Record("one two", 4).c_str()), 0);

  std::string tail = Tail("dos");
  WORD show[2] = {2, 1};
  LOADPARMS parms{0, tail.data(), show, 0};
  EXPECT_EQ(DosExec(1, "TESTPROG.EXE", &parms), 1);  // load without running: not offered
  h = DosExec(0, "TESTPROG.EXE", &parms);
  ASSERT_GE(h, 32);
  EXPECT_EQ(TaskJoin(TaskFromInstance(HINSTANCE(h))), 7);
  EXPECT_NE(GlobalFindAtom(Record("dos", 1).c_str()), 0);
}

TEST(Loader, ErrorsBelow32) {
  BatonGuard baton;
  CurrentTask();  // the test's own
  const size_t tasks = LiveCount(Kind::Task);
  std::string junk = ktest::Sandbox() / "junk.exe";
  ktest::WriteFile(junk, "not a program");
  const WORD show[2] = {2, 1};
  EXPECT_EQ(Spawn("NOSUCH.EXE", Tail(""), show).result, 2);
  EXPECT_EQ(Spawn("", Tail(""), show).result, 2);
  EXPECT_EQ(Spawn(ktest::Dos(junk).c_str(), Tail(""), show).result, 11);
  // A library is no program.
  EXPECT_EQ(Spawn("TESTMOD.DRV", Tail(""), show).result, 11);
  EXPECT_EQ(WinExec("", 1), 2);
  EXPECT_EQ(LiveCount(Kind::Task), tasks);
}

// A program linked with its own resources finds them whatever its file is
// called; a program loaded beside it does not take their place.
TEST(Loader, ALoadedProgramsTableIsNotTakenForTheRunningProgramsOwn) {
  BatonGuard baton;
  ResourceModule own;
  own.name = "KTESTOWN";
  own.strings[1] = "the test's own";
  RegisterResourceModule(own);
  HINSTANCE self = CurrentTask()->hInstance;
  ASSERT_NE(FindStringResource(self, 1), nullptr);
  const WORD show[2] = {2, 1};
  ASSERT_GE(Spawn("TESTPROG.EXE", Tail("r"), show).result, 32);
  const std::string* mine = FindStringResource(self, 1);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(*mine, "the test's own");
}

}  // namespace
