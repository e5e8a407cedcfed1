// The live view's pick: the sprite on top, then the glass, the wall slice of
// the column's ray, else the floor or ceiling point the pixel shows.
#include "render/view_pick.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/screen_geometry.h"
#include "render/raycaster.h"
#include "world/tile_codes.h"

namespace {

constexpr int32_t kHorizonRow = kScreenHeight / 2;

// The floor (or ceiling) point of row y in column x: the eye is half a cell
// above the floor, so a row k and a half rows from the horizon shows the
// floor at 32 * focal / (k + 1/2) world units along the view direction.
void FloorPoint(int32_t x, int32_t y, ViewPixelPick& pick) {
  const EngineState& g = gEngine;
  const int32_t rows2 = y >= kHorizonRow ? 2 * (y - kHorizonRow) + 1 : 2 * (kHorizonRow - y) - 1;
  const int64_t perp = (int64_t{64} * kFocalLength << 16) / (rows2 > 0 ? rows2 : 1);  // 16.16 world units
  const int32_t a = ReduceAngle(g.tables.ColumnAngleTable[x] + g.player.angle);
  const int64_t along = perp * 65536 / g.tables.ColumnCosTable[x];  // 16.16, along the column's ray
  int64_t wx = g.player.x + ((along * g.tables.CosTable[a]) >> 32);
  int64_t wy = g.player.y + ((along * g.tables.SinTable[a]) >> 32);
  wx = wx < 0 ? 0 : (wx > 2047 ? 2047 : wx);
  wy = wy < 0 ? 0 : (wy > 2047 ? 2047 : wy);
  pick.worldX = static_cast<int32_t>(wx);
  pick.worldY = static_cast<int32_t>(wy);
  pick.cellX = CellOf(pick.worldX);
  pick.cellY = CellOf(pick.worldY);
}

}  // namespace

ViewPixelPick PickViewPixel(int32_t x, int32_t y) {
  ViewPixelPick pick;
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return pick;
  const int32_t entity = SpriteAtPixel(x, y);
  if (entity >= 0) {
    pick.kind = kPickEntity;
    pick.entity = entity;
    const EntityRecord& e = gEngine.entities.records[entity];
    pick.cellX = CellOf(e.x);
    pick.cellY = CellOf(e.y);
    pick.worldX = e.x;
    pick.worldY = e.y;
    return pick;
  }
  const ColumnWallHit hit = MarchColumnForPick(x);
  const GlassColumns& glass = gEngine.glass;
  if (hit.glassCell >= 0 && y >= glass.top[x] && y <= glass.bottom[x]) {
    pick.kind = kPickGlass;
    pick.cellX = hit.glassCell % kMapSide;
    pick.cellY = hit.glassCell / kMapSide;
    pick.face = glass.face[x];
    pick.tile = kTileGlass;
    return pick;
  }
  if (y >= hit.top && y <= hit.bottom) {
    pick.kind = kPickWall;
    pick.cellX = hit.cellX;
    pick.cellY = hit.cellY;
    pick.face = hit.face;
    pick.tile = hit.tile;
    if (static_cast<uint32_t>(hit.cellX | hit.cellY) > 31u) pick.kind = kPickNothing;  // the grid's outside
    return pick;
  }
  return FloorUnderPixel(x, y);
}

ViewPixelPick FloorUnderPixel(int32_t x, int32_t y) {
  ViewPixelPick pick;
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return pick;
  pick.kind = y >= kHorizonRow ? kPickFloor : kPickCeiling;
  FloorPoint(x, y, pick);
  return pick;
}
