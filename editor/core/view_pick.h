// A click in the live view: what the engine drew under the pointer, found by
// the engine's own renderer in this process (the same request the live view
// serves, then the renderer's ray, depth records and sprite order).
#pragma once
#include <utility>
#include <vector>

#include "editor/core/level_data.h"
#include "editor/core/preview_session.h"

namespace editor {

struct ViewPick {
  enum class Kind { kNothing, kWall, kGlass, kEntity, kFloor, kCeiling };
  Kind kind = Kind::kNothing;
  int cellX = -1, cellY = -1;  // the wall, glass, floor or ceiling cell; an entity's cell
  enum class Side { kWest, kEast, kNorth, kSouth };
  Side side = Side::kWest;     // walls and glass: the face the camera sees
  int tile = 0;                // walls: the tile code (a door, a portal or a wall)
  int entity = -1;             // entities: the index
  int worldX = 0, worldY = 0;  // floor and ceiling: the point under the pointer; entities: their position
};

// (x, y) is a pixel of the 320 by 240 frame. A view the engine would refuse picks nothing.
ViewPick PickInView(const LevelData& level, const ViewSettings& view, int x, int y);

// Where the floor (below the horizon) or the ceiling is under pixel (x, y),
// whatever stands in front: a dragged sprite follows it. False for a view
// the engine would refuse.
bool FloorPointInView(const LevelData& level, const ViewSettings& view, int x, int y, int& worldX, int& worldY);

// How the live view outlines a pick, in frame pixels: walls and glass as the
// span of rows each column shows of the cell, an entity as its sprite's
// square, a floor or ceiling cell as its four corners.
struct ViewOutline {
  struct Span {
    int x, top, bottom;
  };
  std::vector<Span> spans;
  bool square = false;
  int left = 0, top = 0, size = 0;
  std::vector<std::pair<int, int>> corners;
  bool empty() const { return spans.empty() && !square && corners.empty(); }
};
ViewOutline OutlineInView(const LevelData& level, const ViewSettings& view, const ViewPick& pick);

// "wall (12, 5), west face", "enemy 3", "floor (4, 7)": for the status bar.
std::string DescribePick(const LevelData& level, const ViewPick& pick);

}  // namespace editor
