// A short square tone for each MessageBeep, queued on the host's audio
// device. The device is opened at the first beep; a beep while one still
// sounds is not added to it.
#include "backend/sdl2_beep.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::backend {
namespace {

constexpr int kRate = 22050;
constexpr int kMilliseconds = 120;
// Both are touched by beeps (under the baton) and by StopBeeps after the
// program has ended.
SDL_AudioDeviceID device = 0;
bool opened = false;  // the device was tried

// Whether the host has anything to play a sound on: a sound server's
// socket, or a sound card. Without one, SDL's last resort (ALSA) prints a
// page of errors to the terminal before it gives up. Naming a driver in
// SDL_AUDIODRIVER asks for it whatever is found.
bool HostHasSound() {
  namespace fs = std::filesystem;
  if (getenv("SDL_AUDIODRIVER") || getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (const char* run = getenv("XDG_RUNTIME_DIR")) {
    for (const char* socket : {"pulse/native", "pipewire-0"})
      if (fs::exists(fs::path(run) / socket, ec)) return true;
  }
  for (const fs::directory_entry& e : fs::directory_iterator("/dev/snd", ec))
    if (e.path().filename().string().rfind("pcm", 0) == 0) return true;
  return false;
}

void Open() {
  opened = true;
  if (!HostHasSound()) return;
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

}  // namespace

void SoundBeep(WORD type) {
  if (!opened) Open();
  if (!device || SDL_GetQueuedAudioSize(device) > 0) return;
  // MB_ICONHAND and MB_ICONEXCLAMATION sound lower than the others.
  const int hz = (type == 0x10 || type == 0x30) ? 440 : 880;
  std::vector<Sint16> tone(kRate * kMilliseconds / 1000);
  const int half = kRate / hz / 2;
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = (int(i) / half) % 2 ? 3000 : -3000;
  SDL_QueueAudio(device, tone.data(), Uint32(tone.size() * sizeof(Sint16)));
}

void StopBeeps() {
  if (device) {
    // What is still queued is dropped: the program has ended, and the
    // process should end with it.
    SDL_ClearQueuedAudio(device);
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  opened = false;
}

}  // namespace platform::backend
