/*
 * Most edits here build a changed copy of the level and hand it to Document::Apply with a step
 * name; the others check first and change the level inside the callback. Tile edits finish with
 * KeepPortalsWithTheirCells, which brings the portal records back in line with the map. Edits of
 * existing objects test ObjectExists before they index a list, and placing or duplicating tests
 * the limits before anything changes. Drags of tiles and objects restart from Document::MergeBase,
 * so their offset counts from the start of the drag. Indices and step names are worked out before
 * Apply, while the old level can still be read.
 */
#include "editor/core/edits.h"

#include <algorithm>
#include <cstring>

#include "editor/core/vocabulary.h"
#include "world/grid_units.h"
#include "world/scene_opcodes.h"
#include "world/tile_codes.h"

namespace editor {
namespace {

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Cells are stored as bytes, so callers pass grid cells only. Fields not set here are zero.
PortalRecord NewPortal(int cx, int cy) {
  PortalRecord p{};
  p.cellX = static_cast<uint8_t>(cx);
  p.cellY = static_cast<uint8_t>(cy);
  SetPortalTarget(p, "next.dat");
  p.destX = 1;
  p.destY = 1;
  return p;
}

// Later portals shift down by one, and the events naming them must follow: with portal 2 removed,
// an event that names portal 5 now names 4.
void RemovePortal(LevelData& level, int index) {
  level.portals.erase(level.portals.begin() + index);
  // Scene events name portals by their index.
  for (SceneEvent& e : level.events)
    if (e.opcode == kSceneUsePortal && e.a1 > static_cast<uint32_t>(index)) --e.a1;
}

// After the map changed: a portal whose cell became a wall goes, and a
// portal tile without a portal gets one (or, with no room left, is emptied).
void KeepPortalsWithTheirCells(LevelData& level) {
  // Runs from the back because RemovePortal shifts every later index. Removal also comes before
  // the scan below, so the records it frees can serve portal tiles that have none.
  for (int i = static_cast<int>(level.portals.size()) - 1; i >= 0; --i) {
    const PortalRecord& p = level.portals[static_cast<size_t>(i)];
    // The test is whether the tile can be stood on, not whether it is a portal tile, so a record
    // on another standable tile stays.
    if (!IsStandableTile(level.Tile(p.cellX, p.cellY))) RemovePortal(level, i);
  }
  // Rows are scanned from the top, so when few records are left the upper cells get them and later
  // portal tiles are emptied.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (level.Tile(x, y) != kTilePortal || PortalAt(level, x, y) >= 0) continue;
      if (static_cast<int>(level.portals.size()) < kMaxPortalCount) level.portals.push_back(NewPortal(x, y));
      else level.SetTile(x, y, kTileEmpty);
    }
}

// The 1024 entries are the 32 by 32 grid; each comparison that differs adds one.
int ChangedCells(const LevelData& a, const LevelData& b) {
  int n = 0;
  for (size_t i = 0; i < 1024; ++i) n += a.map[i] != b.map[i];
  return n;
}

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// The first match in list order wins. Coordinates are compared as ints, so a record parked at 255
// is not found for any cell of the grid.
int PortalAt(const LevelData& level, int cx, int cy) {
  for (size_t i = 0; i < level.portals.size(); ++i)
    if (level.portals[i].cellX == cx && level.portals[i].cellY == cy) return static_cast<int>(i);
  return -1;
}


void SetPortalTarget(PortalRecord& portal, const std::string& name) {
  // Clearing first supplies the closing zero and wipes the tail of a longer old name, since the
  // copy below writes at most 31 bytes and adds no terminator.
  std::memset(portal.targetName, 0, sizeof portal.targetName);
  std::memcpy(portal.targetName, name.data(), std::min<size_t>(name.size(), sizeof portal.targetName - 1));
}

std::string PortalTarget(const PortalRecord& portal) {
  // The bounded length keeps the read inside the field even when all its bytes are in use and no
  // zero follows.
  return std::string(portal.targetName, strnlen(portal.targetName, sizeof portal.targetName));
}

// ---- Tiles ---------------------------------------------------------------------

bool PaintCells(Document& doc, const std::vector<Cell>& cells, uint8_t code, int mergeKey, const std::string& verb) {
  if (code > 15) return false;
  // The base only serves the count in the name. Painting goes on from the current level, so cells
  // from earlier in the drag stay: 3 changed cells and then 2 more read "Paint 5 cells".
  const LevelData& base = doc.MergeBase(mergeKey);
  LevelData next = doc.level();
  for (Cell c : cells)
    if (InGrid(c.x, c.y)) next.SetTile(c.x, c.y, code);
  KeepPortalsWithTheirCells(next);
  const std::string name = verb + " " + Plural(ChangedCells(base, next), "cell", "cells");
  // The callback moves next away, so it can run only once.
  return doc.Apply(name, [&](LevelData& level) { level = std::move(next); }, mergeKey);
}

bool MoveTiles(Document& doc, CellRect rect, int dx, int dy, int mergeKey) {
  const CellRect r = rect.ClippedToGrid();
  if (r.empty()) return false;
  // Starts from the level before the open step, so dx and dy are the whole offset of the drag. A
  // drag that reports 1, 2, then 3 ends 3 cells away, not 6.
  LevelData next = doc.MergeBase(mergeKey);
  // The tiles are copied before the rectangle is emptied, which lets the old and new places
  // overlap.
  const TileClip clip = CopyClip(next.map, r);
  // Portals inside the rectangle travel with their tiles.
  std::vector<size_t> moving;
  // The indices are gathered while the records still hold their old cells, and they stay valid
  // because nothing is erased until all of these portals have moved.
  for (size_t i = 0; i < next.portals.size(); ++i)
    if (r.Contains(next.portals[i].cellX, next.portals[i].cellY)) moving.push_back(i);
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x) next.SetTile(x, y, kTileEmpty);
  PasteClip(next.map, clip, r.x0 + dx, r.y0 + dy);
  for (size_t i : moving) {
    PortalRecord& p = next.portals[i];
    const int x = p.cellX + dx, y = p.cellY + dy;
    // A portal at x 30 moved by 3 would land on 33. It is only marked here, as erasing it now
    // would shift the indices still waiting in moving.
    if (InGrid(x, y)) {
      p.cellX = static_cast<uint8_t>(x);
      p.cellY = static_cast<uint8_t>(y);
    } else {
      p.cellX = 255;  // off the grid: removed below
    }
  }
  // Marked records must go before KeepPortalsWithTheirCells runs, because that looks up the tile
  // under each portal and 255 is no cell of the map.
  for (int i = static_cast<int>(next.portals.size()) - 1; i >= 0; --i)
    if (next.portals[static_cast<size_t>(i)].cellX == 255) RemovePortal(next, i);
  // A portal left under the moved tiles (outside the rectangle) is covered.
  KeepPortalsWithTheirCells(next);
  // Counts the area of the clipped rectangle, not the cells that changed as PaintCells does.
  const std::string name = "Move " + Plural(r.width() * r.height(), "cell", "cells");
  return doc.Apply(name, [&](LevelData& level) { level = std::move(next); }, mergeKey);
}

