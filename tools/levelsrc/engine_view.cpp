/*
 * Prepares the engine's global state for showing a level and turns file names into ones its loader
 * leaves unchanged. Set-up runs from reset through textures and lighting to the level itself, so a
 * failure part-way leaves the previous state already overwritten.
 */
#include "tools/levelsrc/engine_view.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/level_start.h"
#include "app/textures_in_use.h"
#include "lighting/light_state.h"
#include "platform/headless/headless.h"
#include "tools/level/file_io.h"
#include "world/level_loader.h"
#include "world/textures.h"

std::string LevelNameForLoader(const std::string& file) {
  char kept[260];
  // Success alone is not enough: the resolver may succeed and still alter the name, hence the
  // comparison.
  if (ResolveLevelPath(file.c_str(), kept) && file == kept) return file;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(file, ec);
  return ec ? file : p.string();
}

bool ReportRefusedLevelAndPack(const char* tool, const std::string& levelFile, const std::string& packFile) {
  // The || stops at a refused level, so the pack is then not examined.
  return ReportRefusedInput(tool, levelFile, kMaxLevelFileBytes) ||
         (!packFile.empty() && ReportRefusedInput(tool, packFile, kMaxTexturePackBytes));
}

bool SetUpEngineWithLevel(const std::string& levelFile, const std::string& packFile, std::string& error) {
  ResetEngineState();
  HeadlessReset();
  BuildAngleTables();
  UseGeneratedTextures();
  if (packFile.empty()) {
    // The result is not looked at, so the default pack is optional, whereas a named pack that
    // fails ends the set-up.
    UseTexturePack();
  } else if (!UseTexturePackFrom(packFile.c_str())) {
    // The game's own rules, for a pack read from any path.
    std::error_code exists;
    error = std::filesystem::exists(packFile, exists) ? packFile + ": not a texture pack (MRTX, version 1, 1 to 16 textures)"
                                                      : "cannot read texture pack " + packFile;
    return false;
  }
  ResetLighting();
  const std::string path = LevelNameForLoader(levelFile);
  LevelLoadReport report = {};
  if (!LoadLevelReported(path.c_str(), -1, -1, 0, &report, 1)) {
    error = std::string("rejected: ") + report.reason;
    return false;
  }
  return true;
}
