// Whole-file reading and writing for the tools and the editor.
//
// Every input is opened the way the game opens its files: a FIFO, a device,
// a socket or a folder is refused before the first read instead of blocking
// or reading without end, and so is a file larger than the largest valid file
// of its format. Every output is written into a new file beside the target
// and renamed over it: nothing is written through a link or truncated in
// place, so a failed write leaves the old file whole.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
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

// CheckInputFile that also refuses a file larger than maxBytes.
ReadOutcome CheckInputFile(const std::string& path, uint64_t maxBytes, std::string& error);
// For tools that hand an input on to the engine: true (after printing
// "TOOL: PATH: reason") when path is refused, which the tool answers with
// exit status 2.
bool ReportRefusedInput(const char* tool, const std::string& path, uint64_t maxBytes);

// ReadInputFile with a bound of kMaxTextFileBytes; false on any failure.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// The names an output's temporary file may take, tried in this order:
// "PATH.0.tmp" to "PATH.15.tmp". A name that exists (a file, a link, a
// folder) is skipped, never opened.
constexpr int kTemporaryOutputNames = 16;
std::string TemporaryOutputName(const std::string& path, int n);

// Sees the complete temporary file before it replaces the target; false
// (with a reason) stops the rename.
using WrittenFileCheck = std::function<bool(const std::string& writtenPath, std::string& reason)>;

// Writes bytes as path: into a new file beside it (created with O_CREAT |
// O_EXCL | O_NOFOLLOW, on Windows CREATE_NEW), flushed to the disk, checked,
// then renamed over path, which replaces a link there instead of following
// it. On a failure (a full disk, a read-only folder, every temporary name
// taken, a refused check) error says why without the path, the temporary
// file is removed and path is as it was.
bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                     const WrittenFileCheck& check = {});
// An output written as it goes (a trace): StartOutputStream opens the first
// free temporary name beside path the way WriteOutputFile does (null with a
// reason when none can be made); FinishOutputStream flushes and closes it and
// renames it over path.
std::FILE* StartOutputStream(const std::string& path, std::string& temporary, std::string& error);
bool FinishOutputStream(std::FILE* file, const std::string& temporary, const std::string& path, std::string& error);

// WriteOutputFile without the reason.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A folder of the system's temporary folder that only this user can enter
// (mkdtemp, mode 0700), removed with what it holds when it goes out of scope.
// path() is empty when it could not be made.
class PrivateTemporaryFolder {
 public:
  PrivateTemporaryFolder();
  ~PrivateTemporaryFolder();
  PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
  PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;
  const std::string& path() const { return path_; }
  // A new file name in the folder holding bytes (not flushed to the disk: it
  // is scratch); its path, or empty when it could not be written.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string path_;
};
