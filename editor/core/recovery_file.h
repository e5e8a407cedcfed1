// The recovery file of an editor with unsaved work: when it was written, the
// level's own path ("" for a new level) and the level's bytes as the editor
// holds them. A first line names the format, so that nothing else is taken
// for one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/level_data.h"

namespace editor {

struct Recovery {
  int64_t savedAt = 0;  // seconds since 1970 (UTC)
  std::string path;     // the level's file
  LevelData level;
};

std::vector<uint8_t> RecoveryFileBytes(const Recovery& recovery);
// False with the reason for bytes that are no recovery file or hold no level.
bool ParseRecoveryFile(const std::vector<uint8_t>& bytes, Recovery& recovery, std::string& error);

}  // namespace editor
