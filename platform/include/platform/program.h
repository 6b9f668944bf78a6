// The program entry: a program is a module with a WinMain; RunProgram
// starts the platform around it.
//
//   int main(int argc, char** argv) { return platform::RunProgram(argc, argv, WinMain); }
//
// Options of the platform (they come before the program's own command line):
//   --headless          no window: the desktop lives in memory (without a
//                       script the program runs until it ends by itself)
//   --script FILE       (headless) run the steps of FILE, printing what the
//                       program shows; see docs/testing.md
//   --screen WxH        the desktop's size (default 1024x768)
//   --scale N           (sdl2) the host window shows each pixel N x N
//                       (default: the largest that fits the host's screen)
//   --show STATE        nCmdShow: normal, minimized, maximized, hidden,
//                       noactivate (default normal)
//   --                  ends the platform's options
// Everything else, joined by blanks, is the program's lpCmdLine.
#pragma once

#include <string>
#include <vector>

#include "wintypes.h"

namespace platform {

typedef int (*WinMainProc)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                           int nCmdShow);

struct ProgramOptions {
  bool headless = false;
  std::string script;
  int width = 1024;
  int height = 768;
  int scale = 0;  // 0: the largest that fits
  int nCmdShow = 1;
  std::string commandLine;
  std::string modulePath;  // argv[0]
};

// False (with a message) for options it does not understand.
bool ParseProgramOptions(int argc, char** argv, ProgramOptions* options, std::string* error);
// Runs the program to its end and returns its exit code (WinMain's result;
// with --script, 1 when a step failed).
int RunProgram(int argc, char** argv, WinMainProc entry);

}  // namespace platform
