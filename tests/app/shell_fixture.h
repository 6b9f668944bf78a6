// The program started as WINMAIN starts it, on the test's own thread, with
// a WIN.INI and a swap directory of the test's own. Each test runs in its
// own process (one ctest entry per test), so the program-wide variables
// start fresh.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "limnar.h"

namespace shelltest {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A WIN.INI entry (an empty value: no entry), written when the program
  // starts or by WriteIni.
  void Setting(const std::string& section, const std::string& key, const std::string& value);
  void WriteIni();
  // WINMAIN up to its message loop. False when the start-up failed.
  bool Start(const char* cmdLine = "", int nCmdShow = SW_SHOWNORMAL);
  // Handles every waiting message as the message loop does.
  void Pump();
  // A menu command, as the menu or an accelerator gives it.
  void Command(WORD id);

  // The parent's client area made w x h.
  void SetClientSize(int w, int h);
  // A child's window rectangle in the parent's client coordinates.
  RECT ChildRect(int i);
  HMENU Menu() { return GetMenu(limnarWnd[PARENTWND]); }
  bool Checked(WORD id) { return (GetMenuState(Menu(), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  bool Grayed(WORD id) { return (GetMenuState(Menu(), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
  // The picture made all black, view included, with nothing left to write back.
  void BlackPicture();

  std::string dir_;  // the test's own directory (host path)

 private:
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> ini_;
  std::string iniPath_;
};

// Picture row y, column x: 1 white, 0 black (paged in through PageIn).
int PicturePixel(int x, int y);

// A fresh directory under $TMPDIR (or /tmp).
std::string MakeTempDir();
void RemoveTree(const std::string& path);

}  // namespace shelltest

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
