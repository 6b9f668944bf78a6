// RunProgram: the platform around a program's WinMain.
#include "platform/program.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "platform/backends.h"
#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/dialogs.h"
#include "platform/signals.h"
#include "platform/task.h"
#include "platform/testdriver.h"
#include "user.h"

namespace platform {
namespace {

bool ParseSize(const std::string& s, int* w, int* h) {
  int a, b;
  char x, extra;
  if (sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 320 || b < 200 || a > 8192 || b > 8192) return false;
  *w = a;
  *h = b;
  return true;
}

bool ParseShow(const std::string& s, int* cmd) {
  if (s == "normal") *cmd = SW_SHOWNORMAL;
  else if (s == "minimized") *cmd = SW_SHOWMINNOACTIVE;
  else if (s == "maximized") *cmd = SW_SHOWMAXIMIZED;
  else if (s == "hidden") *cmd = SW_HIDE;
  else if (s == "noactivate") *cmd = SW_SHOWNOACTIVATE;
  else return false;
  return true;
}

std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Ends a program that is still running: its loop gets WM_QUIT. A program
// that does not end in time leaves with the process.
int EndProgram(Task* t, int status) {
  BatonGuard g;
  if (!t->finished) {
    backend::QuitProgram(t, 0);
    if (!BatonWaitFor([t] { return t->finished; }, 10000)) {
      fprintf(stderr, "the program does not end\n");
      fflush(stdout);
      std::_Exit(status ? status : 3);
    }
  }
  int code = TaskJoin(t);
  if (!backend::EndLoadedPrograms(10000)) {
    fprintf(stderr, "a program it started does not end\n");
    fflush(stdout);
    std::_Exit(status ? status : 3);
  }
  return status ? status : code;
}

// The queues of the print server are offered as printers before the
// program starts, as printers installed on the machine.
WinMainProc programEntry;
int OfferPrintersAndRun(HINSTANCE hInstance, HINSTANCE hPrev, LPSTR lpCmdLine, int nCmdShow) {
  OfferDriverPrinters("CUPS.DRV");
  return programEntry(hInstance, hPrev, lpCmdLine, nCmdShow);
}

}  // namespace

bool ParseProgramOptions(int argc, char** argv, ProgramOptions* o, std::string* error) {
  *o = ProgramOptions{};
  o->modulePath = argc > 0 ? argv[0] : "";
  std::string cmd;
  bool own = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* v) {
      if (i + 1 >= argc) {
        *error = a + " needs a value";
        return false;
      }
      *v = argv[++i];
      return true;
    };
    if (own && a == "--") {
      own = false;
    } else if (own && a == "--headless") {
      o->headless = true;
    } else if (own && a == "--script") {
      if (!value(&o->script)) return false;
    } else if (own && a == "--screen") {
      std::string v;
      if (!value(&v)) return false;
      if (!ParseSize(v, &o->width, &o->height)) {
        *error = "--screen takes WIDTHxHEIGHT, from 320x200 to 8192x8192";
        return false;
      }
    } else if (own && a == "--scale") {
      std::string v;
      if (!value(&v)) return false;
      char* end;
      long n = strtol(v.c_str(), &end, 10);
      if (*end || n < 1 || n > 16) {
        *error = "--scale takes a whole number from 1 to 16";
        return false;
      }
      o->scale = int(n);
    } else if (own && a == "--show") {
      std::string v;
      if (!value(&v)) return false;
      if (!ParseShow(v, &o->nCmdShow)) {
        *error = "--show takes normal, minimized, maximized, hidden or noactivate";
        return false;
      }
    } else {
      own = false;
      if (!cmd.empty()) cmd += ' ';
      cmd += a;
    }
  }
  if (!o->script.empty() && !o->headless) {
    *error = "--script runs headless only (add --headless)";
    return false;
  }
  // The host's arguments are UTF-8; a program's command line is Windows-1252.
  // Text that the code page cannot hold is passed as it came.
  if (std::optional<std::string> ansi = Utf8ToAnsi(cmd)) cmd = *ansi;
  o->commandLine = cmd;
  return true;
}

int RunProgram(int argc, char** argv, WinMainProc entry) {
  programEntry = entry;
  entry = OfferPrintersAndRun;
  ProgramOptions o;
  std::string error;
  if (!ParseProgramOptions(argc, argv, &o, &error)) {
    fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "program", error.c_str());
    return 2;
  }
  // Headless, these signals end the run without leftovers; the window takes
  // SIGTERM and SIGINT as a close request instead.
  kernel::EndOnSignals(o.headless, true, o.headless);
  if (!o.script.empty()) {
    std::ifstream in(o.script);
    if (!in) {
      fprintf(stderr, "cannot read %s\n", o.script.c_str());
      return 2;
    }
    TestDriver::Options d;
    d.width = o.width;
    d.height = o.height;
    d.commandLine = o.commandLine;
    d.nCmdShow = o.nCmdShow;
    d.modulePath = o.modulePath;
    TestDriver driver(entry, d);
    int status = RunScript(driver, in, DirOf(o.script), std::cout, std::cerr);
    std::cout.flush();
    int code = driver.End();
    return status ? status : code;
  }

  // The window, or headless without a script: the program runs until it
  // ends by itself, and nobody reads a record of its dialogs.
  dialogs::Watch(false);
  std::unique_ptr<backend::Backend> b =
      o.headless ? backend::MakeHeadlessBackend() : backend::MakeSdl2Backend(o);
  Task* t;
  {
    BatonGuard g;
    backend::Install(b.get());
    backend::SetScreenSize(o.width, o.height);
    backend::SetClockManual(o.headless);
    t = TaskStart(o.modulePath, o.commandLine, o.nCmdShow, [entry](Task* task) {
      std::vector<char> cmd(task->commandLine.begin(), task->commandLine.end());
      cmd.push_back(0);
      return entry(task->hInstance, HINSTANCE(), cmd.data(), task->nCmdShow);
    });
  }
  int code = EndProgram(t, b->Run(t));
  BatonGuard g;
  backend::Install(nullptr);
  return code;
}

}  // namespace platform
