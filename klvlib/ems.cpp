// No expanded-memory store yet: the library runs on global memory alone.
#include "ems.h"

namespace klvlib::ems {

void Setup() {}
void Exit() {}
bool Present() { return false; }
WORD AllocPage(DWORD, int) { return 0; }
bool FreePage(WORD) { return false; }
LPSTR MapPage(WORD) { return nullptr; }
bool UnmapPage(WORD) { return false; }

}  // namespace klvlib::ems
