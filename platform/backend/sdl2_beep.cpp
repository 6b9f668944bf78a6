// A short square tone for each MessageBeep, queued on the host's audio
// device. The device is opened at the first beep (a machine without sound
// then says so once, not at every start); a beep while one still sounds is
// not added to it.
#include "backend/sdl2_beep.h"

#include <SDL.h>

#include <vector>

#include "kernel/system_hooks.h"

namespace platform::backend {
namespace {

constexpr int kRate = 22050;
constexpr int kMilliseconds = 120;
// Both are touched by beeps (under the baton) and by StopBeeps after the
// program has ended.
SDL_AudioDeviceID device = 0;
bool opened = false;  // the device was tried

void Open() {
  opened = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device, 0);
}

void Sound(WORD type) {
  if (!opened) Open();
  if (!device || SDL_GetQueuedAudioSize(device) > 0) return;
  // MB_ICONHAND and MB_ICONEXCLAMATION sound lower than the others.
  const int hz = (type == 0x10 || type == 0x30) ? 440 : 880;
  std::vector<Sint16> tone(kRate * kMilliseconds / 1000);
  const int half = kRate / hz / 2;
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = (int(i) / half) % 2 ? 3000 : -3000;
  SDL_QueueAudio(device, tone.data(), Uint32(tone.size() * sizeof(Sint16)));
}

}  // namespace

void StartBeeps() { kernel::SetBeepSound(Sound); }

void StopBeeps() {
  kernel::SetBeepSound(nullptr);
  if (device) {
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  opened = false;
}

}  // namespace platform::backend
