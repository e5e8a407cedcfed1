// Names and valid ranges of what a level holds, as the editor shows them.
#pragma once
#include <array>
#include <cstdint>

#include "editor/core/level_data.h"

namespace editor {

// ---- Tiles
enum class TileRole { kEmpty, kWall, kClosedDoor, kOpenDoor, kGlass, kPortal, kSpriteWall };
struct TileInfo {
  const char* name;
  TileRole role;
  char legend;  // the map character of the level source
};
// One entry for each tile code 0 to 15, made from the engine's tile table.
extern const std::array<TileInfo, 16> kTiles;
// Cells a portal, the start or a camera path may use.
inline bool IsOpenTile(uint8_t code) { return code == 0 || code == 6 || code == 10; }

// ---- Entities: a kind is a texture and a behaviour word that the game reads as it.
struct EntityKindInfo {
  const char* name;    // the word of the level source
  const char* label;   // for menus
  uint32_t texture, behaviour;
  char letter;         // on the map, as murok-level map draws it
};
constexpr int kEntityKindCount = 7;
// Indexed by the game's kind number, made from the engine's kind table.
extern const std::array<EntityKindInfo, kEntityKindCount> kEntityKinds;
// The index in kEntityKinds the game treats the record as.
int EntityKindOf(const EntityRecord& entity);

// ---- Lights
struct LightTypeInfo {
  const char* name;
  uint32_t type;
};
constexpr int kLightTypeCount = 3;
// The types a level file may hold (static, steady, pulse), from the engine's table.
extern const std::array<LightTypeInfo, kLightTypeCount> kLightTypes;
const char* LightTypeName(uint32_t type);

// ---- Ranges of the fields the editor lets an author enter.
struct Range {
  int64_t min, max;
};
namespace ranges {
constexpr Range kCell{0, 31};
constexpr Range kAngle{0, 511};
constexpr Range kWorld{0, 2047};
constexpr Range kTexture{0, 15};
constexpr Range kScale{0, 0x100000};
constexpr Range kByte{0, 255};
constexpr Range kLightRadius{1, 2048};
constexpr Range kColour{0, 0xFFFFFF};
constexpr Range kLightingMode{0, 2};
constexpr Range kFlashlightRange{32, 2048};
constexpr Range kFlashlightCone{1, 96};
constexpr Range kLightFlags{0, 7};
constexpr Range kWord{0, 0xFFFFFFFF};
}  // namespace ranges

constexpr int kMaxEntityCount = 32;
constexpr int kMaxPortalCount = 16;
constexpr int kMaxLightCount = 13;
constexpr int kPortalNameBytes = 32;

}  // namespace editor
