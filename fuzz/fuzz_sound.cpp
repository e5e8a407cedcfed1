// Sound files: the bytes of a WAV file through the size checks, SDL's decoder
// and the audio stream conversion the game plays from. The first byte picks
// one of the device formats an audio device may hand the game.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/sdl/sdl_sound_file.h"

namespace {
// Smaller than the game's bound, so that one input never converts for long.
constexpr uint64_t kFuzzMaxConverted = 1ull << 20;

SDL_AudioSpec Device(uint8_t pick) {
  static const struct {
    int freq;
    SDL_AudioFormat format;
    Uint8 channels;
  } kDevices[] = {{44100, AUDIO_S16SYS, 2}, {48000, AUDIO_F32SYS, 2}, {22050, AUDIO_U8, 1}, {96000, AUDIO_S32SYS, 6}};
  SDL_AudioSpec spec {};
  const auto& d = kDevices[pick % 4];
  spec.freq = d.freq;
  spec.format = d.format;
  spec.channels = d.channels;
  return spec;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const SDL_AudioSpec device = Device(data[0]);
  std::vector<uint8_t> out;
  const bool ok = ConvertWavBytes(std::vector<uint8_t>(data + 1, data + size), device, kFuzzMaxConverted, out);
  const uint64_t frame = static_cast<uint64_t>(SDL_AUDIO_BITSIZE(device.format) / 8) * device.channels;
  FUZZ_CHECK(ok || out.empty());
  FUZZ_CHECK(out.size() <= kFuzzMaxConverted);
  FUZZ_CHECK(out.size() % frame == 0);
  return 0;
}
