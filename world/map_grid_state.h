// The live level's grid, colours and path.
// Records only: the functions are in world/map_grid.h.
#pragma once
#include <cstdint>
#include "world/level_fields.h"

struct MapGrid {
  uint8_t cells[1024];  // cell (cx, cy) is cells[CellIndex(cx, cy)]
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
  uint32_t ceilingColour = FieldDefault(kFieldCeilingColour);
  uint32_t floorColour = FieldDefault(kFieldFloorColour);
  // The level now loaded, as the loader resolved its path ("" for the built-in level).
  char levelPath[260] = {};
};
