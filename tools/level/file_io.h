// Whole-file reading and writing for the tools.
//
// Every input is opened the way the game opens its files: a FIFO, a device,
// a socket or a folder is refused before the first read instead of blocking
// or reading without end, and so is a file larger than the largest valid file
// of its format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/level_records.h"
#include "world/textures_state.h"

// The largest valid file of each format the tools read.
constexpr uint64_t kMaxLevelFileBytes = LevelFileSize(kLevelVersionLast, kMaxEntities, kMaxPortals, kMaxSceneEvents,
                                                      kMaxSceneTexts, kMaxLevelLights);
static_assert(kMaxLevelFileBytes == 38 + 1024 + 24 * 32 + 42 * 16 + 16 * 128 + 96 * 32 + 32 + 40 * 13 + 4096);
constexpr uint64_t kMaxTexturePackBytes = TexturePackFileSize(kTexturePackMaxTextures);
// A 128 by 128 BMP needs about 66 KB; other images are refused after decoding.
constexpr uint64_t kMaxImageFileBytes = 16ull << 20;
// Level sources and input scripts are text; none comes near this.
constexpr uint64_t kMaxTextFileBytes = 16ull << 20;

enum class ReadOutcome {
  kRead,
  kMissing,  // cannot be opened or read: missing, no permission, a dangling link
  kRefused,  // not a regular file, or larger than the bound
};

// Reads the whole file at path, at most maxBytes bytes. On a failure error
// says why, without the path ("is not a regular file (a FIFO, a device, a
// socket or a folder)", "is larger than 12270 bytes", "cannot be opened").
// Tools report kRefused as a usage error (exit 2).
ReadOutcome ReadInputFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                          std::string& error);

// Opens and closes path: kRefused (with error) when it is not a regular
// file, kMissing when it cannot be opened. For tools that hand the name on.
ReadOutcome CheckInputFile(const std::string& path, std::string& error);

// ReadInputFile with a bound of kMaxTextFileBytes; false on any failure.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
