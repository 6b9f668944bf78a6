// Each test gets its own directory with its own WIN.INI, its own directories
// for swap files and its own directory for temporary files. Afterwards every
// client has left, no swap file is left behind and the live-object counts
// are back where they started.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel.h"
#include "klvlib.h"
#include "klvlib_debug.h"

namespace klvtest {

namespace fs = std::filesystem;
using klvlib::debug::EntryView;

class KlvTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes WIN.INI with [KLVLIB] lntemp naming these subdirectories of the
  // test's directory (created here), separated by ";"; with none, no entry.
  // Extra lines are appended as they stand (other sections).
  void Configure(const std::vector<std::string>& swapDirs, const std::string& extra = "");
  void ConfigureRaw(const std::string& lntempValue, const std::string& extra = "");
  fs::path Dir(const std::string& name) const { return root_ / name; }
  std::string DosOf(const fs::path& host) const;

  // Registers a client, expecting success.
  short Start(WORD id = 0x1234);
  // Leaves every registered client (in slot order).
  void LeaveAll();

  static EntryView Entry(int index);
  static WORD Flags(int index) { return Entry(index).flags; }

  // Every unlocked discardable block is offered for discard.
  static void DiscardAll() { GlobalCompact(0xFFFFFFFF); }

  // A block of the given size, written with a pattern of the seed, dirty
  // and unlocked. 0 on failure (the test fails too).
  VHANDLE NewBlock(short client, DWORD size, uint32_t seed, WORD flags = 0);
  // Locks, checks the pattern, unlocks. Empty on success, else what is wrong.
  static std::string Verify(short client, VHANDLE h, DWORD size, uint32_t seed);
  static void Fill(LPSTR p, DWORD size, uint32_t seed);
  static std::string Compare(const char* p, DWORD size, uint32_t seed);

  // Length of swap file k on disk, -1 when it does not exist.
  static int64_t SwapFileLength(int k);
  // Swap files found in the test's directories.
  std::vector<fs::path> SwapFilesOnDisk() const;

  fs::path root_;
  size_t baseGlobal_ = 0;
  size_t baseLocal_ = 0;
};

}  // namespace klvtest
