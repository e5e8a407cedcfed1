// murok-sfxgen DIR: synthesises the game's sound effects (modern rules) as
// short WAV files in DIR, one per entry of kSoundEffectFiles: 11025 Hz,
// 8-bit mono. Everything is made from square waves, sine sweeps and a fixed
// noise sequence, so every build writes the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/sound_effects.h"
#include "murok_version.h"
#include "tools/level/file_io.h"

namespace {

constexpr int kRate = 11025;
constexpr double kPi = 3.14159265358979323846;

// One effect as samples in -1..1, mixed from simple voices.
struct Sound {
  std::vector<double> samples;
  uint32_t noise = 0x2545F491u;

  explicit Sound(double seconds) : samples(static_cast<size_t>(seconds * kRate), 0.0) {}
  double Noise() {
    noise = noise * 1664525u + 1013904223u;
    return static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
  }
  // A tone from start to start + length seconds, its pitch sliding from f0 to
  // f1 Hz, its loudness falling from gain to 0 (decay: 1 linear, more faster).
  void Tone(double start, double length, double f0, double f1, double gain, double decay, bool square) {
    double phase = 0;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
      const double t = static_cast<double>(i) / count;
      phase += 2 * kPi * (f0 + (f1 - f0) * t) / kRate;
      const double wave = square ? (std::sin(phase) >= 0 ? 1.0 : -1.0) : std::sin(phase);
      samples[first + i] += wave * gain * std::pow(1 - t, decay);
    }
  }
  // Noise from start for length seconds, smoothed (0: raw, near 1: dull).
  void Burst(double start, double length, double gain, double decay, double dull) {
    double low = 0;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
      const double t = static_cast<double>(i) / count;
      low = low * dull + Noise() * (1 - dull);
      samples[first + i] += low * gain * std::pow(1 - t, decay) / (1 - dull * 0.9);
    }
  }
};

Sound Make(SoundEffect effect) {
  switch (effect) {
    case kSfxKnife: {
      Sound s(0.14);
      s.Burst(0, 0.14, 0.5, 1.5, 0.3);
      s.Tone(0, 0.12, 1800, 700, 0.15, 1, false);
      return s;
    }
    case kSfxPistol: {
      Sound s(0.3);
      s.Burst(0, 0.3, 0.9, 4, 0.2);
      s.Tone(0, 0.12, 180, 60, 0.6, 2, false);
      return s;
    }
    case kSfxShotgun: {
      Sound s(0.55);
      s.Burst(0, 0.55, 1.0, 3, 0.45);
      s.Tone(0, 0.25, 110, 40, 0.8, 1.5, false);
      return s;
    }
    case kSfxEmpty: {
      Sound s(0.08);
      s.Burst(0, 0.01, 0.6, 1, 0);
      s.Burst(0.05, 0.01, 0.4, 1, 0);
      return s;
    }
    case kSfxDoorOpen: {
      Sound s(0.5);
      s.Tone(0, 0.5, 70, 120, 0.35, 0.5, true);
      s.Burst(0, 0.5, 0.2, 0.5, 0.8);
      return s;
    }
    case kSfxDoorClose: {
      Sound s(0.45);
      s.Tone(0, 0.35, 120, 70, 0.3, 0.5, true);
      s.Tone(0.33, 0.12, 90, 40, 0.8, 2, false);
      return s;
    }
    case kSfxPickup: {
      Sound s(0.2);
      s.Tone(0, 0.08, 660, 660, 0.35, 0.3, true);
      s.Tone(0.08, 0.12, 990, 990, 0.35, 1, true);
      return s;
    }
    case kSfxHurt: {
      Sound s(0.25);
      s.Tone(0, 0.25, 300, 120, 0.5, 1, true);
      s.Burst(0, 0.1, 0.3, 2, 0.3);
      return s;
    }
    case kSfxAlert: {
      Sound s(0.3);
      s.Tone(0, 0.12, 520, 520, 0.35, 0.2, true);
      s.Tone(0.14, 0.16, 780, 780, 0.35, 1, true);
      return s;
    }
    case kSfxEnemyDeath: {
      Sound s(0.6);
      s.Tone(0, 0.6, 400, 60, 0.5, 1, true);
      s.Burst(0, 0.4, 0.3, 2, 0.6);
      return s;
    }
    case kSfxBarrel: {
      Sound s(1.0);
      s.Burst(0, 1.0, 1.0, 2.5, 0.7);
      s.Tone(0, 0.6, 80, 30, 0.7, 1.5, false);
      return s;
    }
    default:
      return Sound(0.01);
  }
}

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// RIFF WAVE, PCM, mono, 8-bit unsigned: the samples clipped to -1..1.
std::vector<uint8_t> EncodeWav(const Sound& s) {
  const uint32_t n = static_cast<uint32_t>(s.samples.size());
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
  Put32(b, 36 + n);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 16);
  Put16(b, 1);      // PCM
  Put16(b, 1);      // mono
  Put32(b, kRate);  // samples per second
  Put32(b, kRate);  // bytes per second
  Put16(b, 1);      // bytes per sample frame
  Put16(b, 8);      // bits per sample
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, n);
  for (double v : s.samples) {
    const double c = v > 1 ? 1 : v < -1 ? -1 : v;
    b.push_back(static_cast<uint8_t>(std::lround(128 + c * 127)));
  }
  if (n % 2 != 0) b.push_back(128);  // RIFF chunks are padded to an even size
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const char* usage =
      "usage: murok-sfxgen DIR\n"
      "       murok-sfxgen --help | --version\n"
      "\n"
      "Writes the game's sound effects (played under modern rules) as WAV files\n"
      "in DIR: sfx_knife.wav, sfx_pistol.wav, ... (11025 Hz, 8-bit mono).\n";
  const std::string first = argc >= 2 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc == 2 && first == "--version") {
    std::printf("murok-sfxgen %s\n", MUROK_VERSION);
    return 0;
  }
  if (argc != 2 || first.empty() || first[0] == '-') {
    std::fputs(usage, stderr);
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(first, ec);
  for (int i = 0; i < kSoundEffectCount; ++i) {
    const std::string path = first + "/" + kSoundEffectFiles[i];
    if (!WriteWholeFile(path, EncodeWav(Make(static_cast<SoundEffect>(i))))) {
      std::fprintf(stderr, "murok-sfxgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
