// The program loader (DOS EXEC for a Windows program): a program module
// found by its file and started as a new task of this system, with its
// command line and show command.
//
// A module stays loaded once it has been: its code and its resource tables
// may be in use as long as the process lives, and a program started again
// finds them as they are.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kernel.h"
#include "module_files.h"
#include "platform/dospath.h"
#include "platform/resources.h"
#include "platform/task.h"
#include "rc/resource_loading.h"

namespace platform::kernel {
namespace {

constexpr WORD kFileNotFound = 2;
constexpr WORD kBadFormat = 11;
constexpr WORD kInvalidFunction = 1;
constexpr int kShowNormal = 1;

typedef int (*WinMainProc)(HINSTANCE, HINSTANCE, LPSTR, int);

struct ProgramModule {
  WinMainProc entry = nullptr;
  std::string table;  // the program's resource table, "" if it brought none
};

// By real path.
std::map<std::string, ProgramModule>& Modules() {
  static std::map<std::string, ProgramModule> modules;
  return modules;
}

// The file as given, else by its name beside the running program.
std::optional<std::string> LocateProgram(LPCSTR path) {
  if (auto asGiven = DosToHost(path); asGiven && IsFile(*asGiven)) return asGiven;
  return FindInDirectory(DirectoryOf(ProgramFile()), FileNameOf(path));
}

const ProgramModule* Load(const std::string& real, WORD* error) {
  auto& modules = Modules();
  if (auto it = modules.find(real); it != modules.end()) return &it->second;
  void* dl = nullptr;
  std::vector<std::string> tables =
      RegisterTablesOfLoad([&] { dl = dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL); });
  if (!dl) {
    *error = kBadFormat;
    return nullptr;
  }
  auto entry = reinterpret_cast<WinMainProc>(dlsym(dl, "WinMain"));
  if (!entry) {
    dlclose(dl);  // a library, not a program
    *error = kBadFormat;
    return nullptr;
  }
  ProgramModule m;
  m.entry = entry;
  for (const std::string& name : tables)
    if (const ResourceModule* r = FindResourceModule(name); r && r->program) {
      m.table = name;
      break;
    }
  return &(modules[real] = m);
}

// The command tail: a count byte, the text, a carriage return. A text
// longer than a count byte can say (255) is read up to its carriage return.
std::string CommandTail(LPCSTR tail) {
  std::string text;
  if (!tail) return text;
  const size_t count = BYTE(tail[0]);
  for (size_t i = 1; tail[i] && tail[i] != '\r' && (i <= count || count == 255); ++i)
    text.push_back(tail[i]);
  return text;
}

void UnbindInstance(Task* t) {
  if (t->loaded) BindResourceModule(t->hInstance, "");
}

struct Registrar {
  Registrar() { AddTaskExitHook(UnbindInstance); }
} registrar;

}  // namespace
}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

HANDLE LoadModule(LPCSTR lpModuleName, LPVOID lpParameterBlock) {
  if (!lpModuleName || !*lpModuleName) return HANDLE(kFileNotFound);
  auto host = LocateProgram(lpModuleName);
  if (!host) return HANDLE(kFileNotFound);
  char real[PATH_MAX];
  std::string file = realpath(host->c_str(), real) ? std::string(real) : *host;
  WORD error = 0;
  const ProgramModule* m = Load(file, &error);
  if (!m) return HANDLE(error);

  const auto* parms = static_cast<const LOADPARMS*>(lpParameterBlock);
  std::string commandLine = parms ? CommandTail(parms->lpCmdLine) : std::string();
  int show = kShowNormal;
  if (parms && parms->lpCmdShow && parms->lpCmdShow[0] == 2) show = parms->lpCmdShow[1];

  WinMainProc entry = m->entry;
  Task* t = TaskStartLoaded(file, commandLine, show, [entry](Task* task) {
    std::vector<char> cmd(task->commandLine.begin(), task->commandLine.end());
    cmd.push_back(0);
    return entry(task->hInstance, HINSTANCE(), cmd.data(), task->nCmdShow);
  });
  if (!m->table.empty()) BindResourceModule(t->hInstance, m->table);
  return HANDLE(t->hInstance);
}

WORD WinExec(LPCSTR lpCmdLine, WORD nCmdShow) {
  if (!lpCmdLine) return kFileNotFound;
  std::string line = lpCmdLine;
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return kFileNotFound;
  size_t end = line.find(' ', start);
  std::string program =
      line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::string args = end == std::string::npos ? std::string() : line.substr(end + 1);
  if (FileNameOf(program).find('.') == std::string::npos) program += ".EXE";
  std::string tail(1, char(std::min<size_t>(args.size(), 255)));
  tail += args;
  tail += '\r';
  WORD show[2] = {2, nCmdShow};
  LOADPARMS parms{0, tail.data(), show, 0};
  return WORD(LoadModule(program.c_str(), &parms));
}

WORD DosExec(BYTE bMode, LPCSTR lpPath, LPVOID lpParameterBlock) {
  if (bMode != 0) return kInvalidFunction;
  return WORD(LoadModule(lpPath, lpParameterBlock));
}
