#include "tools/levelsrc/engine_view.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/engine_state.h"
#include "platform/headless/headless.h"
#include "tools/level/file_io.h"
#include "world/level_loader.h"

bool SetUpEngineWithLevel(const std::string& levelFile, const std::string& packFile, std::string& error) {
  ResetEngineState();
  HeadlessReset();
  BuildAngleTables();
  GenerateTextures();
  if (packFile.empty()) {
    LoadTexturePack();
  } else if (!LoadTexturePackFrom(packFile.c_str())) {
    // The game's own rules, for a pack read from any path.
    std::error_code exists;
    error = std::filesystem::exists(packFile, exists) ? packFile + ": not a texture pack (MRTX, version 1, 1 to 16 textures)"
                                                      : "cannot read texture pack " + packFile;
    return false;
  }
  ResetLighting();
  // The loader puts "assets\" before a relative name; an absolute path is
  // opened as it stands.
  std::error_code ec;
  std::string path = std::filesystem::absolute(levelFile, ec).string();
  if (ec) path = levelFile;
  LevelLoadReport report = {};
  if (!LoadLevelReported(path.c_str(), -1, -1, 0, &report, 1)) {
    error = std::string("rejected: ") + report.reason;
    return false;
  }
  ResetEntityState();
  return true;
}
