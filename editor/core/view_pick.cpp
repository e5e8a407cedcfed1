#include "editor/core/view_pick.h"

#include "editor/core/vocabulary.h"
#include "render/view_pick.h"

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

std::string DescribePick(const LevelData& level, const ViewPick& pick) {
  const std::string cell = "(" + std::to_string(pick.cellX) + ", " + std::to_string(pick.cellY) + ")";
  switch (pick.kind) {
    case ViewPick::Kind::kWall: {
      static const char* const kSides[] = {"west", "east", "north", "south"};
      const std::string face = std::string(kSides[static_cast<int>(pick.side)]) + " face";
      return std::string(kTiles[static_cast<size_t>(pick.tile) & 15].name) + " " + cell + ", " + face;
    }
    case ViewPick::Kind::kGlass: {
      static const char* const kSides[] = {"west", "east", "north", "south"};
      return "glass " + cell + ", " + kSides[static_cast<int>(pick.side)] + " face";
    }
    case ViewPick::Kind::kEntity: {
      const auto index = static_cast<size_t>(pick.entity);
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
