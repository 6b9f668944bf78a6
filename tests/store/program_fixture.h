// The program's windows in the test's own task: start-up as WINMAIN does it
// (WndInit, WndInitGlob), then messages sent straight to the windows, and
// the queue emptied after each step. Draw procedures and the parent's menu
// commands can be replaced by recorders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "limnar.h"

namespace progtest {

namespace fs = std::filesystem;

struct Recorded {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages seen by the recording draw procedures and windows.
std::vector<Recorded>& Log();
// A draw procedure that records what it is given.
LRESULT RecordDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A second one, so that switching procedures can be told apart.
LRESULT OtherDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The messages of the log with this number.
std::vector<Recorded> Seen(UINT message);

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Extra WIN.INI lines for this test, before start-up.
  virtual std::string WinIniExtra() const { return ""; }

  // Dispatches everything the queue holds.
  static void Pump();
  static LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT Mouse(HWND hwnd, UINT message, int x, int y, WPARAM keys = 0);
  // The parent's WM_COMMANDs go to the log instead of being carried out.
  static void RecordParentCommands();
  // A window that records every message it gets.
  static HWND RecorderWindow();
  // A new picture of that size, cleared, shown from its top left.
  static void NewPicture(int width, int height);
  // Gives the paint window a client area of that size.
  static void SizePaintWindow(int width, int height);

  fs::path root_;
};

}  // namespace progtest
