/*
 * Puts a level to the engine's own loader and passes back its verdict. Bytes in memory are first
 * written to a temporary file, whose path then takes the same route as a level on disk.
 */
#include "tools/levelsrc/engine_load.h"

#include <filesystem>

#include "tools/levelsrc/engine_view.h"
#include "world/level_loader.h"

namespace fs = std::filesystem;

TemporaryFile::TemporaryFile(const std::vector<uint8_t>& bytes) {
  path_ = folder_.WriteFile("check.dat", bytes);
}

bool EngineAcceptsLevelFile(const std::string& path, int32_t startCx, int32_t startCy, uint32_t startAngle,
                            std::string& reason) {
  const std::string name = LevelNameForLoader(path);
  LevelLoadReport report = {};
  if (ReadLevel(name.c_str(), startCx, startCy, startAngle, &report)) return true;
  reason = report.reason;
  return false;
}

bool EngineAcceptsLevel(const std::vector<uint8_t>& bytes, std::string& reason) {
  // Must stay in scope until the loader returns, since its destructor removes the file.
  TemporaryFile file(bytes);
  if (file.path().empty()) {
    reason = "file: cannot write a temporary copy to check";
    return false;
  }
  return EngineAcceptsLevelFile(file.path(), -1, -1, 0, reason);
}
