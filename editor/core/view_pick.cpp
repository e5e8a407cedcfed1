/*
 * Answers what the live view shows at a pixel and which pixels a picked thing covers. PickInView,
 * FloorPointInView and OutlineInView first pass the level and view through CheckPreviewRequest.
 * The pick, ray and sprite calls after it take no level or view and work from the engine's state,
 * so the check has to come first, and a refusal ends the function without a result. DescribePick
 * uses no engine state and only puts a pick into words.
 */
#include "editor/core/view_pick.h"

#include "editor/core/vocabulary.h"
#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "render/view_pick.h"
#include "world/tile_codes.h"

namespace editor {

ViewPick PickInView(const LevelData& level, const ViewSettings& view, int x, int y) {
  ViewPick pick;
  std::string problem;
  // The engine in this process draws the live view's own request.
  if (!CheckPreviewRequest(BuildPreviewRequest(level, view), problem)) return pick;
  const ViewPixelPick p = PickViewPixel(x, y);
  switch (p.kind) {
    case kPickWall: pick.kind = ViewPick::Kind::kWall; break;
    case kPickGlass: pick.kind = ViewPick::Kind::kGlass; break;
    case kPickEntity: pick.kind = ViewPick::Kind::kEntity; break;
    case kPickFloor: pick.kind = ViewPick::Kind::kFloor; break;
    case kPickCeiling: pick.kind = ViewPick::Kind::kCeiling; break;
    default: return pick;
  }
  pick.cellX = p.cellX;
  pick.cellY = p.cellY;
  // A ray stepping along x meets the face toward the camera: west when the camera is west of the cell.
  if (p.face == 0) {
    // The camera is compared with the cell's western edge. For cell 5 that edge is at 320: a
    // camera at x 300 sees the west face, one at 400 the east face. The side is filled in for
    // floors and entities too, where it has no meaning.
    pick.side = view.cameraX < p.cellX * 64 ? ViewPick::Side::kWest : ViewPick::Side::kEast;
  } else {
    pick.side = view.cameraY < p.cellY * 64 ? ViewPick::Side::kNorth : ViewPick::Side::kSouth;
  }
  pick.tile = p.tile;
  pick.entity = p.entity;
  pick.worldX = p.worldX;
  pick.worldY = p.worldY;
  return pick;
}

bool FloorPointInView(const LevelData& level, const ViewSettings& view, int x, int y, int& worldX, int& worldY) {
  std::string problem;
  if (!CheckPreviewRequest(BuildPreviewRequest(level, view), problem)) return false;
  const ViewPixelPick p = FloorUnderPixel(x, y);
  // worldX and worldY are written only on success, so on false the caller keeps its old values.
  if (p.kind == kPickNothing) return false;
  worldX = p.worldX;
  worldY = p.worldY;
  return true;
}

namespace {

// A floor (or ceiling) point on the screen as the sprite pass projects
// positions: false when it is at or behind the camera.
bool ProjectFloorPoint(int32_t wx, int32_t wy, bool ceiling, int& sx, int& sy) {
  const EngineState& g = gEngine;
  // Turning the world back by the player's angle leaves depth along the view and lateral across
  // it. At angle 0 depth is dx and lateral is dy. The shift by 16 removes the fraction bits of the
  // sine and cosine tables.
  const int32_t r = ReduceAngle(512 - g.player.angle);
  const int64_t dx = wx - g.player.x, dy = wy - g.player.y;
  const int64_t C = g.tables.CosTable[r], S = g.tables.SinTable[r];
  const int64_t depth = (dx * C - dy * S) >> 16;
  // This also keeps the divisions below away from zero.
  if (depth <= 8) return false;
  const int64_t lateral = (dx * S + dy * C) >> 16;
  // With depth 128 and lateral 64, sx is 119 + 160 = 279; rise is 59, so the floor point is at row
  // 179 and the ceiling point at row 61.
  sx = static_cast<int>(lateral * 239 / depth + 160);
  const int rise = static_cast<int>(32 * 239 / depth);
  sy = ceiling ? 120 - rise : 120 + rise;
  return true;
}

}  // namespace

ViewOutline OutlineInView(const LevelData& level, const ViewSettings& view, const ViewPick& pick) {
  ViewOutline out;
  std::string problem;
  if (pick.kind == ViewPick::Kind::kNothing || !CheckPreviewRequest(BuildPreviewRequest(level, view), problem))
    return out;
  switch (pick.kind) {
    case ViewPick::Kind::kWall:
    case ViewPick::Kind::kGlass:
      for (int x = 0; x < 320; ++x) {
        const ColumnWallHit hit = MarchColumnForPick(x);
        if (pick.kind == ViewPick::Kind::kWall && hit.cellX == pick.cellX && hit.cellY == pick.cellY) {
          out.spans.push_back({x, hit.top, hit.bottom});
        } else if (pick.kind == ViewPick::Kind::kGlass && hit.glassCell == CellIndex(pick.cellX, pick.cellY)) {
          // Glass takes its rows from the engine's glass record for the column; the hit's own top
          // and bottom are used for walls.
          out.spans.push_back({x, gEngine.glass.top[x], gEngine.glass.bottom[x]});
        }
      }
      break;
    case ViewPick::Kind::kEntity: {
      SpriteScreenRect r;
      if (SpriteScreenPlace(pick.entity, &r)) {
        out.square = true;
        out.left = r.left;
        out.top = r.top;
        out.size = r.size;
      }
      break;
    }
    case ViewPick::Kind::kFloor:
    case ViewPick::Kind::kCeiling: {
      const bool ceiling = pick.kind == ViewPick::Kind::kCeiling;
      const int32_t x0 = pick.cellX * 64, y0 = pick.cellY * 64;
      // The corners go round the cell, so each one and the next bound an edge.
      const int32_t corners[4][2] = {{x0, y0}, {x0 + 64, y0}, {x0 + 64, y0 + 64}, {x0, y0 + 64}};
      for (const auto& c : corners) {
        int sx = 0, sy = 0;
        if (!ProjectFloorPoint(c[0], c[1], ceiling, sx, sy)) {
          out.corners.clear();  // a corner behind the camera: no outline
          break;
        }
        out.corners.emplace_back(sx, sy);
      }
      break;
    }
    default:
      break;
  }
  return out;
}

std::string DescribePick(const LevelData& level, const ViewPick& pick) {
  const std::string cell = "(" + std::to_string(pick.cellX) + ", " + std::to_string(pick.cellY) + ")";
  // In the order of ViewPick::Side, whose value is the index.
  static const char* const kSides[] = {"west", "east", "north", "south"};
  const std::string face = std::string(kSides[static_cast<int>(pick.side)]) + " face";
  switch (pick.kind) {
    case ViewPick::Kind::kWall: {
      return std::string(kTiles[static_cast<size_t>(pick.tile) & 15].name) + " " + cell + ", " + face;
    }
    case ViewPick::Kind::kGlass: return "glass " + cell + ", " + face;
    case ViewPick::Kind::kEntity: {
      const auto index = static_cast<size_t>(pick.entity);
      // The cast turns -1 into a huge index, so a missing entity and one past the end of the list
      // both get the plain wording instead of a lookup.
      if (index >= level.entities.size()) return "entity " + std::to_string(pick.entity);
      return std::string(kEntityKinds[static_cast<size_t>(EntityKindOf(level.entities[index]))].name) + " " +
             std::to_string(pick.entity);
    }
    case ViewPick::Kind::kFloor: return "floor " + cell;
    case ViewPick::Kind::kCeiling: return "ceiling " + cell;
    default: return "nothing";
  }
}

}  // namespace editor
