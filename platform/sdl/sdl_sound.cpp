// Sound for the SDL2 backend: one sound at a time, like PlaySound. A new
// sound replaces the playing one; a null path stops it. The audio device is
// opened at the first play, so a machine without sound still runs the game.
// A sound file that is missing, too large or no WAV is skipped.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix_port.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_sound_file.h"

namespace {
struct SoundState {
  bool tried = false;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec {};
  // Shared with the audio callback; changed only under the device lock.
  std::vector<uint8_t> samples;
  size_t position = 0;
  bool loop = false;
};
SoundState g;

void Mix(void*, Uint8* stream, int len) {
  size_t want = static_cast<size_t>(len);
  size_t done = 0;
  while (done < want) {
    if (g.position >= g.samples.size()) {
      if (!g.loop || g.samples.empty()) break;
      g.position = 0;
    }
    size_t n = std::min(want - done, g.samples.size() - g.position);
    std::memcpy(stream + done, g.samples.data() + g.position, n);
    g.position += n;
    done += n;
  }
  if (done < want) std::memset(stream + done, g.spec.silence, want - done);
}

bool OpenDevice() {
  if (g.tried) return g.device != 0;
  g.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want {};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Mix;
  g.device = SDL_OpenAudioDevice(nullptr, 0, &want, &g.spec, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (g.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(g.device, 0);
  return true;
}

void Replace(std::vector<uint8_t>&& samples, bool loop) {
  std::vector<uint8_t> old;
  SDL_LockAudioDevice(g.device);
  old.swap(g.samples);
  g.samples = std::move(samples);
  g.position = 0;
  g.loop = loop;
  SDL_UnlockAudioDevice(g.device);
}
}  // namespace

int PlatformPlaySound(const char* path, uint32_t flags) {
  if (!path) {
    if (g.device != 0) Replace({}, false);
    return 1;
  }
  char host[4096];
  if (!PosixResolvePath(path, host, sizeof host, 0)) return 0;
  if (!OpenDevice()) return 0;
  std::vector<uint8_t> samples;
  if (!LoadSoundFile(host, g.spec, samples)) return 0;
  Replace(std::move(samples), (flags & kSndLoop) != 0);
  return 1;
}

void SdlCloseSound() {
  if (g.device == 0) return;
  SDL_CloseAudioDevice(g.device);
  g.device = 0;
  g.samples.clear();
}
