// The registry of resource tables, one per module, and the way from an
// instance handle to its module's table.
#include <cctype>
#include <memory>
#include <mutex>
#include <set>

#include "kernel.h"
#include "platform/handles.h"
#include "platform/resources.h"
#include "platform/task.h"
#include "rc/resource_loading.h"

namespace platform {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Modules are registered during static initialisation of programs and
// libraries, before any task exists, so the registry has its own lock
// rather than relying on the baton.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<ResourceModule>> modules;  // by upper-case name
  std::map<WORD, std::string> bindings;                            // handle -> upper-case name
  // Tables replaced by a new registration (a library loaded again) are
  // kept, so that templates handed out earlier stay valid.
  std::vector<std::unique_ptr<ResourceModule>> retired;
  // Tables of modules loaded at run time (upper-case names), and those
  // registered by the load in progress.
  std::set<std::string> loaded;
  bool loading = false;
  std::vector<std::string> ofThisLoad;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

// The module name of a program file: its file name without directory and
// extension ("C:\APPS\LIMNAR.EXE" and "/usr/bin/limnar" both give LIMNAR).
std::string ModuleNameOfPath(const std::string& path) {
  size_t start = path.find_last_of("/\\");
  start = start == std::string::npos ? 0 : start + 1;
  size_t end = path.find('.', start);
  if (end == std::string::npos) end = path.size();
  return Upper(path.substr(start, end - start));
}

const ResourceModule* Lookup(Registry& r, const std::string& upperName) {
  auto it = r.modules.find(upperName);
  return it == r.modules.end() ? nullptr : it->second.get();
}

template <class T>
const T* FindTyped(HANDLE hInstance, WORD type, LPCSTR name) {
  if (!name) return nullptr;
  const ResourceModule* m = ResourceModuleOf(hInstance);
  if (!m) return nullptr;
  const Resource* r = m->Find(type, ResourceId::FromArg(name));
  return r ? std::get_if<T>(&r->data) : nullptr;
}

const Image* FindImage(HANDLE hInstance, WORD type, ImageKind kind, LPCSTR name) {
  const Image* img = FindTyped<Image>(hInstance, type, name);
  return img && img->kind == kind ? img : nullptr;
}

}  // namespace

void RegisterResourceModule(ResourceModule module) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::string key = Upper(module.name);
  auto& slot = r.modules[key];
  if (slot) r.retired.push_back(std::move(slot));
  if (r.loading) {
    r.loaded.insert(key);
    r.ofThisLoad.push_back(module.name);
  }
  slot = std::make_unique<ResourceModule>(std::move(module));
}

const ResourceModule* FindResourceModule(const std::string& name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return Lookup(r, Upper(name));
}

std::vector<std::string> ResourceModuleNames() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<std::string> names;
  for (const auto& [key, module] : r.modules) names.push_back(module->name);
  return names;
}

void BindResourceModule(HANDLE hInstance, const std::string& moduleName) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (moduleName.empty())
    r.bindings.erase(WORD(hInstance));
  else
    r.bindings[WORD(hInstance)] = Upper(moduleName);
}

std::vector<std::string> RegisterTablesOfLoad(const std::function<void()>& load) {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.loading = true;
    r.ofThisLoad.clear();
  }
  load();  // registers without the lock held here
  std::lock_guard<std::mutex> lock(r.mutex);
  r.loading = false;
  return std::move(r.ofThisLoad);
}

// The module name of a task's program or of a loaded library, from its file.
static std::string ModuleNameOfHandle(HANDLE h) {
  Kind kind = HandleKind(WORD(h));
  if (kind == Kind::Task) {
    Task* task = TaskFromInstance(h);
    return task ? ModuleNameOfPath(task->modulePath) : std::string();
  }
  if (kind != Kind::Module) return std::string();
  std::vector<char> buf(MAX_DOS_PATH);
  int n = GetModuleFileName(h, buf.data(), int(buf.size()));
  return n > 0 ? ModuleNameOfPath(std::string(buf.data(), size_t(n))) : std::string();
}

const ResourceModule* ResourceModuleOf(HANDLE hInstance) {
  if (WORD(hInstance) == 0) return nullptr;
  // The task and module tables are read before taking the registry's
  // lock, so that no two locks are ever held together.
  std::string taskModule = ModuleNameOfHandle(hInstance);

  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto bound = r.bindings.find(WORD(hInstance));
  if (bound != r.bindings.end()) return Lookup(r, bound->second);
  if (!taskModule.empty())
    if (const ResourceModule* m = Lookup(r, taskModule)) return m;
  const ResourceModule* only = nullptr;
  for (const auto& [key, module] : r.modules) {
    if (!module->program || r.loaded.count(key)) continue;
    if (only) return nullptr;  // more than one program: no guessing
    only = module.get();
  }
  return only;
}

const MenuTemplate* FindMenuResource(HANDLE hInstance, LPCSTR name) {
  return FindTyped<MenuTemplate>(hInstance, WORD(uintptr_t(RT_MENU)), name);
}

const AcceleratorTable* FindAcceleratorResource(HANDLE hInstance, LPCSTR name) {
  return FindTyped<AcceleratorTable>(hInstance, WORD(uintptr_t(RT_ACCELERATOR)), name);
}

const DialogTemplate* FindDialogResource(HANDLE hInstance, LPCSTR name) {
  return FindTyped<DialogTemplate>(hInstance, WORD(uintptr_t(RT_DIALOG)), name);
}

const Image* FindBitmapResource(HANDLE hInstance, LPCSTR name) {
  return FindImage(hInstance, WORD(uintptr_t(RT_BITMAP)), ImageKind::Bitmap, name);
}

const Image* FindCursorResource(HANDLE hInstance, LPCSTR name) {
  return FindImage(hInstance, WORD(uintptr_t(RT_CURSOR)), ImageKind::Cursor, name);
}

const Image* FindIconResource(HANDLE hInstance, LPCSTR name) {
  return FindImage(hInstance, WORD(uintptr_t(RT_ICON)), ImageKind::Icon, name);
}

const std::string* FindStringResource(HANDLE hInstance, WORD id) {
  const ResourceModule* m = ResourceModuleOf(hInstance);
  return m ? m->FindString(id) : nullptr;
}

}  // namespace platform