bool ClearTiles(Document& doc, CellRect rect, const std::string& verb) {
  // Going through PaintCells drops or keeps portals by the same rules and counts real changes:
  // clearing 12 cells of which 4 were already empty reads "Delete 8 cells". Merge key 0 keeps it a
  // step of its own.
  return PaintCells(doc, RectCells(rect, true), 0, 0, verb);
}

bool PasteTiles(Document& doc, const TileClip& clip, int x, int y) {
  LevelData next = doc.level();
  PasteClip(next.map, clip, x, y);
  // A clip is copied from the map alone and brings no portal records, so a pasted portal tile on a
  // cell without one gets a fresh record from NewPortal.
  KeepPortalsWithTheirCells(next);
  const std::string name = "Paste " + Plural(clip.width * clip.height, "cell", "cells");
  return doc.Apply(name, [&](LevelData& level) { level = std::move(next); });
}

bool TransformTiles(Document& doc, CellRect rect, TileClip (*transform)(const TileClip&), const std::string& name) {
  const CellRect r = rect.ClippedToGrid();
  if (r.empty()) return false;
  LevelData next = doc.level();
  const TileClip clip = transform(CopyClip(next.map, r));
  // The result may have another shape, so the old tiles are emptied first. A 4 by 2 rectangle
  // turned to 2 by 4 leaves its right half empty and reaches two rows below the rectangle.
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x) next.SetTile(x, y, kTileEmpty);
  PasteClip(next.map, clip, r.x0, r.y0);
  KeepPortalsWithTheirCells(next);
  return doc.Apply(name, [&](LevelData& level) { level = std::move(next); });
}

