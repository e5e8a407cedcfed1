// Sound files for the SDL2 backend: the bytes of a WAV file read through the
// readers' safe open, decoded and converted to the audio device's format.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// No sound file of a game is near these sizes: a larger file or a longer
// converted sound is skipped like a missing one. The converted size stays far
// below the int that SDL's audio stream counts in.
constexpr uint64_t kMaxSoundFileBytes = 64ull << 20;
constexpr uint64_t kMaxConvertedSoundBytes = 256ull << 20;

// Decodes WAV bytes and converts them to the device format in out. False
// (out empty) when they are no playable WAV or the converted sound would be
// larger than maxConverted bytes.
bool ConvertWavBytes(std::vector<uint8_t> bytes, const SDL_AudioSpec& device, uint64_t maxConverted,
                     std::vector<uint8_t>& out);

// Reads the host file with PosixOpenRegularFile (a FIFO, a device or a folder
// is missing), at most kMaxSoundFileBytes, and converts it. False when the
// file is missing or unplayable.
bool LoadSoundFile(const char* hostPath, const SDL_AudioSpec& device, std::vector<uint8_t>& out);
