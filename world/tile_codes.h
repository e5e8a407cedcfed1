// The tile codes of the map, 0 to 15, one row each: the character of level
// sources, the name and what the code does. Codes not named in TileCode are
// walls drawn with the texture of their number.
#pragma once
#include <cstdint>

enum TileCode : uint8_t {
  kTileEmpty = 0,
  kTileClosedDoor = 5,
  kTileOpenDoor = 6,
  kTileGlass = 8,
  kTilePortal = 10,
};

constexpr int kTileCodeCount = 16;  // a map cell holding a higher code is rejected

enum TileRole : uint8_t { kRoleEmpty, kRoleWall, kRoleClosedDoor, kRoleOpenDoor, kRoleGlass, kRolePortal };

struct TileInfo {
  char sourceChar;  // the character of the level source's map
  const char* name;
  TileRole role;
};

// Indexed by tile code.
constexpr TileInfo kTiles[kTileCodeCount] = {
    {'.', "empty", kRoleEmpty},
    {'#', "brick wall", kRoleWall},
    {'=', "planks", kRoleWall},
    {'%', "stone blocks", kRoleWall},
    {'+', "riveted plate", kRoleWall},
    {'D', "closed door", kRoleClosedDoor},
    {'d', "open door", kRoleOpenDoor},
    {'|', "stripes", kRoleWall},
    {'G', "glass", kRoleGlass},
    {'@', "light stone", kRoleWall},
    {'P', "portal", kRolePortal},
    {'b', "wall with sprite texture 11", kRoleWall},
    {'s', "wall with sprite texture 12", kRoleWall},
    {'x', "wall with sprite texture 13", kRoleWall},
    {'y', "wall with sprite texture 14", kRoleWall},
    {'z', "wall with sprite texture 15", kRoleWall},
};
static_assert(kTiles[kTileEmpty].role == kRoleEmpty && kTiles[kTileClosedDoor].role == kRoleClosedDoor &&
              kTiles[kTileOpenDoor].role == kRoleOpenDoor && kTiles[kTileGlass].role == kRoleGlass &&
              kTiles[kTilePortal].role == kRolePortal);

// Codes 11 to 15 are walls drawn with the texture of a sprite's slot (the
// maps of murok-level and the editor mark them).
constexpr uint32_t kFirstSpriteTextureWall = 11;
constexpr bool IsSpriteTextureWall(uint32_t code) {
  return code >= kFirstSpriteTextureWall && code < static_cast<uint32_t>(kTileCodeCount);
}
static_assert(kTiles[kFirstSpriteTextureWall].role == kRoleWall && kTiles[kTileCodeCount - 1].role == kRoleWall);

// A cell the player may start on, a portal may sit on and a scene camera may
// stand in: empty, open door or portal.
constexpr bool IsStandableTile(uint32_t code) {
  if (code >= static_cast<uint32_t>(kTileCodeCount)) return false;
  const TileRole role = kTiles[code].role;
  return role == kRoleEmpty || role == kRoleOpenDoor || role == kRolePortal;
}