// ---- Objects -------------------------------------------------------------------

bool PlaceEntity(Document& doc, int kind, int x, int y, ObjectRef* placed, std::string* error) {
  // The message spells the limit out, so it has to change together with kMaxEntityCount.
  if (doc.level().entities.size() >= static_cast<size_t>(kMaxEntityCount)) {
    if (error) *error = "A level holds at most 32 entities.";
    return false;
  }
  // An unknown kind becomes kind 0 instead of failing, which also keeps the table lookups below in
  // range.
  if (kind < 0 || kind >= kEntityKindCount) kind = 0;
  EntityRecord e{};
  // The grid is 32 cells of 64 units, so 2047 is the last coordinate inside it.
  e.x = Clamp(x, 0, 2047);
  e.y = Clamp(y, 0, 2047);
  e.texture = kEntityKinds[kind].texture;
  e.behaviour = kEntityKinds[kind].behaviour;
  // The record is appended, so the size before Apply is its index; read afterwards it would be one
  // too high.
  const int index = static_cast<int>(doc.level().entities.size());
  doc.Apply(std::string("Place ") + kEntityKinds[kind].name, [&](LevelData& level) { level.entities.push_back(e); });
  if (placed) *placed = {ObjectKind::kEntity, index};
  return true;
}

bool PlaceLight(Document& doc, uint32_t type, int x, int y, ObjectRef* placed, std::string* error) {
  if (doc.level().lights.size() >= static_cast<size_t>(kMaxLightCount)) {
    if (error) *error = "A level holds at most 13 lights.";
    return false;
  }
  LightRecord l{};
  // Clamped while still signed: a negative coordinate cast first would turn into a huge unsigned
  // one and end at the far edge.
  l.x = static_cast<uint32_t>(Clamp(x, 0, 2047));
  l.y = static_cast<uint32_t>(Clamp(y, 0, 2047));
  l.radius = 320;
  l.baseIntensity = l.currentIntensity = 200;
  // Any type other than steady or pulse is stored as static.
  l.type = type == kLightSteady || type == kLightPulse ? type : kLightStatic;
  l.flags = kLightActive;
  l.colour = 0xFFD8A0;
  const int index = static_cast<int>(doc.level().lights.size());
  doc.Apply(std::string("Place ") + LightTypeName(l.type) + " light", [&](LevelData& level) { level.lights.push_back(l); });
  if (placed) *placed = {ObjectKind::kLight, index};
  return true;
}

bool PlacePortal(Document& doc, int cx, int cy, ObjectRef* placed, std::string* error) {
  if (!InGrid(cx, cy)) return false;
  const int existing = PortalAt(doc.level(), cx, cy);
  // A cell that already has a portal counts as success: the caller gets that portal and no step is
  // made. This comes before the limit check, so it works on a full level too.
  if (existing >= 0) {
    if (placed) *placed = {ObjectKind::kPortal, existing};
    return true;
  }
  if (doc.level().portals.size() >= static_cast<size_t>(kMaxPortalCount)) {
    if (error) *error = "A level holds at most 16 portals.";
    return false;
  }
  const int index = static_cast<int>(doc.level().portals.size());
  // Tile and record change in one step, so undoing it cannot leave one without the other.
  doc.Apply("Place portal", [&](LevelData& level) {
    level.SetTile(cx, cy, kTilePortal);
    level.portals.push_back(NewPortal(cx, cy));
  });
  if (placed) *placed = {ObjectKind::kPortal, index};
  return true;
}

