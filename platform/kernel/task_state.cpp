#include "task_state.h"

#include <unistd.h>

#include <climits>
#include <map>
#include <optional>
#include <vector>

#include "local_heap.h"
#include "platform/dospath.h"

namespace platform::kernel {
namespace {

std::optional<DosCurrent>& LastCurrent() {
  static std::optional<DosCurrent> last;
  return last;
}

// The process's working directory, as the DOS state of the first task.
DosCurrent InitialCurrent() {
  DosCurrent cur;
  std::vector<char> buf(PATH_MAX + 1);
  if (!getcwd(buf.data(), buf.size())) return cur;
  auto dos = HostToDos(buf.data());
  if (!dos || dos->size() < 3) return cur;
  cur.drive = (*dos)[0] - 'A' + 1;
  cur.directories[cur.drive - 1] = dos->substr(3);
  return cur;
}

// The states live here, so that those of tasks still running when the
// process ends are released too.
std::map<Task*, std::unique_ptr<TaskState>>& States() {
  static std::map<Task*, std::unique_ptr<TaskState>> states;
  return states;
}

void ReleaseTaskState(Task* task) {
  States().erase(task);
  task->kernelState = nullptr;
}

struct Registrar {
  Registrar() { AddTaskExitHook(ReleaseTaskState); }
} registrar;

}  // namespace

TaskState::TaskState() : localHeap(std::make_unique<LocalHeap>()) {}
TaskState::~TaskState() = default;

TaskState& StateOf(Task* task) {
  if (!task->kernelState) {
    auto& slot = States()[task];
    slot = std::make_unique<TaskState>();
    TaskState* state = slot.get();
    task->kernelState = state;
    if (!LastCurrent()) LastCurrent() = InitialCurrent();
    state->current = *LastCurrent();
  }
  return *static_cast<TaskState*>(task->kernelState);
}

void RememberCurrent(const DosCurrent& current) { LastCurrent() = current; }

}  // namespace platform::kernel
