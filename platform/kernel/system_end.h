// The end of the system: when the process exits, the objects still in the
// handle table (what the programs held to the end, the stock objects, the
// system's cursors) and the other records the subsystems keep are freed, so
// that none of them is taken for lost memory. Each subsystem names how its
// objects and records go. Nothing is freed while a program's task thread
// still runs (the process ended from inside a library): its threads go
// with the process and must not find their records gone.
#pragma once

#include "platform/handles.h"

namespace platform {

// Frees one object of its kind. It runs while the process exits, so it
// frees the object's own memory and calls nothing else of the system.
using Releaser = void (*)(void* object);
void SetReleaser(Kind kind, Releaser release);

// Frees records of a subsystem kept outside the handle table; run before
// the objects are freed, the last registered first.
void AtSystemEnd(void (*release)());

// Whether the task thread of a program still runs (task.cpp).
bool TaskThreadsRunning();

}  // namespace platform