// Takes cells, not world units. The tile under the start is not examined.
bool SetStart(Document& doc, int cx, int cy, int angle, int mergeKey) {
  if (!InGrid(cx, cy)) return false;
  return doc.Apply("Set start", [&](LevelData& level) {
    level.startX = static_cast<uint32_t>(cx);
    level.startY = static_cast<uint32_t>(cy);
    level.startAngle = static_cast<uint32_t>(ReduceAngle(angle));
  }, mergeKey);
}

// The level with the objects moved by (dx, dy) from where they stand in base;
// moved counts the objects that exist.
static LevelData MovedObjects(const LevelData& base, const std::vector<ObjectRef>& refs, int dx, int dy, int* moved) {
  LevelData next = base;
  // Portals first leave their cells, so that two can swap places in one move.
  std::vector<std::pair<int, Cell>> portalTargets;
  for (ObjectRef ref : refs) {
    // References to objects that are gone are skipped and not counted, so the callers can tell
    // that nothing moved.
    if (!ObjectExists(base, ref)) continue;
    const WorldPoint p = ObjectPosition(base, ref);
    // Each object is clamped by itself, so a group pushed against an edge closes up: entities at x
    // 2000 and 2040 moved by 30 end at 2030 and 2047.
    const int x = Clamp(p.x + dx, 0, 2047), y = Clamp(p.y + dy, 0, 2047);
    const size_t i = static_cast<size_t>(ref.index);
    ++*moved;
    switch (ref.kind) {
      case ObjectKind::kStart:
        // The start is kept in cells, so the division drops what is left over. From the centre of
        // cell 2, at 160, a move of 31 gives 191 and stays in cell 2, while 40 gives 200 and
        // reaches cell 3.
        next.startX = static_cast<uint32_t>(x / 64);
        next.startY = static_cast<uint32_t>(y / 64);
        break;
      case ObjectKind::kEntity:
        next.entities[i].x = x;
        next.entities[i].y = y;
        break;
      case ObjectKind::kLight:
        next.lights[i].x = static_cast<uint32_t>(x);
        next.lights[i].y = static_cast<uint32_t>(y);
        break;
      case ObjectKind::kPortal: {
        PortalRecord& r = next.portals[i];
        // Only a portal tile is emptied; a portal standing on some other tile leaves that tile
        // alone.
        if (next.Tile(r.cellX, r.cellY) == kTilePortal) next.SetTile(r.cellX, r.cellY, kTileEmpty);
        portalTargets.push_back({ref.index, Cell{x / 64, y / 64}});
        r.cellX = r.cellY = 255;
        break;
      }
    }
  }
  // Landing waits until all moving portals are off the grid. With portals at x 3 and 4 both going
  // one cell right, the first can enter 4 because the second has already left it.
  for (auto& [index, cell] : portalTargets) {
    PortalRecord& r = next.portals[static_cast<size_t>(index)];
    const PortalRecord& old = base.portals[static_cast<size_t>(index)];
    // A cell another portal keeps is not taken: this one stays where it was.
    const bool taken = PortalAt(next, cell.x, cell.y) >= 0;
    const Cell to = taken ? Cell{old.cellX, old.cellY} : cell;
    r.cellX = static_cast<uint8_t>(to.x);
    r.cellY = static_cast<uint8_t>(to.y);
    // Needed for a portal sent back as well, since the first pass may have emptied its old cell.
    next.SetTile(to.x, to.y, kTilePortal);
  }
  return next;
}

