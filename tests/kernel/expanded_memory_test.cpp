// The emulated expanded-memory manager: off unless the settings give it
// pages; its functions and their errors; the page frame's windows show the
// pages' own memory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "kernel.h"
#include "kernel_env.h"
#include "platform/kernel_debug.h"

using namespace platform;

namespace {

// One call: AH on return (0 = success).
BYTE Emm(BYTE function, DOSREGS& r, BYTE al = 0) {
  r.ax = WORD((function << 8) | al);
  DosInterrupt(0x67, &r);
  return HIBYTE(r.ax);
}

WORD Allocate(WORD pages) {
  DOSREGS r{};
  r.bx = pages;
  EXPECT_EQ(Emm(0x43, r), 0);
  return r.dx;
}

void Map(WORD handle, WORD logical, BYTE window) {
  DOSREGS r{};
  r.bx = logical;
  r.dx = handle;
  ASSERT_EQ(Emm(0x44, r, window), 0);
}

char* Window(int w) { return DosRealAddress(0xD000, WORD(w * 16384)); }

}  // namespace

TEST(ExpandedMemory, OffWithoutTheSetting) {
  ktest::Sandbox();
  unsetenv("LIMNAR_EMS_PAGES");
  ktest::WriteFile(ktest::WinIni(), "[kernel]\nEMSPages=0\n");
  EXPECT_EQ(GetWinFlags() & (WF_PMODE | WF_SMALLFRAME | WF_LARGEFRAME), DWORD(WF_PMODE));
  DOSREGS r{};
  r.ax = 0x3567;
  DosInterrupt(0x21, &r);
  EXPECT_EQ(r.es, 0);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(DosRealAddress(0xD000, 0), nullptr);
  EXPECT_EQ(Emm(0x40, r), 0x40);  // nothing answers: AH stays
}

// The setting, from WIN.INI or (first) the environment.
TEST(ExpandedMemory, TheSettingStartsIt) {
  ktest::Sandbox();
  unsetenv("LIMNAR_EMS_PAGES");
  ktest::WriteFile(ktest::WinIni(), "[kernel]\nEMSPages=24\n");
  const DWORD flags = GetWinFlags();
  EXPECT_EQ(flags & (WF_PMODE | WF_ENHANCED | WF_STANDARD), 0u) << "real mode";
  EXPECT_EQ(flags & (WF_SMALLFRAME | WF_LARGEFRAME), DWORD(WF_SMALLFRAME));
  DOSREGS r{};
  r.ax = 0x3567;
  DosInterrupt(0x21, &r);
  const char* name = DosRealAddress(r.es, 10);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name, 8), "EMMXXXX0");
  EXPECT_EQ(Emm(0x40, r), 0);
  EXPECT_EQ(Emm(0x41, r), 0);
  EXPECT_EQ(r.bx, 0xD000);
  EXPECT_EQ(Emm(0x42, r), 0);
  EXPECT_EQ(r.bx, 24);
  EXPECT_EQ(r.dx, 24);
  EXPECT_EQ(Emm(0x46, r), 0);
  EXPECT_EQ(LOBYTE(r.ax), 0x40);
}

TEST(ExpandedMemory, TheEnvironmentComesFirst) {
  ktest::Sandbox();
  ktest::WriteFile(ktest::WinIni(), "[kernel]\nEMSPages=24\n");
  setenv("LIMNAR_EMS_PAGES", "9", 1);
  DOSREGS r{};
  EXPECT_EQ(Emm(0x42, r), 0);
  EXPECT_EQ(r.dx, 9);
  unsetenv("LIMNAR_EMS_PAGES");
}

TEST(ExpandedMemory, AllocationsAndTheirErrors) {
  debug::SetExpandedMemory(10);
  DOSREGS r{};
  struct Case {
    WORD pages;
    BYTE error;
  } cases[] = {{0, 0x89}, {11, 0x87}, {6, 0}, {5, 0x88}, {4, 0}, {1, 0x88}};
  WORD first = 0;
  for (const Case& c : cases) {
    r = DOSREGS{};
    r.bx = c.pages;
    EXPECT_EQ(Emm(0x43, r), c.error) << c.pages << " pages";
    if (!c.error && !first) first = r.dx;
  }
  EXPECT_EQ(Emm(0x42, r), 0);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(Emm(0x4B, r), 0);
  EXPECT_EQ(r.bx, 2);  // handles in use
  r.dx = first;
  EXPECT_EQ(Emm(0x4C, r), 0);
  EXPECT_EQ(r.bx, 6);
  EXPECT_EQ(Emm(0x45, r), 0);
  EXPECT_EQ(Emm(0x45, r), 0x83);  // gone
  EXPECT_EQ(Emm(0x42, r), 0);
  EXPECT_EQ(r.bx, 6);
  r.dx = 77;
  EXPECT_EQ(Emm(0x4C, r), 0x83);
  EXPECT_EQ(Emm(0x99, r), 0x84);
}

