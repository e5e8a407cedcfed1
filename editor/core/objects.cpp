/*
 * Treats the start, entities, lights and portals as one kind of thing, named by a kind and an
 * index into the level. The searches list the references with AllObjects, ask ObjectPosition for
 * each and keep those that match. References hold no pointer, so after a list in the level changes
 * they may name another object or none; ObjectExists tells whether the index is still in range.
 */
#include "editor/core/objects.h"

#include <algorithm>

#include "editor/core/vocabulary.h"
#include "world/grid_units.h"

namespace editor {

// There is a single start, so index 0 is the one valid reference to it.
bool ObjectExists(const LevelData& level, ObjectRef ref) {
  switch (ref.kind) {
    case ObjectKind::kStart: return ref.index == 0;
    case ObjectKind::kEntity: return ref.index >= 0 && ref.index < static_cast<int>(level.entities.size());
    case ObjectKind::kLight: return ref.index >= 0 && ref.index < static_cast<int>(level.lights.size());
    case ObjectKind::kPortal: return ref.index >= 0 && ref.index < static_cast<int>(level.portals.size());
  }
  return false;
}

// A reference to nothing gives (0, 0), which is also a real point on the grid; call ObjectExists
// first where the difference matters.
WorldPoint ObjectPosition(const LevelData& level, ObjectRef ref) {
  if (!ObjectExists(level, ref)) return {};
  const size_t i = static_cast<size_t>(ref.index);
  switch (ref.kind) {
    case ObjectKind::kStart:
      return {CellCentre(static_cast<int>(level.startX)), CellCentre(static_cast<int>(level.startY))};
    case ObjectKind::kEntity: return {level.entities[i].x, level.entities[i].y};
    case ObjectKind::kLight: return {static_cast<int>(level.lights[i].x), static_cast<int>(level.lights[i].y)};
    case ObjectKind::kPortal: return {CellCentre(level.portals[i].cellX), CellCentre(level.portals[i].cellY)};
  }
  return {};
}

// The order start, entities, lights, portals also settles ties in ObjectsNear and the order of
// results in ObjectsInside.
std::vector<ObjectRef> AllObjects(const LevelData& level) {
  std::vector<ObjectRef> all{{ObjectKind::kStart, 0}};
  for (int i = 0; i < static_cast<int>(level.entities.size()); ++i) all.push_back({ObjectKind::kEntity, i});
  for (int i = 0; i < static_cast<int>(level.lights.size()); ++i) all.push_back({ObjectKind::kLight, i});
  for (int i = 0; i < static_cast<int>(level.portals.size()); ++i) all.push_back({ObjectKind::kPortal, i});
  return all;
}

std::vector<ObjectRef> ObjectsNear(const LevelData& level, int x, int y, int radius) {
  std::vector<std::pair<long, ObjectRef>> found;
  for (ObjectRef ref : AllObjects(level)) {
    const WorldPoint p = ObjectPosition(level, ref);
    const long dx = p.x - x, dy = p.y - y;
    // Squared distances are compared, which needs no root. With radius 64 an object 48 across and
    // 40 down has 3904 against 4096 and is found; one exactly on the circle is found too.
    const long d = dx * dx + dy * dy;
    if (d <= static_cast<long>(radius) * radius) found.emplace_back(d, ref);
  }
  // The stable sort keeps objects at equal distance in the order of AllObjects, so repeated
  // searches of an unchanged level give the same list.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ObjectRef> refs;
  for (const auto& f : found) refs.push_back(f.second);
  return refs;
}

// The corners are not put in order here: if x0 is above x1, or y0 above y1, nothing matches.
std::vector<ObjectRef> ObjectsInside(const LevelData& level, int x0, int y0, int x1, int y1) {
  std::vector<ObjectRef> refs;
  for (ObjectRef ref : AllObjects(level)) {
    const WorldPoint p = ObjectPosition(level, ref);
    if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) refs.push_back(ref);
  }
  return refs;
}

// An entity or light that does not exist still gets its number, without the kind in brackets,
// because reading its record would run past the list.
std::string ObjectLabel(const LevelData& level, ObjectRef ref) {
  const std::string n = std::to_string(ref.index);
  switch (ref.kind) {
    case ObjectKind::kStart: return "Start";
    case ObjectKind::kEntity:
      if (!ObjectExists(level, ref)) return "Entity " + n;
      return "Entity " + n + " (" + kEntityKinds[EntityKindOf(level.entities[static_cast<size_t>(ref.index)])].name + ")";
    case ObjectKind::kLight:
      if (!ObjectExists(level, ref)) return "Light " + n;
      return "Light " + n + " (" + LightTypeName(level.lights[static_cast<size_t>(ref.index)].type) + ")";
    case ObjectKind::kPortal: return "Portal " + n;
  }
  return "";
}

}  // namespace editor
