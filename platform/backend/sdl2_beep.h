// The sdl2 backend's beep: MessageBeep sounds through the host's audio.
#pragma once

namespace platform::backend {

// Opens the host's audio for beeps; without an audio device beeps stay
// silent (and are still counted).
void StartBeeps();
void StopBeeps();

}  // namespace platform::backend