// What is written through a window is in the page: it comes back through
// another window, and a page in two windows shows the same bytes in both.
TEST(ExpandedMemory, WindowsShowThePagesThemselves) {
  debug::SetExpandedMemory(8);
  const WORD h = Allocate(3);
  Map(h, 0, 0);
  Map(h, 1, 1);
  std::memset(Window(0), 'a', 16384);
  std::memset(Window(1), 'b', 16384);
  Map(h, 2, 0);  // page 0 leaves window 0
  std::memset(Window(0), 'c', 16384);
  Map(h, 0, 3);
  EXPECT_EQ(Window(3)[0], 'a');
  EXPECT_EQ(Window(3)[16383], 'a');
  Map(h, 0, 2);  // and a second window on page 0
  Window(2)[100] = 'z';
  EXPECT_EQ(Window(3)[100], 'z');
  EXPECT_EQ(Window(1)[5], 'b');
  EXPECT_EQ(Window(0)[5], 'c');

  DOSREGS r{};
  r.dx = h;
  r.bx = 3;
  EXPECT_EQ(Emm(0x44, r, 0), 0x8A) << "a logical page beyond the handle's";
  r.bx = 0;
  EXPECT_EQ(Emm(0x44, r, 4), 0x8B) << "a fifth window";
  r.dx = h + 1;
  EXPECT_EQ(Emm(0x44, r, 0), 0x83);
  // The frame ends after the fourth window.
  EXPECT_EQ(DosRealAddress(0xD000, 0xFFFF), Window(0) + 0xFFFF);
  EXPECT_EQ(DosRealAddress(0xE000, 0), nullptr);
}

TEST(ExpandedMemory, SavingAndRestoringTheMapping) {
  debug::SetExpandedMemory(8);
  const WORD h = Allocate(2);
  Map(h, 0, 0);
  Map(h, 1, 1);
  std::memset(Window(0), 'a', 16);
  std::memset(Window(1), 'b', 16);
  DOSREGS r{};
  r.dx = h;
  EXPECT_EQ(Emm(0x48, r), 0x8E) << "nothing saved yet";
  EXPECT_EQ(Emm(0x47, r), 0);
  EXPECT_EQ(Emm(0x47, r), 0x8D) << "saved already";
  Map(h, 1, 0);
  Map(h, 0, 1);
  EXPECT_EQ(Window(0)[0], 'b');
  EXPECT_EQ(Emm(0x45, r), 0x86) << "a saved mapping keeps the handle";
  EXPECT_EQ(Emm(0x48, r), 0);
  EXPECT_EQ(Window(0)[0], 'a');
  EXPECT_EQ(Window(1)[0], 'b');
}

// Version 4.0 reallocates; 3.2 does not know the function.
TEST(ExpandedMemory, Reallocation) {
  debug::SetExpandedMemory(12);
  const WORD h = Allocate(1);
  Map(h, 0, 0);
  std::memset(Window(0), 'k', 16384);
  DOSREGS r{};
  r.dx = h;
  r.bx = 8;
  EXPECT_EQ(Emm(0x51, r), 0);
  EXPECT_EQ(r.bx, 8);
  r.bx = 13;
  EXPECT_EQ(Emm(0x51, r), 0x87);
  EXPECT_EQ(r.bx, 8) << "the count it keeps";
  Map(h, 7, 1);
  r.bx = 2;
  EXPECT_EQ(Emm(0x51, r), 0);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(Window(0)[9], 'k') << "the pages it keeps keep their bytes";
  Allocate(1);
  r.dx = h;
  r.bx = 12;
  EXPECT_EQ(Emm(0x51, r), 0x88) << "9 pages are left for 10 more";
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(Emm(0x42, r), 0);
  EXPECT_EQ(r.bx, 9);

  debug::SetExpandedMemory(12, 0x32);
  const WORD old = Allocate(1);
  r = DOSREGS{};
  r.dx = old;
  r.bx = 4;
  EXPECT_EQ(Emm(0x51, r), 0x84);
  EXPECT_EQ(Emm(0x46, r), 0);
  EXPECT_EQ(LOBYTE(r.ax), 0x32);
}

TEST(ExpandedMemory, RefusedFunctions) {
  debug::SetExpandedMemory(8);
  const WORD h = Allocate(1);
  debug::RefuseExpandedMemoryFunction(0x51);
  debug::RefuseExpandedMemoryFunction(0x44);
  DOSREGS r{};
  r.dx = h;
  r.bx = 4;
  EXPECT_EQ(Emm(0x51, r), 0x88);
  EXPECT_EQ(r.bx, 1);
  r.bx = 0;
  EXPECT_EQ(Emm(0x44, r, 0), 0x80);
  debug::ClearExpandedMemoryFaults();
  r.bx = 0;
  EXPECT_EQ(Emm(0x44, r, 0), 0);
  debug::ResetExpandedMemoryCalls();
  Emm(0x40, r);
  Emm(0x40, r);
  Emm(0x41, r);
  EXPECT_EQ(debug::ExpandedMemoryCalls(), 3u);
  EXPECT_EQ(debug::ExpandedMemoryCalls(0x40), 2u);
  debug::SetExpandedMemory(0);
  EXPECT_EQ(GetWinFlags() & WF_PMODE, DWORD(WF_PMODE));
}
