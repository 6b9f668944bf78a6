// Limnar run by the test driver with the scanner link on, and the real
// scanner program started from its File menu, scanning through SANE with
// a configuration of the test's own (SANE_CONFIG_DIR): the "test" backend
// (SANE's own, no hardware) and "lnsfault", a backend of these tests that
// fails as asked.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "limnar.h"
#include "lnscan/lnscan_ids.h"
#include "platform/testdriver.h"

namespace lnscantest {

// A picture of one bit: rows top down, 1 white.
struct Bits {
  int width = 0, height = 0;
  std::vector<std::vector<int>> rows;
  int At(int x, int y) const { return rows[size_t(y)][size_t(x)]; }
};

// What the system holds, to show that a scan leaves nothing behind.
struct Counts {
  size_t globals, tasks, windows, dcs, bitmaps, brushes, files;
  int entries;  // KLVLIB's, the swap-file heads included
  bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Counts& c);

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The backends SANE loads ("test", "lnsfault"), and lines for test.conf.
  void Sane(const std::vector<std::string>& backends, const std::string& testConf = "");
  // Limnar, started.
  platform::TestDriver& Start();
  // File, Scan Image...: the scanner's window (null when none came).
  HWND OpenScanner();
  HWND Control(int id) const;
  std::string Text(int id) const;
  // A click on a control of the scanner's window, the clock standing.
  void Click(int id);
  // Chooses a list item by its text's start (a click, as the user does).
  void Choose(int listId, const std::string& start);
  void Fill(int id, const std::string& text);
  // Moves the clock on until the scan is over (the status no longer says
  // "Scanning" or "Starting"), at most ms.
  void RunScan(int ms = 20000);
  Bits Picture() const;
  Counts Now() const;
  // A box that will come: answered with this button.
  void Answer(const std::string& message, const std::string& button = "OK");
  // Whether a program the loader started still runs (waiting up to ms for
  // them to end).
  bool LoadedProgramsRun(int ms = 0) const;
  // A picture of Limnar's own as a user leaves it: painted, unsaved.
  void PaintInLimnar();
  // The picture scanimage gives for these options (of SANE's own tools):
  // grey levels 0-255 (or 0/255 for one bit).
  bool ScanImage(const std::string& options, int* width, int* height, std::vector<int>* grey) const;

  std::string dir_, saneDir_;
  std::unique_ptr<platform::TestDriver> driver_;
  HWND parent_{}, scanner_{};
};

// The lnsfault device's grey at a pixel.
inline int FaultGrey(int x, int y) { return (7 * x + 3 * y) % 256; }

// Windows-1252 text of the message boxes shown so far, in order.
std::vector<std::string> Messages();

}  // namespace lnscantest
