#include "platform/task.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "kernel/system_end.h"
#include "platform/handles.h"

namespace platform {
namespace {

// The baton is never destroyed: when the process ends from inside a library
// (exit() while program tasks still wait on it), its threads go with the
// process instead of holding up the end.
std::mutex& batonMutex = *new std::mutex;
std::condition_variable& batonCv = *new std::condition_variable;
thread_local bool batonHeld = false;

struct TaskRecord {
  std::unique_ptr<Task> task;
  std::thread thread;
  bool ownThread = false;  // started by TaskStart (a program), not adopted
  // Records outlive their tasks only when the process ends from inside
  // (exit() from a library, as Xlib calls it when the display goes): the
  // process ends with its code and takes the thread with it.
  ~TaskRecord() {
    if (thread.joinable()) thread.detach();
  }
};

// Never destroyed either, for the same reason: a task thread that runs on
// while the process ends keeps its record.
std::vector<std::unique_ptr<TaskRecord>>& records() {
  static auto& r = *new std::vector<std::unique_ptr<TaskRecord>>;
  return r;
}

std::vector<void (*)(Task*)>& exitHooks() {
  static std::vector<void (*)(Task*)> hooks;
  return hooks;
}

thread_local Task* currentTask = nullptr;

// Counts the times a thread took the baton after waiting for it, so that a
// yielding task can tell that another one has run.
uint64_t runEpoch = 0;

TaskRecord* NewRecord(const std::string& modulePath, const std::string& commandLine, int nCmdShow) {
  auto rec = std::make_unique<TaskRecord>();
  rec->task = std::make_unique<Task>();
  Task* t = rec->task.get();
  t->hTask = HTASK(HandleAlloc(Kind::Task, t));
  t->hInstance = HINSTANCE(HandleAlloc(Kind::Task, t));
  t->modulePath = modulePath;
  t->commandLine = commandLine;
  t->nCmdShow = nCmdShow;
  records().push_back(std::move(rec));
  return records().back().get();
}

TaskRecord* RecordOf(Task* task) {
  for (auto& r : records())
    if (r->task.get() == task) return r.get();
  return nullptr;
}

// The last registered first: what the higher layers keep of a task (USER's
// windows, whose procedures still run as they are destroyed) ends before
// the kernel's parts (its memory, files and local heap) go.
void RunExitHooks(Task* t) {
  const auto& hooks = exitHooks();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)(t);
}

}  // namespace

void BatonAcquire() {
  batonMutex.lock();
  batonHeld = true;
}

void BatonRelease() {
  batonHeld = false;
  batonMutex.unlock();
}

bool BatonHeld() { return batonHeld; }

static bool WaitImpl(const std::function<bool()>& ready, const int* timeoutMs) {
  if (ready()) return true;
  Task* self = currentTask;
  if (self) {
    self->waiting = true;
    self->ready = &ready;
  }
  // Whoever waits for the system to become idle must look again now.
  batonCv.notify_all();
  std::unique_lock<std::mutex> lock(batonMutex, std::adopt_lock);
  batonHeld = false;
  bool ok;
  if (timeoutMs)
    ok = batonCv.wait_for(lock, std::chrono::milliseconds(*timeoutMs), [&] {
      batonHeld = true;
      bool r = ready();
      batonHeld = false;
      return r;
    });
  else {
    batonCv.wait(lock, [&] {
      batonHeld = true;
      bool r = ready();
      batonHeld = false;
      return r;
    });
    ok = true;
  }
  batonHeld = true;
  ++runEpoch;
  lock.release();
  if (self) {
    self->waiting = false;
    self->ready = nullptr;
  }
  return ok;
}

void BatonWait(const std::function<bool()>& ready) { WaitImpl(ready, nullptr); }

bool BatonWaitFor(const std::function<bool()>& ready, int milliseconds) {
  return WaitImpl(ready, &milliseconds);
}

void BatonNotify() { batonCv.notify_all(); }

Task* CurrentTask() {
  if (!currentTask) currentTask = NewRecord("", "", 1)->task.get();
  return currentTask;
}

bool TaskThreadsRunning() {
  for (auto& r : records())
    if (r->ownThread && !r->task->finished) return true;
  return false;
}

Task* TaskFromHandle(HTASK hTask) { return HandleGetAs<Task>(hTask, Kind::Task); }

Task* TaskFromInstance(HINSTANCE hInstance) { return HandleGetAs<Task>(hInstance, Kind::Task); }

std::vector<Task*> AllTasks() {
  std::vector<Task*> out;
  for (auto& r : records())
    if (!r->task->finished) out.push_back(r->task.get());
  return out;
}

static Task* StartThread(TaskRecord* rec, std::function<int(Task*)> entry) {
  rec->ownThread = true;
  Task* t = rec->task.get();
  rec->thread = std::thread([t, entry = std::move(entry)] {
    currentTask = t;
    BatonAcquire();
    ++runEpoch;
    t->exitCode = entry(t);
    RunExitHooks(t);
    if (t->loaded) {
      HandleFree(t->hTask);
      HandleFree(t->hInstance);
    }
    t->finished = true;
    BatonNotify();
    BatonRelease();
  });
  return t;
}

Task* TaskStart(const std::string& modulePath, const std::string& commandLine, int nCmdShow,
                std::function<int(Task*)> entry) {
  return StartThread(NewRecord(modulePath, commandLine, nCmdShow), std::move(entry));
}

Task* TaskStartLoaded(const std::string& modulePath, const std::string& commandLine, int nCmdShow,
                      std::function<int(Task*)> entry) {
  TaskRecord* rec = NewRecord(modulePath, commandLine, nCmdShow);
  rec->task->loaded = true;
  Task* t = StartThread(rec, std::move(entry));
  rec->thread.detach();
  return t;
}

int TaskJoin(Task* task) {
  BatonWait([task] { return task->finished; });
  if (task->loaded) return task->exitCode;  // its record stays; its handles are gone
  TaskRecord* rec = RecordOf(task);
  if (rec && rec->thread.joinable()) rec->thread.join();
  int code = task->exitCode;
  if (rec) {
    HandleFree(task->hTask);
    HandleFree(task->hInstance);
    auto& all = records();
    all.erase(
        std::remove_if(all.begin(), all.end(),
                       [rec](const std::unique_ptr<TaskRecord>& r) { return r.get() == rec; }),
        all.end());
  }
  return code;
}

bool AllTasksIdle() {
  for (auto& r : records()) {
    if (!r->ownThread || r->task->finished) continue;
    Task* t = r->task.get();
    if (!t->waiting || !t->ready) return false;
    if ((*t->ready)()) return false;
  }
  return true;
}

// Another task could take the baton now: a program task that is not
// waiting (it is about to start or to come back from a wait), or any task
// whose wait is over.
static bool OtherTaskReady() {
  // A yielding task's own condition asks this again; one level is enough.
  static bool asking = false;
  if (asking) return false;
  struct Asking {
    Asking() { asking = true; }
    ~Asking() { asking = false; }
  } guard;
  for (auto& r : records()) {
    Task* t = r->task.get();
    if (t == currentTask || t->finished) continue;
    if (r->ownThread && !t->waiting) return true;
    if (t->waiting && t->ready && (*t->ready)()) return true;
  }
  return false;
}

bool BatonYield() {
  if (!OtherTaskReady()) return false;
  uint64_t epoch = runEpoch;
  BatonWait([epoch] { return runEpoch != epoch || !OtherTaskReady(); });
  return true;
}

void AddTaskExitHook(void (*hook)(Task*)) {
  auto& hooks = exitHooks();
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

}  // namespace platform
