// The size of the global heap: how many bytes of global memory may be
// present at once before allocations start discarding.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::kernel {

// "65536", "512K", "64M", "2G" (any case, an optional trailing "B").
std::optional<uint64_t> ParseByteCount(std::string_view text);
// LIMNAR_GLOBAL_BUDGET, else WIN.INI [kernel] GlobalBudget, else half the
// physical memory.
uint64_t BudgetSetting();

}  // namespace platform::kernel
