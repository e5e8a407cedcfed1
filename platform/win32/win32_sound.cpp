// PlaySoundA for the game, with the file read by the engine's own open: a
// sound name such as COM1.wav, or a pipe in the sound folder, is skipped like
// a missing file instead of being opened by the sound library. The bytes are
// played from memory (SND_MEMORY) and kept until the next sound replaces them.
#include <windows.h>
#include <mmsystem.h>

#include <vector>

#include "platform/platform.h"

static_assert(kSndAsync == SND_ASYNC && kSndNoDefault == SND_NODEFAULT && kSndLoop == SND_LOOP &&
              kSndFilename == SND_FILENAME);

namespace {
// No sound file of a game is near this size; a larger one is skipped.
constexpr uint64_t kMaxSoundFileBytes = 64ull << 20;

std::vector<char> gPlaying;  // the bytes the sound library plays from

bool ReadSoundFile(const char* path, std::vector<char>& bytes) {
  PlatformHandle file = PlatformOpenFileForReading(path);
  if (file == kNoHandle) return false;
  const uint64_t size = PlatformFileSize(file);
  bool ok = size > 0 && size <= kMaxSoundFileBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    uint32_t done = 0;
    ok = PlatformReadFile(file, bytes.data(), static_cast<uint32_t>(size), &done) && done == size;
  }
  PlatformCloseFile(file);
  return ok;
}
}  // namespace

int PlatformPlaySound(const char* path, uint32_t flags) {
  if (path == nullptr) {
    PlaySoundA(nullptr, nullptr, 0);
    gPlaying.clear();
    return 1;
  }
  std::vector<char> bytes;
  if (!ReadSoundFile(path, bytes)) return 0;
  // Stop the sound first: it may still read the old bytes.
  PlaySoundA(nullptr, nullptr, 0);
  gPlaying.swap(bytes);
  return PlaySoundA(gPlaying.data(), nullptr, (flags & ~static_cast<uint32_t>(SND_FILENAME)) | SND_MEMORY);
}
