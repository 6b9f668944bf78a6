// Version, mode flags, the beep and the clock.
#include <atomic>
#include <chrono>

#include "expanded_memory.h"
#include "kernel.h"
#include "platform/kernel_debug.h"
#include "system_hooks.h"

namespace platform::kernel {
namespace {

std::atomic<void (*)(WORD)> beepSound{nullptr};  // set by the backend's thread

debug::BeepRecord& Beeps() {
  static debug::BeepRecord record;
  return record;
}

}  // namespace

void SetBeepSound(void (*sound)(WORD)) { beepSound = sound; }

}  // namespace platform::kernel

// Windows 3.0 on DOS 5.0: the low word is the Windows version (major in the
// low byte), the high word the DOS version (major in the high byte).
DWORD GetVersion() { return DWORD(MAKELONG(0x0003, 0x0500)); }

// With the expanded-memory manager the system runs in real mode, its page
// frame (four windows of 16 KB above the 640 KB) a small frame.
DWORD GetWinFlags() {
  if (platform::kernel::ExpandedMemoryOn()) return WF_CPU386 | WF_SMALLFRAME;
  return WF_PMODE | WF_ENHANCED | WF_CPU386;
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
