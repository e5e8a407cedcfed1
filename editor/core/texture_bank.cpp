/*
 * Finds the texture pack for a level, lays its images over the engine's generated textures in one
 * flat array of texels, and reduces such an array to one colour per slot. BuildTextureBank returns
 * a full bank even when the pack fails, so error is the only sign of that.
 */
#include "editor/core/texture_bank.h"

#include <cstring>
#include <filesystem>

#include "app/engine_state.h"
#include "app/textures_in_use.h"
#include "tools/level/file_io.h"
#include "tools/texpack/texture_pack.h"

namespace editor {
namespace fs = std::filesystem;

std::string FindTexturePack(const std::string& levelPath) {
  std::vector<fs::path> candidates;
  if (!levelPath.empty()) {
    // For /g/assets/a the first candidate is /g/assets/textures/texturepack.bin; for /g/a the
    // second one names that same file.
    const fs::path dir = fs::absolute(fs::path(levelPath)).parent_path();
    candidates.push_back(dir / "textures" / "texturepack.bin");
    candidates.push_back(dir / "assets" / "textures" / "texturepack.bin");
  }
  candidates.push_back(fs::current_path() / "assets" / "textures" / "texturepack.bin");
  for (const fs::path& p : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return "";
}

std::vector<uint32_t> BuildTextureBank(const std::string& packPath, std::string& error) {
  // Has to run before the copy, which reads the engine's shared slots.
  UseGeneratedTextures();
  std::vector<uint32_t> bank(&gEngine.textures.slots[0][0], &gEngine.textures.slots[0][0] + kBankTexels);
  if (packPath.empty()) return bank;
  // The game's safe read, no larger than the largest pack.
  std::vector<uint8_t> bytes;
  std::vector<Image> textures;
  if (std::string why; ReadInputFile(packPath, kMaxTexturePackBytes, bytes, why) != ReadOutcome::kRead) {
    error = packPath + ": " + why;
    return bank;
  }
  if (!DecodeTexturePack(bytes, textures, error)) {
    error = packPath + ": " + error;
    return bank;
  }
  // A slot takes 16384 texels, so slot 3 starts at texel 49152. Slots beyond the pack's last image
  // keep their generated texture.
  for (size_t slot = 0; slot < textures.size() && slot < 16; ++slot)
    std::memcpy(bank.data() + slot * 128 * 128, textures[slot].pixels.data(), 128 * 128 * 4);
  return bank;
}

std::vector<uint32_t> AverageColours(const std::vector<uint32_t>& bank) {
  std::vector<uint32_t> colours(16, 0x808080);
  if (bank.size() != static_cast<size_t>(kBankTexels)) return colours;
  for (int slot = 0; slot < 16; ++slot) {
    uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int i = 0; i < 128 * 128; ++i) {
      const uint32_t t = bank[static_cast<size_t>(slot * 128 * 128 + i)] & 0xFFFFFF;
      if (slot >= 10 && t == 0xFF00FF) continue;
      r += t >> 16;
      g += (t >> 8) & 0xFF;
      b += t & 0xFF;
      ++n;
    }
    // Division rounds down. A slot with nothing but skipped texels has n = 0 and keeps the grey
    // set above.
    if (n) colours[static_cast<size_t>(slot)] = static_cast<uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
  }
  return colours;
}

}  // namespace editor
