// Tasks and the baton.
//
// A program runs as a task. All tasks share one address space, and exactly
// one of them runs system code at a time: the one holding the baton. A task
// gives the baton up only inside the system's waiting calls (GetMessage,
// PeekMessage, Yield, modal loops, a SendMessage to another task's window),
// which are all built on BatonWait. The backend's event pump and a test
// driver take the baton too whenever they touch the system's state, so the
// whole system behaves as the single-threaded original did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "wintypes.h"

namespace platform {

// --- The baton -------------------------------------------------------------

void BatonAcquire();
void BatonRelease();
bool BatonHeld();  // by the calling thread

// Gives the baton up until ready() is true, then takes it back. ready() is
// always called with the baton held, so it may look at any system state.
void BatonWait(const std::function<bool()>& ready);
// As BatonWait, but gives up after the timeout; returns ready()'s last value.
bool BatonWaitFor(const std::function<bool()>& ready, int milliseconds);
// Something that a waiter may be waiting for has changed (a message was
// posted, input arrived, a task ended). Cheap; call it freely.
void BatonNotify();

// Lets every other task that is ready run until it waits again, then takes
// the baton back (Yield). False when no other task was ready.
bool BatonYield();

// RAII holder for threads that are not tasks (backend pump, test driver).
class BatonGuard {
 public:
  BatonGuard() { BatonAcquire(); }
  ~BatonGuard() { BatonRelease(); }
  BatonGuard(const BatonGuard&) = delete;
  BatonGuard& operator=(const BatonGuard&) = delete;
};

// --- Tasks -----------------------------------------------------------------

typedef BOOL (*GNOTIFYPROC)(HGLOBAL);

struct Task {
  HTASK hTask;
  HINSTANCE hInstance;      // the task's instance handle (>= 32)
  std::string modulePath;   // the program file the task was started from
  std::string commandLine;  // what follows the program name
  int nCmdShow = 1;         // SW_SHOWNORMAL unless the launcher says otherwise

  GNOTIFYPROC notifyProc = nullptr;  // set by GlobalNotify

  // Per-task state of the subsystems, owned by them (message queue, local
  // heap...). Each subsystem registers an exit hook that releases its part.
  void* userState = nullptr;
  void* kernelState = nullptr;

  // While the task waits in BatonWait: what it waits for.
  bool waiting = false;
  const std::function<bool()>* ready = nullptr;

  bool finished = false;
  int exitCode = 0;
  // Started by the program loader: nobody joins it (TaskStartLoaded).
  bool loaded = false;
};

// The task of the calling thread. A thread that is no task (a unit test
// calling the API directly) is given one on first use, so the API always has
// a current task.
Task* CurrentTask();
Task* TaskFromHandle(HTASK hTask);
Task* TaskFromInstance(HINSTANCE hInstance);
std::vector<Task*> AllTasks();

// Starts entry as a new task on its own thread. The new task runs once the
// caller gives up the baton. The task ends when entry returns; its exit code
// is entry's result.
Task* TaskStart(const std::string& modulePath, const std::string& commandLine, int nCmdShow,
                std::function<int(Task*)> entry);
// As TaskStart, for a program that the program loader starts: nobody joins
// it, so its thread is its own and its task and instance handles go as it
// ends. The Task itself stays for the life of the process, so that a
// pointer to it held anywhere (a send waiting for it) stays good.
Task* TaskStartLoaded(const std::string& modulePath, const std::string& commandLine, int nCmdShow,
                      std::function<int(Task*)> entry);
// Waits (giving up the baton) until the task has ended; returns its exit code.
int TaskJoin(Task* task);

// True when every running task waits and none of them is ready to go on:
// nothing will happen until input arrives. Call with the baton held.
bool AllTasksIdle();

// Subsystems register what must happen when a task ends (windows destroyed,
// memory freed). Hooks run on the task's thread, with the baton held, the
// last registered first.
void AddTaskExitHook(void (*hook)(Task*));

}  // namespace platform
