// RunProgram: the platform around a program's WinMain.
#include "platform/program.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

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
  if (sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
    return false;
  if (a < 320 || b < 200 || a > 8192 || b > 8192) return false;
  *w = a;
  *h = b;
  return true;
}

bool ParseShow(const std::string& s, int* cmd) {
  if (s == "normal")
    *cmd = SW_SHOWNORMAL;
  else if (s == "minimized")
    *cmd = SW_SHOWMINNOACTIVE;
  else if (s == "maximized")
    *cmd = SW_SHOWMAXIMIZED;
  else if (s == "hidden")
    *cmd = SW_HIDE;
  else if (s == "noactivate")
    *cmd = SW_SHOWNOACTIVATE;
  else
    return false;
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

// The program's own file, its links resolved: where its companions (its
// libraries, drivers, help file) lie, whichever name or link started it.
std::string ProgramFile(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, size_t(n));
  if (argv0 && realpath(argv0, buf)) return buf;
  return argv0 ? argv0 : "";
}

std::string NameOf(const char* argv0) {
  std::string s = argv0 && *argv0 ? argv0 : "program";
  size_t slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// The queues of the print server are offered as printers before the
// program starts, as printers installed on the machine.
WinMainProc programEntry;
int OfferPrintersAndRun(HINSTANCE hInstance, HINSTANCE hPrev, LPSTR lpCmdLine, int nCmdShow) {
  OfferDriverPrinters("CUPS.DRV");
  return programEntry(hInstance, hPrev, lpCmdLine, nCmdShow);
}

}  // namespace

std::string ProgramUsage(const ProgramInfo* info, const char* argv0) {
  std::string name = info && info->name ? info->name : NameOf(argv0);
  std::string u = "Usage: " + name + " [OPTION]... [--] " +
                  (info && info->operands ? info->operands : "[COMMAND LINE]") + "\n";
  if (info && info->summary) u += std::string(info->summary) + "\n";
  u += "\nOptions:\n"
       "  --screen WxH   the desktop's size, from 320x200 to 8192x8192 (default 1024x768)\n"
       "  --scale N      in the window, each desktop pixel is N x N pixels (1 to 16;\n"
       "                 default: the largest scale that fits the screen)\n"
       "  --show STATE   how the program's window starts: normal, minimized, maximized,\n"
       "                 hidden or noactivate (default normal)\n"
       "  --headless     no window: the desktop lives in memory\n"
       "  --script FILE  with --headless: run the steps of FILE, printing what the\n"
       "                 program shows\n"
       "  -h, --help     print this help and end\n"
       "  --version      print the version and end\n"
       "  --             end the options: what follows belongs to the program\n";
  if (info && info->about) u += std::string("\n") + info->about;
  return u;
}

bool ParseProgramOptions(int argc, char** argv, ProgramOptions* o, std::string* error) {
  *o = ProgramOptions{};
  o->modulePath = ProgramFile(argc > 0 ? argv[0] : nullptr);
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
    } else if (own && (a == "--help" || a == "-h")) {
      o->help = true;
    } else if (own && a == "--version") {
      o->version = true;
    } else if (own && a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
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

int RunProgram(int argc, char** argv, WinMainProc entry, const ProgramInfo* info) {
  programEntry = entry;
  entry = OfferPrintersAndRun;
  ProgramOptions o;
  std::string error;
  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  if (!ParseProgramOptions(argc, argv, &o, &error)) {
    std::string name = info && info->name ? info->name : NameOf(argv0);
    fprintf(stderr, "%s: %s\n%s", name.c_str(), error.c_str(), ProgramUsage(info, argv0).c_str());
    return 2;
  }
  if (o.help) {
    fputs(ProgramUsage(info, argv0).c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::string name = info && info->name ? info->name : NameOf(argv0);
    printf("%s %s\n", name.c_str(), info && info->version ? info->version : "");
    return 0;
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
