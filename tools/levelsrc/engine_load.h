// The game's own level loader run on a level file's bytes or on a file,
// validating only: no live state of the engine changes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/level/file_io.h"

// A new file holding the bytes in a private folder of the system's temporary
// folder (no other user can plant or swap a file there), removed with the
// folder when it goes out of scope; path() is empty when it could not be
// written.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::vector<uint8_t>& bytes);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  PrivateTemporaryFolder folder_;
  std::string path_;
};

// True when the loader accepts the bytes with the file's own start; else
// false with the loader's reason ("portal 2: destination cell outside the
// grid"). The bytes go through a temporary file, since the loader reads files.
bool EngineAcceptsLevel(const std::vector<uint8_t>& bytes, std::string& reason);

// The same for a level file on disk, entered at a given cell and angle, as a
// portal of another level enters it (startCx -1: the file's own start).
bool EngineAcceptsLevelFile(const std::string& path, int32_t startCx, int32_t startCy, uint32_t startAngle,
                            std::string& reason);
