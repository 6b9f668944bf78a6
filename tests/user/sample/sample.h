// A small window program that the USER tests drive: a main window with a
// menu, accelerators and scroll bars, that records what it is told.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace sample {

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrev, LPSTR lpCmdLine, int nCmdShow);

// What the program saw (read with the baton held, e.g. in TestDriver::WithBaton).
struct Record {
  std::vector<WORD> commands;                  // WM_COMMAND ids, in order
  std::vector<UINT> messages;                  // every message of the main window
  std::vector<std::pair<UINT, POINT>> clicks;  // button messages and their points
  std::vector<std::pair<int, int>> scrolls;    // (WM_HSCROLL/WM_VSCROLL, code)
  std::string typed;                           // WM_CHAR characters
  HWND main;
  int paints = 0;
};
Record& Seen();

}  // namespace sample
