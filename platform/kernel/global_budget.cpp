#include "global_budget.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "profile.h"

namespace platform::kernel {

std::optional<uint64_t> ParseByteCount(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  uint64_t value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    uint64_t d = uint64_t(text[i] - '0');
    if (value > (UINT64_MAX - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  if (i == 0) return std::nullopt;
  std::string_view unit = text.substr(i);
  if (!unit.empty() && (unit.back() == 'B' || unit.back() == 'b')) unit.remove_suffix(1);
  int shift = 0;
  if (unit.empty())
    shift = 0;
  else if (unit.size() == 1 && (unit[0] == 'K' || unit[0] == 'k'))
    shift = 10;
  else if (unit.size() == 1 && (unit[0] == 'M' || unit[0] == 'm'))
    shift = 20;
  else if (unit.size() == 1 && (unit[0] == 'G' || unit[0] == 'g'))
    shift = 30;
  else
    return std::nullopt;
  if (shift && value > (UINT64_MAX >> shift)) return std::nullopt;
  return value << shift;
}

uint64_t BudgetSetting() {
  if (const char* env = std::getenv("LIMNAR_GLOBAL_BUDGET")) {
    // Zero is passed over too: GlobalHeap::Budget takes 0 as not yet read.
    if (auto v = ParseByteCount(env); v && *v) return *v;
  }
  if (auto ini = WinIniValue("kernel", "GlobalBudget")) {
    if (auto v = ParseByteCount(*ini); v && *v) return *v;
  }
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, which must not reach the unsigned product.
  if (pages > 0 && pageSize > 0) return uint64_t(pages) * uint64_t(pageSize) / 2;
  return uint64_t(1) << 30;
}

}  // namespace platform::kernel
