#include "editor/core/vocabulary.h"

namespace editor {

const TileInfo kTiles[16] = {
    {"empty", TileRole::kEmpty, '.'},          {"brick wall", TileRole::kWall, '#'},
    {"planks", TileRole::kWall, '='},          {"stone blocks", TileRole::kWall, '%'},
    {"riveted plate", TileRole::kWall, '+'},   {"closed door", TileRole::kClosedDoor, 'D'},
    {"open door", TileRole::kOpenDoor, 'd'},   {"stripes", TileRole::kWall, '|'},
    {"glass", TileRole::kGlass, 'G'},          {"light stone", TileRole::kWall, '@'},
    {"portal", TileRole::kPortal, 'P'},        {"sprite wall 11", TileRole::kSpriteWall, 'b'},
    {"sprite wall 12", TileRole::kSpriteWall, 's'}, {"sprite wall 13", TileRole::kSpriteWall, 'x'},
    {"sprite wall 14", TileRole::kSpriteWall, 'y'}, {"sprite wall 15", TileRole::kSpriteWall, 'z'},
};

const EntityKindInfo kEntityKinds[kEntityKindCount] = {
    {"sprite", "Inert sprite", 12, 0}, {"enemy", "Enemy", 13, 0},   {"medkit", "Medkit", 14, 0},
    {"ammo", "Ammunition", 15, 0},     {"key", "Key", 12, 4},        {"switch", "Switch", 10, 5},
    {"barrel", "Barrel", 11, 0},
};

int EntityKindOf(const EntityRecord& e) {
  // The game's reading: a behaviour word names the kind in its low byte;
  // without one, the texture makes enemies, medkits and ammunition.
  if (e.behaviour != 0) {
    const uint32_t kind = e.behaviour & 0xFF;
    return kind <= 6 ? static_cast<int>(kind) : 0;
  }
  switch (e.texture) {
    case 13: return 1;
    case 14: return 2;
    case 15: return 3;
    case 11: return 6;
    default: return 0;
  }
}

const LightTypeInfo kLightTypes[kLightTypeCount] = {{"static", kLightStatic}, {"steady", kLightSteady},
                                                    {"pulse", kLightPulse}};

const char* LightTypeName(uint32_t type) {
  for (const LightTypeInfo& t : kLightTypes)
    if (t.type == type) return t.name;
  return "unknown";
}

}  // namespace editor
