// Resource tables that a module brings when it is loaded at run time.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Runs load (a dlopen, whose static initialisation registers the module's
// tables) and gives the names of the tables it registered. They belong to
// that module: its instances find them through a binding or their file
// name, and they are never taken for "the one program's table" that a
// program linked with its own resources finds whatever its file is called.
std::vector<std::string> RegisterTablesOfLoad(const std::function<void()>& load);

}  // namespace platform
