#include "platform/sdl/sdl_sound_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/posix_port.h"

namespace {
// The stream is fed in pieces: SDL sizes its work buffer from each piece, in
// int arithmetic, so one huge put could overflow it.
constexpr size_t kPutChunk = 64 * 1024;

uint64_t BytesPerFrame(SDL_AudioFormat format, int channels) {
  return static_cast<uint64_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<uint64_t>(channels);
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// SDL's WAV reader allocates each chunk at its declared length before it
// reads it: a file of a few bytes that declares 4 GiB would take 4 GiB. The
// lengths are cut to the bytes the file holds, which is how a truncated file
// reads anyway.
void ClampChunkLengths(std::vector<uint8_t>& b) {
  const uint64_t n = b.size();
  if (n < 12) return;
  if (Get32(&b[4]) > n - 8) Put32(&b[4], static_cast<uint32_t>(n - 8));
  for (uint64_t at = 12; at + 8 <= n;) {
    const uint64_t room = n - at - 8;
    uint64_t length = Get32(&b[at + 4]);
    if (length > room) {
      length = room;
      Put32(&b[at + 4], static_cast<uint32_t>(length));
    }
    at += 8 + length + (length & 1);
  }
}

bool ReadAll(int fd, std::vector<uint8_t>& bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > kMaxSoundFileBytes) return false;
  // One byte more than the size tells a file that grew while being read.
  bytes.resize(static_cast<size_t>(st.st_size) + 1);
  size_t total = 0;
  while (total < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + total, bytes.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  if (total > kMaxSoundFileBytes) return false;
  bytes.resize(total);
  return true;
}
}  // namespace

bool ConvertWavBytes(std::vector<uint8_t> bytes, const SDL_AudioSpec& device, uint64_t maxConverted,
                     std::vector<uint8_t>& out) {
  out.clear();
  if (bytes.empty() || bytes.size() > kMaxSoundFileBytes) return false;
  ClampChunkLengths(bytes);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return false;
  SDL_AudioSpec wav {};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &wav, &data, &length)) return false;

  // The size the conversion will produce, worked out before it runs.
  const uint64_t inFrame = BytesPerFrame(wav.format, wav.channels);
  const uint64_t outFrame = BytesPerFrame(device.format, device.channels);
  bool ok = inFrame != 0 && outFrame != 0 && wav.freq > 0 && device.freq > 0;
  if (ok) {
    const uint64_t frames = length / inFrame;
    const uint64_t converted = frames * outFrame * static_cast<uint64_t>(device.freq) / static_cast<uint64_t>(wav.freq);
    ok = converted + 16 * outFrame <= maxConverted;
  }
  SDL_AudioStream* stream =
      ok ? SDL_NewAudioStream(wav.format, wav.channels, wav.freq, device.format, device.channels, device.freq)
         : nullptr;
  ok = stream != nullptr;
  for (size_t at = 0; ok && at < length; at += kPutChunk) {
    const size_t n = length - at < kPutChunk ? length - at : kPutChunk;
    ok = SDL_AudioStreamPut(stream, data + at, static_cast<int>(n)) == 0;
  }
  if (ok) ok = SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    const int available = SDL_AudioStreamAvailable(stream);
    ok = available >= 0 && static_cast<uint64_t>(available) <= maxConverted;
    if (ok && available > 0) {
      out.resize(static_cast<size_t>(available));
      const int got = SDL_AudioStreamGet(stream, out.data(), available);
      ok = got >= 0;
      out.resize(ok ? static_cast<size_t>(got) : 0);
    }
  }
  if (stream) SDL_FreeAudioStream(stream);
  SDL_FreeWAV(data);
  if (!ok) out.clear();
  return ok;
}

bool LoadSoundFile(const char* hostPath, const SDL_AudioSpec& device, std::vector<uint8_t>& out) {
  out.clear();
  const int fd = PosixOpenRegularFile(hostPath);
  if (fd < 0) return false;
  std::vector<uint8_t> bytes;
  const bool read = ReadAll(fd, bytes);
  close(fd);
  return read && ConvertWavBytes(std::move(bytes), device, kMaxConvertedSoundBytes, out);
}
