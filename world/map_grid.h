// The 32 by 32 tile grid, its queries, line of sight and the built-in level.
#pragma once
#include <cstdint>
#include "world/tile_codes.h"

struct MapGrid {
  uint8_t cells[1024];  // cell (cx, cy) is cells[cy * 32 + cx]
};

// The closed cells of the grid summed up, so that a sight line whose whole
// box of cells is open is answered without its walk. Built from a copy of the
// grid, and rebuilt only when the grid differs from that copy; in use only
// between BeginSightLines and EndSightLines (the renderer's frame), when the
// grid cannot change. All zero is the table of the all-open zero grid.
struct SightTable {
  uint8_t grid[1024];        // the grid it was built from
  uint16_t closed[33 * 33];  // closed[y * 33 + x]: closed cells with cx < x and cy < y
  int32_t inUse;
};

struct WorldState {
  MapGrid grid = {};
  SightTable sight = {};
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
// Brings the sight table up to the grid (a rebuild only when the grid has
// changed) and lets HasLineOfSight use it until EndSightLines.
void BeginSightLines();
void EndSightLines();
void BuildDefaultLevel();
