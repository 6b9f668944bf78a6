// Version, mode flags, the beep and the clock.
#include <atomic>
#include <chrono>

#include "kernel.h"
#include "platform/kernel_debug.h"
#include "system_hooks.h"

namespace platform::kernel {
namespace {

DWORD (*pageFrameFlags)() = nullptr;
std::atomic<void (*)(WORD)> beepSound{nullptr};  // set by the backend's thread

debug::BeepRecord& Beeps() {
  static debug::BeepRecord record;
  return record;
}

}  // namespace

void SetPageFrameFlagsSource(DWORD (*source)()) { pageFrameFlags = source; }
void SetBeepSound(void (*sound)(WORD)) { beepSound = sound; }

}  // namespace platform::kernel

// Windows 3.0 on DOS 5.0: the low word is the Windows version (major in the
// low byte), the high word the DOS version (major in the high byte).
DWORD GetVersion() { return DWORD(MAKELONG(0x0003, 0x0500)); }

DWORD GetWinFlags() {
  DWORD flags = WF_PMODE | WF_ENHANCED | WF_CPU386;
  // A page frame exists only while the expanded-memory manager runs; it
  // tells which kind (WF_LARGEFRAME or WF_SMALLFRAME).
  if (platform::kernel::pageFrameFlags)
    flags |= platform::kernel::pageFrameFlags() & (WF_LARGEFRAME | WF_SMALLFRAME);
  return flags;
}

void MessageBeep(WORD wType) {
  auto& r = platform::kernel::Beeps();
  ++r.count;
  r.lastType = wType;
  if (auto sound = platform::kernel::beepSound.load()) sound(wType);
}

DWORD GetTickCount() {
  static const auto start = std::chrono::steady_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                   start)
                .count();
  return DWORD(ms);
}

DWORD GetCurrentTime() { return GetTickCount(); }

namespace platform::debug {

BeepRecord MessageBeeps() { return kernel::Beeps(); }
void ResetMessageBeeps() { kernel::Beeps() = BeepRecord{}; }

}  // namespace platform::debug
