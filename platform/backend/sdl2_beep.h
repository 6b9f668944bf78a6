// The sdl2 backend's beep: MessageBeep sounds through the host's audio.
#pragma once

#include "wintypes.h"

namespace platform::backend {

// A short tone for a beep of the MB_ type; the host's audio is opened at the
// first. A host without a sound device is not asked (nor is its sound
// library, which would print its complaints): the beep stays silent, counted
// as headless.
void SoundBeep(WORD type);
// Closes the audio, if a beep opened it.
void StopBeeps();

}  // namespace platform::backend
