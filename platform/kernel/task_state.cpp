#include "task_state.h"

#include <unistd.h>

#include <climits>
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

void ReleaseTaskState(Task* task) {
  delete static_cast<TaskState*>(task->kernelState);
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
    auto* state = new TaskState;
    task->kernelState = state;
    if (!LastCurrent()) LastCurrent() = InitialCurrent();
    state->current = *LastCurrent();
  }
  return *static_cast<TaskState*>(task->kernelState);
}

void RememberCurrent(const DosCurrent& current) { LastCurrent() = current; }

}  // namespace platform::kernel
