// The level as the editor holds it: every section of a level file of version
// 5, in memory. Files of versions 1 to 4 are taken in as the same level of
// version 5 (positions of version 1 become world units, lighting gets the
// defaults of a level without a lighting section).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/level_fields.h"
#include "world/level_records.h"

namespace editor {

struct LevelData {
  uint32_t startX = 1, startY = 1, startAngle = 0;  // cell and view angle 0..511
  uint32_t ceilingColour = FieldDefault(kFieldCeilingColour);  // as stored, top byte included
  uint32_t floorColour = FieldDefault(kFieldFloorColour);
  uint32_t sceneFlags = 0;  // bit 0: the scene starts by itself
  std::array<uint8_t, 1024> map{};  // cell (x, y) at CellIndex(x, y)
  std::vector<EntityRecord> entities;
  std::vector<PortalRecord> portals;
  std::vector<SceneEvent> events;
  std::vector<SceneText> texts;
  LightingHeader lighting{};
  std::vector<LightRecord> lights;
  std::array<uint32_t, 1024> lightmap{};

  uint8_t Tile(int x, int y) const { return map[static_cast<size_t>(CellIndex(x, y))]; }
  void SetTile(int x, int y, uint8_t code) { map[static_cast<size_t>(CellIndex(x, y))] = code; }
};

// A 32 by 32 level with walls of brick all around, the start in cell (1, 1)
// looking east, the default colours, lighting and lightmap.
LevelData NewLevelData();

// The bytes of the level as a file of version 5.
std::vector<uint8_t> SerializeLevel(const LevelData& level);

// Reads the sections of a level file of versions 1 to 5 through the level
// tools' reader (ReadLevelFileView). Checks only the layout (magic, version,
// 32 by 32, counts, size); the engine's loader judges the values.
bool ParseLevelBytes(const std::vector<uint8_t>& bytes, LevelData& level, std::string& error);

// Two levels are equal when their files would be.
bool SameLevel(const LevelData& a, const LevelData& b);

}  // namespace editor
