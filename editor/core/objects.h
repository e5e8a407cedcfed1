// The objects placed on a level: the start, entities, lights and portals.
#pragma once
#include <string>
#include <vector>

#include "editor/core/level_data.h"

namespace editor {

enum class ObjectKind { kStart, kEntity, kLight, kPortal };

struct ObjectRef {
  ObjectKind kind = ObjectKind::kStart;
  int index = 0;  // into the level's list of that kind; 0 for the start
  bool operator==(const ObjectRef&) const = default;
  auto operator<=>(const ObjectRef&) const = default;
};

struct WorldPoint {
  int x = 0, y = 0;  // world units, 64 a cell
};

bool ObjectExists(const LevelData& level, ObjectRef ref);
// Where the object stands: the cell centre for the start and portals.
WorldPoint ObjectPosition(const LevelData& level, ObjectRef ref);
// Objects within radius world units of (x, y), the nearest first.
std::vector<ObjectRef> ObjectsNear(const LevelData& level, int x, int y, int radius);
// Objects whose position lies in the rectangle (world units, corners included).
std::vector<ObjectRef> ObjectsInside(const LevelData& level, int x0, int y0, int x1, int y1);
// Every object of the level.
std::vector<ObjectRef> AllObjects(const LevelData& level);
// "Entity 3 (enemy)", "Light 0 (pulse)", "Portal 1", "Start".
std::string ObjectLabel(const LevelData& level, ObjectRef ref);

}  // namespace editor
