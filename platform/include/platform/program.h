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
//   --help, -h          prints the options and what the rest of the line
//                       means, and ends
//   --version           prints the program's version, and ends
//   --                  ends the platform's options
// Everything else, joined by blanks, is the program's lpCmdLine; an
// argument that begins with "-" before it (or before "--") is an option,
// and one that is none of these ends the run with a message and the usage
// on standard error, exit code 2.
#pragma once

#include <string>
#include <vector>

#include "wintypes.h"

namespace platform {

typedef int (*WinMainProc)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                           int nCmdShow);

// What a program says of itself for --help and --version. Every field may
// be null.
struct ProgramInfo {
  const char* name;      // as the user types it, "limnar"
  const char* version;   // "1.0"
  const char* summary;   // one line: what the program is
  const char* operands;  // the rest of the line in the usage line, "[PICTURE]"
  const char* about;     // lines that say what the rest of the line means
};

struct ProgramOptions {
  bool headless = false;
  std::string script;
  int width = 1024;
  int height = 768;
  int scale = 0;  // 0: the largest that fits
  int nCmdShow = 1;
  std::string commandLine;
  std::string modulePath;  // the program's file, links resolved (argv[0] when it cannot be found)
  bool help = false;       // --help: print the usage and end
  bool version = false;    // --version: print the version and end
};

// False (with a message) for options it does not understand.
bool ParseProgramOptions(int argc, char** argv, ProgramOptions* options, std::string* error);
// Runs the program to its end and returns its exit code (WinMain's result;
// with --script, 1 when a step failed).
int RunProgram(int argc, char** argv, WinMainProc entry, const ProgramInfo* info = nullptr);
// The usage text of --help.
std::string ProgramUsage(const ProgramInfo* info, const char* argv0);

}  // namespace platform