static std::string MoveName(const char* verb, const LevelData& level, const std::vector<ObjectRef>& refs, int moved) {
  // The label is used only when a single object was asked for; with more references the first
  // might be one that was skipped.
  if (moved == 1 && refs.size() == 1) return std::string(verb) + " " + ObjectLabel(level, refs.front());
  return std::string(verb) + " " + Plural(moved, "object", "objects");
}

bool MoveObjects(Document& doc, const std::vector<ObjectRef>& refs, int dx, int dy, int mergeKey) {
  const LevelData& base = doc.MergeBase(mergeKey);
  int moved = 0;
  LevelData next = MovedObjects(base, refs, dx, dy, &moved);
  if (!moved) return false;
  const std::string name = MoveName("Move", base, refs, moved);
  return doc.Apply(name, [&](LevelData& level) { level = std::move(next); }, mergeKey);
}

bool NudgeObjects(Document& doc, const std::vector<ObjectRef>& refs, int dirX, int dirY, int step) {
  // Each kind moves by its own unit: the start and portals by a cell.
  LevelData next = doc.level();
  int moved = 0;
  for (ObjectRef ref : refs) {
    const int unit = ref.kind == ObjectKind::kStart || ref.kind == ObjectKind::kPortal ? 64 : step;
    // One object per call, because the unit depends on its kind. Each result is the base of the
    // next call, and moved keeps adding up because MovedObjects never resets it.
    next = MovedObjects(next, {ref}, dirX * unit, dirY * unit, &moved);
  }
  if (!moved) return false;
  const std::string name = MoveName("Nudge", doc.level(), refs, moved);
  return doc.Apply(name, [&](LevelData& level) { level = std::move(next); });
}

int DeleteObjects(Document& doc, const std::vector<ObjectRef>& refs) {
  std::vector<ObjectRef> sorted;
  for (ObjectRef ref : refs)
    if (ref.kind != ObjectKind::kStart && ObjectExists(doc.level(), ref)) sorted.push_back(ref);
  // Repeats must go, or the second erase would hit whatever slid into that index. Deleting from
  // the back also relies on the sort putting references of one kind in index order.
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (sorted.empty()) return 0;
  const std::string name = sorted.size() == 1 ? "Delete " + ObjectLabel(doc.level(), sorted.front())
                                              : "Delete " + Plural(static_cast<int>(sorted.size()), "object", "objects");
  doc.Apply(name, [&](LevelData& level) {
    // From the back, so the indices still to come stay valid.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
      const size_t i = static_cast<size_t>(it->index);
      if (it->kind == ObjectKind::kEntity) level.entities.erase(level.entities.begin() + it->index);
      if (it->kind == ObjectKind::kLight) level.lights.erase(level.lights.begin() + it->index);
      if (it->kind == ObjectKind::kPortal) {
        const PortalRecord p = level.portals[i];
        // The tile has to go with the record; a portal tile left behind would be given a new
        // portal by the next tile edit.
        if (level.Tile(p.cellX, p.cellY) == kTilePortal) level.SetTile(p.cellX, p.cellY, kTileEmpty);
        RemovePortal(level, it->index);
      }
    }
  });
  return static_cast<int>(sorted.size());
}

