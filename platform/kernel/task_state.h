// The kernel's part of a task (Task::kernelState): its local heap and its
// current drive and directories. Created on first use, released when the
// task ends.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/task.h"

namespace platform::kernel {

class LocalHeap;

// The current drive and, per drive, the current directory without drive and
// leading backslash ("home\ann"; empty for the root), as DOS keeps them.
struct DosCurrent {
  int drive = 3;  // 1 = A:
  std::array<std::string, 26> directories;
};

struct TaskState {
  TaskState();
  ~TaskState();
  DosCurrent current;
  std::unique_ptr<LocalHeap> localHeap;
};

TaskState& StateOf(Task* task);
inline TaskState& CurrentState() { return StateOf(CurrentTask()); }

// A task starts in the current drive and directories that were set last,
// as a program started from another one inherits its DOS state.
void RememberCurrent(const DosCurrent& current);

}  // namespace platform::kernel
