#include "tools/levelsrc/engine_view.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/engine_state.h"
#include "platform/headless/headless.h"
#include "tools/level/file_io.h"
#include "world/level_loader.h"

namespace {

// The pack rules of the game's loader, for a pack read from any path.
bool LoadPackFile(const std::string& path, std::string& error) {
  std::vector<uint8_t> b;
  if (!ReadWholeFile(path, b)) {
    error = "cannot read texture pack " + path;
    return false;
  }
  const uint32_t count = b.size() >= 8 ? static_cast<uint32_t>(b[6] | (b[7] << 8)) : 0;
  if (b.size() < 8 || std::memcmp(b.data(), "MRTX", 4) != 0 || b[4] != 1 || b[5] != 0 || count < 1 ||
      count > 16 || b.size() != count * 65536ull + 8) {
    error = path + ": not a texture pack (MRTX, version 1, 1 to 16 textures)";
    return false;
  }
  std::memcpy(gEngine.textures.slots, b.data() + 8, count * 65536ull);
  BuildRenderTextures();  // the renderer's copies follow the bank
  return true;
}

}  // namespace

bool SetUpEngineWithLevel(const std::string& levelFile, const std::string& packFile, std::string& error) {
  ResetEngineState();
  HeadlessReset();
  BuildAngleTables();
  GenerateTextures();
  if (packFile.empty()) {
    LoadTexturePack();
  } else if (!LoadPackFile(packFile, error)) {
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