bool DuplicateObjects(Document& doc, const std::vector<ObjectRef>& refs, std::vector<ObjectRef>* copies,
                      std::string* error) {
  const LevelData& level = doc.level();
  std::vector<EntityRecord> entities;
  std::vector<LightRecord> lights;
  for (ObjectRef ref : refs) {
    if (!ObjectExists(level, ref)) continue;
    if (ref.kind == ObjectKind::kEntity) entities.push_back(level.entities[static_cast<size_t>(ref.index)]);
    if (ref.kind == ObjectKind::kLight) lights.push_back(level.lights[static_cast<size_t>(ref.index)]);
  }
  if (entities.empty() && lights.empty()) {
    if (error) *error = "Only entities and lights can be duplicated.";
    return false;
  }
  // All or nothing: 30 entities plus 3 copies exceed 32, so lights that would still fit are not
  // copied either.
  if (level.entities.size() + entities.size() > static_cast<size_t>(kMaxEntityCount) ||
      level.lights.size() + lights.size() > static_cast<size_t>(kMaxLightCount)) {
    if (error) *error = "No room: a level holds at most 32 entities and 13 lights.";
    return false;
  }
  for (EntityRecord& e : entities) {
    e.x = Clamp(e.x + 16, 0, 2047);
    e.y = Clamp(e.y + 16, 0, 2047);
  }
  for (LightRecord& l : lights) {
    l.x = static_cast<uint32_t>(Clamp(static_cast<int>(l.x) + 16, 0, 2047));
    l.y = static_cast<uint32_t>(Clamp(static_cast<int>(l.y) + 16, 0, 2047));
  }
  // The references are computed from the sizes before Apply, in the order the records are
  // appended: with 5 entities, two copies become 5 and 6.
  std::vector<ObjectRef> made;
  for (size_t i = 0; i < entities.size(); ++i) made.push_back({ObjectKind::kEntity, static_cast<int>(level.entities.size() + i)});
  for (size_t i = 0; i < lights.size(); ++i) made.push_back({ObjectKind::kLight, static_cast<int>(level.lights.size() + i)});
  const int n = static_cast<int>(made.size());
  doc.Apply("Duplicate " + Plural(n, "object", "objects"), [&](LevelData& l) {
    l.entities.insert(l.entities.end(), entities.begin(), entities.end());
    l.lights.insert(l.lights.end(), lights.begin(), lights.end());
  });
  if (copies) *copies = std::move(made);
  return true;
}

// ---- Fields --------------------------------------------------------------------

bool SetEntity(Document& doc, int index, const EntityRecord& entity) {
  // The callback indexes the list without a check of its own, so a stale index has to be turned
  // away here.
  if (!ObjectExists(doc.level(), {ObjectKind::kEntity, index})) return false;
  return doc.Apply("Change entity " + std::to_string(index),
                   [&](LevelData& level) { level.entities[static_cast<size_t>(index)] = entity; });
}

bool SetLight(Document& doc, int index, const LightRecord& light) {
  if (!ObjectExists(doc.level(), {ObjectKind::kLight, index})) return false;
  return doc.Apply("Change light " + std::to_string(index),
                   [&](LevelData& level) { level.lights[static_cast<size_t>(index)] = light; });
}

bool SetPortal(Document& doc, int index, const PortalRecord& portal) {
  if (!ObjectExists(doc.level(), {ObjectKind::kPortal, index})) return false;
  if (portal.cellX >= 32 || portal.cellY >= 32) return false;
  const int other = PortalAt(doc.level(), portal.cellX, portal.cellY);
  // The portal's own cell is allowed, so a change of target alone passes; a cell held by another
  // portal is refused.
  if (other >= 0 && other != index) return false;
  PortalRecord r = portal;
  r.targetName[sizeof r.targetName - 1] = 0;
  return doc.Apply("Change portal " + std::to_string(index), [&](LevelData& level) {
    PortalRecord& old = level.portals[static_cast<size_t>(index)];
    // Compares with the record still in the level, so it must run before old is overwritten below.
    if ((old.cellX != r.cellX || old.cellY != r.cellY) && level.Tile(old.cellX, old.cellY) == kTilePortal)
      level.SetTile(old.cellX, old.cellY, kTileEmpty);
    level.SetTile(r.cellX, r.cellY, kTilePortal);
    old = r;
  });
}

bool SetColours(Document& doc, uint32_t ceiling, uint32_t floor) {
  return doc.Apply("Change colours", [&](LevelData& level) {
    level.ceilingColour = ceiling;
    level.floorColour = floor;
  });
}

bool SetLightingHeader(Document& doc, const LightingHeader& header) {
  return doc.Apply("Change lighting", [&](LevelData& level) { level.lighting = header; });
}

bool SetSceneFlags(Document& doc, uint32_t flags) {
  return doc.Apply("Change scene start", [&](LevelData& level) { level.sceneFlags = flags; });
}

}  // namespace editor
