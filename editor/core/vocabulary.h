// Names and valid ranges of what a level holds, as the editor shows them.
#pragma once
#include <array>
#include <cstdint>

#include "editor/core/level_data.h"
#include "world/level_fields.h"

namespace editor {

// Tiles: the world's table (world/tile_codes.h: kTiles, TileRole,
// IsStandableTile, IsSpriteTextureWall) is the editor's too. On the editor's
// map (the Qt editor's and the web page's) open cells take the floor's
// colour, walls and doors their texture's, glass and portals these:
constexpr uint32_t kMapGlassColour = 0x78BEE6;
constexpr uint32_t kMapPortalColour = 0x5A145A;

// ---- Entities: a kind is a texture and a behaviour word that the game reads as it.
struct EntityKindInfo {
  const char* name;    // the word of the level source
  const char* label;   // for menus
  uint32_t texture, behaviour;
  char letter;         // on the map, as murok-level map draws it
  uint32_t mapColour;  // the disc on the editor's map, 0xRRGGBB
};
constexpr int kEntityKindCount = 7;
// Indexed by the game's kind number, made from the engine's kind table.
extern const std::array<EntityKindInfo, kEntityKindCount> kEntityKinds;
// The index in kEntityKinds the game treats the record as.
int EntityKindOf(const EntityRecord& entity);
// An entity's behaviour word with one of its tuning bytes (8 health, 16 speed,
// 24 sight) set, keeping the kind the game reads it as: a word that is no
// longer 0 names the kind in its low byte, as `murok-level build` writes it.
EntityRecord WithTuningByte(EntityRecord entity, int shift, uint8_t value);
// The entity with another texture, keeping its kind when the kind came from the old texture.
EntityRecord WithTexture(EntityRecord entity, uint32_t texture);

// ---- Lights
struct LightTypeInfo {
  const char* name;
  uint32_t type;
};
constexpr int kLightTypeCount = LevelFileLightTypeCount();
// The types a level file may hold (static, steady, pulse), from the engine's table.
extern const std::array<LightTypeInfo, kLightTypeCount> kLightTypes;
const char* LightTypeName(uint32_t type);

// ---- Ranges of the fields the editor lets an author enter: the engine's own
// field table, plus the plain widths of a byte and a word.
struct Range {
  int64_t min, max;
};
constexpr Range RangeOf(LevelField f) { return {kLevelFields[f].min, kLevelFields[f].max}; }
namespace ranges {
constexpr Range kCell = RangeOf(kFieldStartCell);
constexpr Range kAngle = RangeOf(kFieldAngle);
constexpr Range kWorld = RangeOf(kFieldWorldPosition);
constexpr Range kTexture = RangeOf(kFieldEntityTexture);
constexpr Range kScale = RangeOf(kFieldEntityScale);
constexpr Range kByte{0, 255};
constexpr Range kLightRadius = RangeOf(kFieldLightRadius);
constexpr Range kColour = RangeOf(kFieldLightColour);
constexpr Range kLightingMode = RangeOf(kFieldLightingMode);
constexpr Range kFlashlightRange = RangeOf(kFieldFlashlightRange);
constexpr Range kFlashlightCone = RangeOf(kFieldFlashlightCone);
constexpr Range kLightFlags = RangeOf(kFieldLightFlags);
constexpr Range kWord{0, 0xFFFFFFFF};
}  // namespace ranges

constexpr int kMaxEntityCount = kMaxEntities;
constexpr int kMaxPortalCount = kMaxPortals;
constexpr int kMaxLightCount = kMaxLevelLights;
constexpr int kPortalNameBytes = 32;

}  // namespace editor
