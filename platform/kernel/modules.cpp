// Libraries loaded by file name ("PDF.DRV") with dlopen, and module names.
#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "cp1252.h"
#include "kernel.h"
#include "module_files.h"
#include "platform/dospath.h"
#include "platform/handles.h"
#include "platform/task.h"
#include "system_end.h"

namespace platform::kernel {
namespace {

// Error codes of the loader (results below 32).
constexpr WORD kFileNotFound = 2;
// Like the code above it, this lies below 0x0100, where handles start, so a caller can tell an
// error from a module handle.
constexpr WORD kBadFormat = 11;

// One exists per loaded file; repeated loads share it and raise refs.
struct Module {
  WORD handle = 0;
  std::string host;  // the file, with symbolic links resolved
  void* dl = nullptr;
  unsigned refs = 0;
};

// Keyed by the resolved host path. The map does not own the modules; FreeLibrary deletes them.
std::map<std::string, Module*>& ByPath() {
  static std::map<std::string, Module*> modules;
  return modules;
}

Module* Find(HANDLE h) { return HandleGetAs<Module>(h, Kind::Module); }

// A library still loaded when the process exits keeps its mapping (some,
// libcups among them, must not be closed while the process has threads
// that used them); only our record of it goes.
void SetModuleReleaser() {
  static const bool set =
      (SetReleaser(Kind::Module, [](void* o) { delete static_cast<Module*>(o); }), true);
  (void)set;
}

std::string Stem(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::optional<std::string> Locate(LPCSTR name) {
  // Any directory in the name is dropped for this first search, so a copy beside the program wins
  // over the path that was asked for.
  if (auto inProgramDir = FindInDirectory(DirectoryOf(ProgramFile()), FileNameOf(name)))
    return inProgramDir;
  if (auto asGiven = DosToHost(name); asGiven && IsFile(*asGiven)) return asGiven;
  return std::nullopt;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

HANDLE LoadLibrary(LPCSTR lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) return HANDLE(kFileNotFound);
  auto host = Locate(lpLibFileName);
  if (!host) return HANDLE(kFileNotFound);
  char real[PATH_MAX];
  std::string key = realpath(host->c_str(), real) ? std::string(real) : *host;
  if (auto it = ByPath().find(key); it != ByPath().end()) {
    ++it->second->refs;
    return HANDLE(it->second->handle);
  }
  void* dl = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) return HANDLE(kBadFormat);
  SetModuleReleaser();
  auto* m = new Module{0, key, dl, 1};
  m->handle = HandleAlloc(Kind::Module, m);
  if (!m->handle) {
    dlclose(dl);
    delete m;
    return HANDLE();  // out of memory
  }
  ByPath()[key] = m;
  return HANDLE(m->handle);
}

void FreeLibrary(HANDLE hLibModule) {
  Module* m = Find(hLibModule);
  // The decrement happens in the test: while other loads remain, nothing more is done.
  if (!m || --m->refs) return;
  // The path and the handle stop leading to the module before its code is unloaded. The delete
  // comes last because the lines before it read its fields.
  ByPath().erase(m->host);
  HandleFree(m->handle);
  dlclose(m->dl);
  delete m;
}

FARPROC GetProcAddress(HANDLE hModule, LPCSTR lpProcName) {
  // Exports are found by name; ordinals (a value below 0x10000) have no
  // table here.
  if (!lpProcName || reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) return nullptr;
  void* sym = nullptr;
  // A library handle searches that library and its dependencies. A task instance searches the
  // global scope, which does not include libraries loaded with RTLD_LOCAL as LoadLibrary does.
  if (Module* m = Find(hModule))
    sym = dlsym(m->dl, lpProcName);
  else if (TaskFromInstance(hModule))
    sym = dlsym(RTLD_DEFAULT, lpProcName);
  return reinterpret_cast<FARPROC>(sym);
}

int GetModuleFileName(HANDLE hModule, LPSTR lpFilename, int nSize) {
  std::string host;
  if (Module* m = Find(hModule))
    host = m->host;
  else if (!hModule || TaskFromInstance(hModule))
    host = hModule ? (TaskFromInstance(hModule)->modulePath.empty()
                          ? SelfExe()
                          : TaskFromInstance(hModule)->modulePath)
                   : ProgramFile();
  else
    return 0;
  // An absolute host path is shown in DOS form, or as it is when no DOS path maps to it; other
  // names pass through.
  std::string name = host.empty() || host[0] != '/' ? host : HostToDos(host).value_or(host);
  if (!lpFilename || nSize <= 0) return 0;
  // One byte is reserved for the terminator: with nSize 8 a name of 12 characters is cut to 7, and
  // 7 is returned.
  size_t n = std::min(name.size(), size_t(nSize - 1));
  std::memcpy(lpFilename, name.data(), n);
  lpFilename[n] = 0;
  return int(n);
}

HANDLE GetModuleHandle(LPCSTR lpModuleName) {
  if (!lpModuleName) return HANDLE();
  std::string want = FileNameOf(lpModuleName);
  // The wanted name may leave out the extension: both "PDF" and "PDF.DRV" match "pdf.drv".
  auto matches = [&](const std::string& host) {
    std::string file = FileNameOf(host);
    auto ansi = Utf8ToAnsi(file);
    if (ansi) file = *ansi;
    return AnsiEqualNoCase(file, want) || AnsiEqualNoCase(Stem(file), want);
  };
  // Loaded libraries are asked before running tasks. The handle is returned without raising refs,
  // so it does not keep the library loaded.
  for (auto& [path, m] : ByPath())
    if (matches(path)) return HANDLE(m->handle);
  for (Task* t : AllTasks())
    if (!t->modulePath.empty() && matches(t->modulePath)) return t->hInstance;
  return HANDLE();
}
