/*
 * Loads a real library through DOS-style names and follows it from first load to last release,
 * then provokes failing loads. LoadLibrary reports failure as a value below 32, so results are
 * compared as numbers, not tested for null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "kernel_env.h"
#include "platform/handles.h"

using namespace platform;

// The test library lies beside the test program as "testmod.drv".
TEST(Modules, LoadedByFileNameInAnyCase) {
  size_t live = LiveCount(Kind::Module);
  HANDLE h = LoadLibrary("TESTMOD.DRV");
  ASSERT_GE((WORD)h, 32) << (WORD)h;
  // The directory named here plays no part in the match. The second load returns the same handle
  // and adds a reference, so the module count rises by one but two FreeLibrary calls are needed.
  EXPECT_EQ(LoadLibrary("C:\\NOWHERE\\testmod.drv"), h);  // the program's directory first
  EXPECT_EQ(LiveCount(Kind::Module), live + 1);
  auto value = reinterpret_cast<int (*)()>(GetProcAddress(h, "ModuleValue"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value(), 42);
  EXPECT_EQ(GetProcAddress(h, "MODULEVALUE"), nullptr);  // names as exported
  // A pointer this small stands for an ordinal, not a string; the lookup must return null without
  // reading it.
  EXPECT_EQ(GetProcAddress(h, reinterpret_cast<LPCSTR>(uintptr_t(1))), nullptr);
  EXPECT_EQ(GetModuleHandle("TESTMOD"), h);
  EXPECT_EQ(GetModuleHandle("testmod.drv"), h);
  char name[MAX_DOS_PATH];
  ASSERT_GT(GetModuleFileName(h, name, sizeof name), 0);
  EXPECT_EQ(std::string(name), ktest::Dos(std::string(LIMNAR_BINARY_DIR) + "/testmod.drv"));
  FreeLibrary(h);
  EXPECT_EQ(GetModuleHandle("TESTMOD"), h);  // still loaded once
  FreeLibrary(h);
  EXPECT_EQ(GetModuleHandle("TESTMOD"), HANDLE());
  EXPECT_EQ(LiveCount(Kind::Module), live);
}

TEST(Modules, LoadErrors) {
  EXPECT_EQ((WORD)LoadLibrary("NOSUCH.DRV"), 2);
  std::string junk = ktest::Sandbox() / "junk.drv";
  ktest::WriteFile(junk, "not a library");
  // The full path leads to an existing file, so its content causes the failure: 11, against 2 for
  // a missing file.
  EXPECT_EQ((WORD)LoadLibrary(ktest::Dos(junk).c_str()), 11);
  char name[MAX_DOS_PATH];
  EXPECT_GT(GetModuleFileName(HANDLE(), name, sizeof name), 0);  // the running program
  EXPECT_EQ(std::string(name).substr(0, 2), "C:");
}
