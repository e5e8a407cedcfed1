// The player's pose, movement with per-axis sliding, and the use action.
#include "game/player.h"

#include <cstdlib>

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/launch_options.h"
#include "app/text1251.h"
#include "game/sound_effects.h"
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
// so negative components round toward minus infinity, and a heading a hair
// north (or west) of a grid axis drifts a whole unit a frame (walking one
// degree north of east goes 18 degrees north, off a doorway). Modern rules
// round to the nearest unit.
int32_t StepComponent(int32_t table, int32_t s) {
  if (!ModernRules()) return ShortMul16(table, s);
  return static_cast<int32_t>(static_cast<uint32_t>(table) * static_cast<uint32_t>(s) + 0x8000u) >> 16;
}
int32_t StepX(int32_t s, int32_t angle) { return StepComponent(gEngine.tables.CosTable[ReduceAngle(angle)], s); }
int32_t StepY(int32_t s, int32_t angle) { return StepComponent(gEngine.tables.SinTable[ReduceAngle(angle)], s); }

Cell CellAhead(int32_t reach) {
  const PlayerState& p = gEngine.player;
  return {CellOf(p.x + StepX(reach, p.angle)), CellOf(p.y + StepY(reach, p.angle))};
}

// The classic use reaches one point 60 units ahead, so a door that fills the
// view from a little farther shows no prompt and does not open. Modern rules
// look along the view up to kModernReach (two cells) and take the first cell that is not
// open floor; the prompt and the use both ask here.
constexpr int32_t kModernReach = 128;
Cell FacingCell() {
  if (!ModernRules()) return CellAhead(kReach);
  const PlayerState& p = gEngine.player;
  const Cell own = {CellOf(p.x), CellOf(p.y)};
  for (int32_t reach = 8; reach <= kModernReach; reach += 8) {
    const Cell c = CellAhead(reach);
    if (c.column == own.column && c.row == own.row) continue;
    if (TileAt(c.column, c.row) != kTileEmpty) return c;
  }
  return CellAhead(kReach);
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

// Modern rules: a step refused by a wall, with the player's centre within a
// quarter cell of the next row (or column) where the step goes on into an
// opening (a doorway, a corridor, a portal), moves the player into that line,
// so that the step goes on through instead of stopping at the wall's face and
// sliding along it, away from the opening.
constexpr int32_t kOpeningSnap = 16;
bool OpeningAhead(int32_t own, int32_t along, int32_t line, bool alongX) {
  const int ahead = alongX ? TileAt(along, line) : TileAt(line, along);
  const int beside = alongX ? TileAt(own, line) : TileAt(line, own);  // where the centre lands
  return Walkable(ahead) && Walkable(beside);
}
void SnapIntoOpening(int32_t probeCell, bool alongX) {
  PlayerState& p = gEngine.player;
  int32_t& across = alongX ? p.y : p.x;
  const int32_t own = CellOf(alongX ? p.x : p.y);
  const int32_t sides[2] = {-kOpeningSnap, kOpeningSnap};
  for (int32_t side : sides) {
    const int32_t line = CellOf(across + side);
    if (line == CellOf(across) || !OpeningAhead(own, probeCell, line, alongX)) continue;
    across = side < 0 ? (line + 1) * kCellUnits - 1 : line * kCellUnits;  // just inside the opening's line
    return;
  }
}
}  // namespace

void UseFacingCell() {
  Cell c = FacingCell();
  int t = TileAt(c.column, c.row);
  if (t == kTileClosedDoor) {
    SetTile(c.column, c.row, kTileOpenDoor);
    ShowMessage("ДВЕРЬ ОТКРЫТА"_w1251, 50, 0x00FF00);
    PlaySoundEffect(kSfxDoorOpen);
    return;
  }
  if (t == kTileOpenDoor) {
    SetTile(c.column, c.row, kTileClosedDoor);
    ShowMessage("ДВЕРЬ ЗАКРЫТА"_w1251, 50, 0xFFFF00);
    PlaySoundEffect(kSfxDoorClose);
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
  if (in.turnLeft != 0) p.angle = ReduceAngle(p.angle - p.turnSpeed);
  if (in.turnRight != 0) p.angle = ReduceAngle(p.angle + p.turnSpeed);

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
    dx += StepX(s, ReduceAngle(p.angle - 128));
    dy += StepY(s, ReduceAngle(p.angle - 128));
  }
  if (in.strafeRight != 0) {
    dx += StepX(s, ReduceAngle(p.angle + 128));
    dy += StepY(s, ReduceAngle(p.angle + 128));
  }

  if (dx != 0 || dy != 0) {
    // One axis after the other, each probed at one point radius ahead of the
    // centre: a refused axis keeps the other, so the player slides along walls.
    int32_t nx = p.x + dx;
    int32_t probe = dx >= 0 ? nx + p.radius : nx - p.radius;
    // Modern rules snap into an opening only along the step's main axis, so a
    // small sideways drift refused by a wall does not pull the player back.
    const bool mainlyX = std::abs(dx) >= std::abs(dy);
    const bool mainlyY = std::abs(dy) >= std::abs(dx);
    if (dx != 0 && mainlyX && ModernRules() && !Walkable(TileAt(CellOf(probe), CellOf(p.y))))
      SnapIntoOpening(CellOf(probe), true);
    if (Walkable(TileAt(CellOf(probe), CellOf(p.y)))) p.x = nx;

    int32_t ny = p.y + dy;
    probe = dy >= 0 ? ny + p.radius : ny - p.radius;
    if (dy != 0 && mainlyY && ModernRules() && !Walkable(TileAt(CellOf(p.x), CellOf(probe))))
      SnapIntoOpening(CellOf(probe), false);
    if (Walkable(TileAt(CellOf(p.x), CellOf(probe)))) p.y = ny;
  }

  if (e.transition.phase == 0) CheckPortalTrigger();
}

void PlacePlayer(uint32_t cx, uint32_t cy, uint32_t angle) {
  gEngine.player.x = static_cast<int32_t>(CellCentre(cx));
  gEngine.player.y = static_cast<int32_t>(CellCentre(cy));
  gEngine.player.angle = static_cast<int32_t>(angle);
  // A level file is placed after its grid, so the world's path names it.
  LevelArrival& a = gEngine.arrival;
  for (size_t i = 0; i < sizeof a.levelPath; ++i) {
    a.levelPath[i] = gEngine.world.levelPath[i];
    if (a.levelPath[i] == '\0') break;
  }
  a.levelPath[sizeof a.levelPath - 1] = '\0';
  a.cellX = static_cast<int32_t>(cx);
  a.cellY = static_cast<int32_t>(cy);
  a.angle = static_cast<int32_t>(angle);
  a.score = gEngine.stats.score;
  a.keys = gEngine.stats.keys;
}

void SetPlayerPosition(int32_t x, int32_t y) {
  gEngine.player.x = x;
  gEngine.player.y = y;
}

void SetPlayerAngle(int32_t angle) { gEngine.player.angle = angle; }

void KeepPlayerPosition(int32_t x, int32_t y) {
  if (CellOf(x) != CellOf(gEngine.player.x) || CellOf(y) != CellOf(gEngine.player.y)) return;
  gEngine.player.x = x;
  gEngine.player.y = y;
}
