// The player's pose, movement with per-axis sliding, and the use action.
#include "game/player.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/text1251.h"
#include "game/transitions.h"
#include "hud/overlays.h"
#include "scene/scene_player.h"
#include "world/map_grid.h"
#include "world/tile_codes.h"

namespace {
constexpr int32_t kReach = 60;  // the use action reaches the cell 60 units ahead

struct Cell {
  int32_t column;
  int32_t row;
};

// Component of a step of length s: a 32-bit product shifted arithmetically,
// so negative components round toward minus infinity.
int32_t StepX(int32_t s, int32_t angle) { return ShortMul16(gEngine.tables.CosTable[angle & 511], s); }
int32_t StepY(int32_t s, int32_t angle) { return ShortMul16(gEngine.tables.SinTable[angle & 511], s); }

Cell FacingCell() {
  const PlayerState& p = gEngine.player;
  return {(p.x + StepX(kReach, p.angle)) >> 6, (p.y + StepY(kReach, p.angle)) >> 6};
}

// The first portal record on the cell, or null.
const PortalRecord* PortalRecordAt(Cell c) {
  int32_t count = gEngine.transition.portalCount;
  if (count > kMaxPortals) count = kMaxPortals;
  for (int32_t i = 0; i < count; ++i) {
    const PortalRecord& r = gEngine.portals.records[i];
    if (r.cellX == c.column && r.cellY == c.row) return &r;
  }
  return nullptr;
}

// Portals are walkable even though they count as blocking for sight and rays.
bool Walkable(int t) { return t == kTilePortal || !IsBlocking(t); }
}  // namespace

void UseFacingCell() {
  Cell c = FacingCell();
  int t = TileAt(c.column, c.row);
  if (t == kTileClosedDoor) {
    SetTile(c.column, c.row, kTileOpenDoor);
    ShowMessage("ДВЕРЬ ОТКРЫТА"_w1251, 50, 0x00FF00);
    return;
  }
  if (t == kTileOpenDoor) {
    SetTile(c.column, c.row, kTileClosedDoor);
    ShowMessage("ДВЕРЬ ЗАКРЫТА"_w1251, 50, 0xFFFF00);
    return;
  }
  if (const PortalRecord* r = PortalRecordAt(c)) {
    RequestTransition(r->targetName, r->destX, r->destY, r->destAngle, r->fade);
  }
}

int QueryFacingCell() {
  Cell c = FacingCell();
  int t = TileAt(c.column, c.row);
  if (t == kTileClosedDoor || t == kTileOpenDoor) return 1;
  if (t == kTilePortal) return 2;
  if (PortalRecordAt(c) != nullptr) return 2;
  return 0;
}

void UpdatePlayer() {
  EngineState& e = gEngine;
  if (e.transition.phase != 0) return;

  const InputState& in = e.input;
  if (e.scene.autostart != 0) StartScene();
  if (in.sceneRequest != 0 && e.scene.playing == 0) StartScene();
  if (e.scene.playing != 0) {
    if (in.skipRequest != 0) {
      StopScene();
    } else {
      TickScene();
    }
    return;
  }

  PlayerState& p = e.player;
  if (in.turnLeft != 0) p.angle = (p.angle - p.turnSpeed) & 511;
  if (in.turnRight != 0) p.angle = (p.angle + p.turnSpeed) & 511;

  if (in.use != 0) {
    UseFacingCell();
    if (e.transition.phase != 0) return;  // a fade was requested
  }

  int32_t s = in.run != 0 ? p.runSpeed : p.walkSpeed;
  int32_t dx = 0;
  int32_t dy = 0;
  if (in.forward != 0) {
    dx += StepX(s, p.angle);
    dy += StepY(s, p.angle);
  }
  if (in.back != 0) {
    dx -= StepX(s, p.angle);
    dy -= StepY(s, p.angle);
  }
  if (in.strafeLeft != 0) {
    dx += StepX(s, (p.angle - 128) & 511);
    dy += StepY(s, (p.angle - 128) & 511);
  }
  if (in.strafeRight != 0) {
    dx += StepX(s, (p.angle + 128) & 511);
    dy += StepY(s, (p.angle + 128) & 511);
  }

  if (dx != 0 || dy != 0) {
    // One axis after the other, each probed at one point radius ahead of the
    // centre: a refused axis keeps the other, so the player slides along walls.
    int32_t nx = p.x + dx;
    int32_t probe = dx >= 0 ? nx + p.radius : nx - p.radius;
    if (Walkable(TileAt(probe >> 6, p.y >> 6))) p.x = nx;

    int32_t ny = p.y + dy;
    probe = dy >= 0 ? ny + p.radius : ny - p.radius;
    if (Walkable(TileAt(p.x >> 6, probe >> 6))) p.y = ny;
  }

  if (e.transition.phase == 0) CheckPortalTrigger();
}

void PlacePlayer(uint32_t cx, uint32_t cy, uint32_t angle) {
  gEngine.player.x = static_cast<int32_t>(cx * 64 + 32);
  gEngine.player.y = static_cast<int32_t>(cy * 64 + 32);
  gEngine.player.angle = static_cast<int32_t>(angle);
}

void KeepPlayerPosition(int32_t x, int32_t y) {
  if ((x >> 6) != (gEngine.player.x >> 6) || (y >> 6) != (gEngine.player.y >> 6)) return;
  gEngine.player.x = x;
  gEngine.player.y = y;
}
