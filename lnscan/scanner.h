// The state of one scanner window, shared by the window (window.cpp) and
// the scan it runs (scanjob.cpp).
#pragma once

#include <string>
#include <vector>

#include "lnscan.h"
#include "lnscan_ids.h"

namespace lnscan {

enum class State {
  Idle,         // choosing
  Scanning,     // reading from the device, a tick at a time
  HandingOver,  // the store poked, Limnar's answer awaited
  Holding,      // Limnar kept its picture: the scan waits to be sent again
};

struct Scanner {
  Scanner(HWND h, short c) : hwnd(h), client(c), dde(h), store(c) {}
  HWND hwnd;
  short client;  // Limnar's, in KLVLIB
  Conversation dde;
  Device device;
  BandStore store;
  RowMaker maker;
  std::vector<DeviceName> devices;
  std::vector<int> resolutions;  // of the list, in its order
  State state = State::Idle;
  Kind kind = Kind::LineArt;
  int expectedRows = 0;  // lines the device announced; 0 when it cannot tell
  std::vector<SANE_Byte> line, chunk;
  size_t lineFill = 0;
  std::vector<BYTE> row;
  bool limnarGone = false;
};

Scanner* ScannerOf(HWND hwnd);

// --- window.cpp --------------------------------------------------------------------

void Status(Scanner& s, const std::string& text);
void Progress(Scanner& s, int percent);
// Enables the controls as the state allows.
void ShowState(Scanner& s);

// --- scanjob.cpp -------------------------------------------------------------------

// What the controls ask for; false (the user told why) when it cannot be.
bool ReadSettings(Scanner& s, Settings* out);
// Starts a scan with the settings of the controls.
void StartScan(Scanner& s);
// One tick of the scan (WM_TIMER).
void ScanStep(Scanner& s);
// Stops a scan in progress, keeping nothing of it.
void StopScan(Scanner& s, const std::string& status);
// Hands the finished store to Limnar.
void HandOver(Scanner& s);
// Limnar's answer to a poke.
void HandedOver(Scanner& s, bool taken);

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace lnscan
