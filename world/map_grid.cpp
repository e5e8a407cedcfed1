// The tile grid, its cell queries, the cell-walking line of sight and the
// built-in level that stands in when no level file loads.
#include "world/map_grid.h"

#include <cstring>
#include <utility>

#include "app/angle_tables.h"
#include "app/engine_state.h"

int TileAt(int32_t cx, int32_t cy) { return GridTileAt(gEngine.world.grid, cx, cy); }

void SetTile(int32_t cx, int32_t cy, int32_t code) {
  if (cx < 0 || cx > 31 || cy < 0 || cy > 31) return;
  gEngine.world.grid.cells[CellIndex(cx, cy)] = static_cast<uint8_t>(code & 0xFF);
}

namespace {

// Bit n is set when tile code n is open to sight: 0, 6 and 10.
constexpr uint32_t kOpenCodes = (1u << kTileEmpty) | (1u << kTileOpenDoor) | (1u << kTilePortal);

inline int OpenAt(const uint8_t* cells, int32_t cx, int32_t cy) {
  if (static_cast<uint32_t>(cx) >= 32u || static_cast<uint32_t>(cy) >= 32u) return 0;
  const uint32_t code = cells[CellIndex(cx, cy)];
  return code < 32u ? static_cast<int>((kOpenCodes >> code) & 1u) : 0;
}

}  // namespace

int IsOpenCell(int32_t cx, int32_t cy) { return OpenAt(gEngine.world.grid.cells, cx, cy); }

void BeginSightLines() {
  WorldState& w = gEngine.world;
  SightTable& t = w.sight;
  if (std::memcmp(t.grid, w.grid.cells, sizeof(t.grid)) != 0) {
    std::memcpy(t.grid, w.grid.cells, sizeof(t.grid));
    for (int x = 0; x <= 32; ++x) t.closed[x] = 0;
    for (int cy = 0; cy < 32; ++cy) {
      uint16_t row = 0;  // closed cells of row cy left of x
      t.closed[(cy + 1) * 33] = 0;
      for (int cx = 0; cx < 32; ++cx) {
        row = static_cast<uint16_t>(row + (OpenAt(t.grid, cx, cy) ? 0 : 1));
        t.closed[(cy + 1) * 33 + cx + 1] = static_cast<uint16_t>(t.closed[cy * 33 + cx + 1] + row);
      }
    }
  }
  t.inUse = 1;
}

void EndSightLines() { gEngine.world.sight.inUse = 0; }

namespace {

// Whether the sight table answers the line: every cell of its box is open, so
// the walk, which stays inside the box, meets only open cells up to the
// target. One case leaves the box: an end point on a cell corner, reached
// stepping down one axis and up the other, where the walk steps past it.
inline bool OpenBox(const SightTable& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if ((x1 & 63) == 0 && (y1 & 63) == 0) return false;
  int32_t ax = CellOf(x0), bx = CellOf(x1), ay = CellOf(y0), by = CellOf(y1);
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  const uint16_t* const c = t.closed;
  return c[(by + 1) * 33 + bx + 1] - c[ay * 33 + bx + 1] - c[(by + 1) * 33 + ax] + c[ay * 33 + ax] == 0;
}

}  // namespace

