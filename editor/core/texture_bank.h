// The textures the editor draws with: the engine's generated bank with the
// level's texture pack over it, as the game builds it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace editor {

constexpr int kBankTexels = 16 * 128 * 128;

// The pack the game would use for a level file at levelPath: the
// assets/textures/texturepack.bin of the folder holding its assets (the
// level's own folder when it lies in assets/, else the level's folder and
// then the working directory). Empty when there is none.
std::string FindTexturePack(const std::string& levelPath);

// 16 slots of 128 by 128 texels: the generated textures, and the pack's over
// them when packPath is not empty. With a pack that cannot be used, the
// generated bank and the reason in error.
std::vector<uint32_t> BuildTextureBank(const std::string& packPath, std::string& error);

// The average colour of each slot (sprite slots without their transparent texels).
std::vector<uint32_t> AverageColours(const std::vector<uint32_t>& bank);

}  // namespace editor
