// The 32 by 32 tile grid, its queries, line of sight and the built-in level.
#pragma once
#include <cstdint>
#include "world/tile_codes.h"

struct MapGrid {
  uint8_t cells[1024];  // cell (cx, cy) is cells[cy * 32 + cx]
};

struct WorldState {
  MapGrid grid = {};
  uint32_t ceilingColour = 0x383838;
  uint32_t floorColour = 0x222222;
  // The level now loaded, as the loader resolved its path ("" for the built-in level).
  char levelPath[260] = {};
};

int TileAt(int32_t cx, int32_t cy);
void SetTile(int32_t cx, int32_t cy, int32_t code);
// Inline so that the per-step work of the ray march stays in its loop.
inline int IsBlocking(int32_t code) { return (code != kTileEmpty && code != kTileOpenDoor) ? 1 : 0; }
inline int GridTileAt(const MapGrid& grid, int32_t cx, int32_t cy) {
  if (static_cast<uint32_t>(cx) > 31u || static_cast<uint32_t>(cy) > 31u) return 1;
  return grid.cells[cy * 32 + cx];
}
int IsOpenCell(int32_t cx, int32_t cy);
int HasLineOfSight(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void BuildDefaultLevel();
