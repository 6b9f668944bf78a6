// Injected failures of object creation (platform/gdi_debug.h).
#include <array>

#include "objects.h"
#include "platform/gdi_debug.h"

namespace platform::gdi {

namespace {

// Creations left before failing, per kind; -1: no fault.
std::array<int, size_t(Kind::Count)>& budgets() {
  static std::array<int, size_t(Kind::Count)> b = [] {
    std::array<int, size_t(Kind::Count)> a;
    a.fill(-1);
    return a;
  }();
  return b;
}

}  // namespace

bool Refuse(Kind kind) {
  int& left = budgets()[size_t(kind)];
  if (left < 0) return false;
  if (left == 0) return true;
  --left;
  return false;
}

}  // namespace platform::gdi

namespace platform::debug {

void FailGdiCreationAfter(Kind kind, int n) { gdi::budgets()[size_t(kind)] = n < 0 ? 0 : n; }

void ClearGdiFaults() { gdi::budgets().fill(-1); }

}  // namespace platform::debug
