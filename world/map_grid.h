// The 32 by 32 tile grid, its queries, line of sight and the built-in level.
#pragma once
#include <cstdint>
#include "world/level_records.h"
#include "world/map_grid_state.h"
#include "world/tile_codes.h"

int TileAt(int32_t cx, int32_t cy);
void SetTile(int32_t cx, int32_t cy, int32_t code);
// Inline so that the per-step work of the ray march stays in its loop.
inline int IsBlocking(int32_t code) { return (code != kTileEmpty && code != kTileOpenDoor) ? 1 : 0; }
inline int GridTileAt(const MapGrid& grid, int32_t cx, int32_t cy) {
  if (static_cast<uint32_t>(cx) > 31u || static_cast<uint32_t>(cy) > 31u) return 1;
  return grid.cells[CellIndex(cx, cy)];
}
int IsOpenCell(int32_t cx, int32_t cy);
int HasLineOfSight(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Brings the sight table up to the grid (a rebuild only when the grid has
// changed) and lets HasLineOfSight use it until EndSightLines.
void BeginSightLines();
void EndSightLines();
// The built-in level's grid and colours, with no level path. The rest of the
// built-in level (start, no scene, entities or portals) is BuildDefaultLevel's (app/level_start.h).
void BuildDefaultGrid();
// A newly loaded level's grid (validated), its colours and the path it was loaded from.
void CommitLevelGrid(const uint8_t* cells, uint32_t ceilingColour, uint32_t floorColour, const char* levelPath);
// The editor's preview: cells and colours as given (colours keep their top
// byte, unlike a level file's); the level path stays.
void ReplaceGrid(const uint8_t* cells, uint32_t ceilingColour, uint32_t floorColour);