int HasLineOfSight(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Any coordinate outside 0..2047 (negative ones included) sees nothing.
  if ((static_cast<uint32_t>(x0) | static_cast<uint32_t>(y0) | static_cast<uint32_t>(x1) |
       static_cast<uint32_t>(y1)) >= 2048u) {
    return 0;
  }
  const SightTable& table = gEngine.world.sight;
  if (table.inUse && OpenBox(table, x0, y0, x1, y1)) return 1;
  const uint8_t* const cells = gEngine.world.grid.cells;
  int32_t cx = CellOf(x0), cy = CellOf(y0);
  const int32_t tx = CellOf(x1), ty = CellOf(y1);
  int32_t stepX = 1, dx = x1 - x0;
  if (dx < 0) { stepX = -1; dx = -dx; }
  int32_t stepY = 1, dy = y1 - y0;
  if (dy < 0) { stepY = -1; dy = -dy; }
  const int32_t distX = stepX > 0 ? cx * 64 + 64 - x0 : x0 - cx * 64;
  const int32_t distY = stepY > 0 ? cy * 64 + 64 - y0 : y0 - cy * 64;

  // Which boundary comes first is decided by comparing distX * dy with
  // distY * dx; both grow by 64 times the other delta per cell crossed, and
  // stay far below 2^31 for coordinates under 2048.
  uint32_t costX = dx == 0 ? 0x3FFFFFFFu : static_cast<uint32_t>(distX * dy);
  uint32_t costY = dy == 0 ? 0x3FFFFFFFu : static_cast<uint32_t>(distY * dx);
  const uint32_t growX = dx == 0 ? 0u : static_cast<uint32_t>(dy) * 64u;
  const uint32_t growY = dy == 0 ? 0u : static_cast<uint32_t>(dx) * 64u;
  for (int counter = 65; counter > 0; --counter) {
    if (cx == tx && cy == ty) return OpenAt(cells, cx, cy);
    if (costX < costY) {
      cx += stepX;
      costX += growX;
    } else if (costY < costX) {
      cy += stepY;
      costY += growY;
    } else {
      // Through a cell corner: both side cells must be open.
      if (!OpenAt(cells, cx + stepX, cy) || !OpenAt(cells, cx, cy + stepY)) return 0;
      cx += stepX;
      costX += growX;
      cy += stepY;
      costY += growY;
    }
    if (!OpenAt(cells, cx, cy)) return 0;
  }
  return 0;
}

void BuildDefaultGrid() {
  WorldState& w = gEngine.world;
  for (uint8_t& cell : w.grid.cells) cell = 0;
  for (int i = 0; i < 32; ++i) {
    SetTile(i, 0, 1);
    SetTile(i, 31, 1);
    SetTile(0, i, 1);
    SetTile(31, i, 1);
  }
  for (int cx = 1; cx <= 20; ++cx) SetTile(cx, 8, 3);
  SetTile(10, 8, kTileClosedDoor);
  for (int cy = 1; cy <= 24; ++cy) {
    if (cy != 14) SetTile(20, cy, 2);
  }
  SetTile(4, 4, 7);
  SetTile(7, 4, 7);
  SetTile(5, 12, 4);
  SetTile(15, 12, 4);
  SetTile(8, 18, 7);
  SetTile(12, 18, 7);
  SetTile(5, 24, 3);
  SetTile(6, 24, 3);
  SetTile(7, 24, kTileClosedDoor);
  SetTile(8, 24, 3);
  SetTile(9, 24, 3);

  w.ceilingColour = FieldDefault(kFieldCeilingColour);
  w.floorColour = FieldDefault(kFieldFloorColour);
  w.levelPath[0] = '\0';
}

void CommitLevelGrid(const uint8_t* cells, uint32_t ceilingColour, uint32_t floorColour, const char* levelPath) {
  WorldState& w = gEngine.world;
  for (int i = 0; i < kMapCells; ++i) w.grid.cells[i] = cells[i];
  w.ceilingColour = ceilingColour & 0xFFFFFF;  // the top byte of a level file's colours is ignored
  w.floorColour = floorColour & 0xFFFFFF;
  for (int i = 0; i < 260; ++i) {
    w.levelPath[i] = levelPath[i];
    if (!levelPath[i]) break;
  }
}

void ReplaceGrid(const uint8_t* cells, uint32_t ceilingColour, uint32_t floorColour) {
  WorldState& w = gEngine.world;
  for (int i = 0; i < kMapCells; ++i) w.grid.cells[i] = cells[i];
  w.ceilingColour = ceilingColour;
  w.floorColour = floorColour;
}
