// The sdl2 backend's beep: MessageBeep sounds through the host's audio.
#pragma once

namespace platform::backend {

// Beeps sound from StartBeeps on, the host's audio opened at the first;
// without an audio device they stay silent (and are still counted).
void StartBeeps();
void StopBeeps();

}  // namespace platform::backend
