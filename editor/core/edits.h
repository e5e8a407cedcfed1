// The edits an author makes, each one named step of the document's history.
// They keep the level whole: portal records follow their cells, counts stay
// within what a level holds, and positions stay on the grid.
#pragma once
#include <string>
#include <vector>

#include "editor/core/document.h"
#include "editor/core/objects.h"
#include "editor/core/tile_tools.h"

namespace editor {

// ---- Tiles. A non-zero mergeKey makes a drag one step (see Document::Apply).

// Paints code into the cells: "Paint 6 cells".
bool PaintCells(Document& doc, const std::vector<Cell>& cells, uint8_t code, int mergeKey = 0,
                const std::string& verb = "Paint");
// Moves the tiles of rect by (dx, dy) cells; the cells left behind become empty.
bool MoveTiles(Document& doc, CellRect rect, int dx, int dy, int mergeKey = 0);
// Empties the cells of rect ("Delete 12 cells", or "Cut 12 cells").
bool ClearTiles(Document& doc, CellRect rect, const std::string& verb = "Delete");
bool PasteTiles(Document& doc, const TileClip& clip, int x, int y);
// Replaces the tiles of rect by the clip made of them by transform (a flip
// or a rotation); the cells of rect the result does not cover become empty.
bool TransformTiles(Document& doc, CellRect rect, TileClip (*transform)(const TileClip&), const std::string& name);

// ---- Objects. Placing returns the new object, or fails with a reason.

bool PlaceEntity(Document& doc, int kind, int x, int y, ObjectRef* placed, std::string* error);
bool PlaceLight(Document& doc, uint32_t type, int x, int y, ObjectRef* placed, std::string* error);
// A portal on the cell (the cell becomes a portal tile).
bool PlacePortal(Document& doc, int cx, int cy, ObjectRef* placed, std::string* error);
bool SetStart(Document& doc, int cx, int cy, int angle, int mergeKey = 0);

// Moves the objects by (dx, dy) world units from where they stood before the
// open step (so a drag passes its whole offset each time). The start and
// portals go to the cell their centre lands in.
bool MoveObjects(Document& doc, const std::vector<ObjectRef>& refs, int dx, int dy, int mergeKey = 0);
// One arrow-key step: entities and lights by step units, the start and
// portals by a cell.
bool NudgeObjects(Document& doc, const std::vector<ObjectRef>& refs, int dirX, int dirY, int step);
// Deletes the objects (the start stays). Returns the number deleted.
int DeleteObjects(Document& doc, const std::vector<ObjectRef>& refs);
// Copies of the entities and lights, a quarter cell away; the copies are
// returned. Fails when the level has no room.
bool DuplicateObjects(Document& doc, const std::vector<ObjectRef>& refs, std::vector<ObjectRef>* copies,
                      std::string* error);

// ---- Fields (the inspector). The record replaces the object's own.
bool SetEntity(Document& doc, int index, const EntityRecord& entity);
bool SetLight(Document& doc, int index, const LightRecord& light);
// A portal moved to another cell takes its portal tile along; a target name
// is cut to fit its 32 bytes.
bool SetPortal(Document& doc, int index, const PortalRecord& portal);
bool SetColours(Document& doc, uint32_t ceiling, uint32_t floor);
bool SetLightingHeader(Document& doc, const LightingHeader& header);
bool SetSceneFlags(Document& doc, uint32_t flags);

// The index of the portal record on cell (cx, cy), or -1.
int PortalAt(const LevelData& level, int cx, int cy);

// Writes a portal's target name (cut to 31 bytes, zero-filled).
void SetPortalTarget(PortalRecord& portal, const std::string& name);
std::string PortalTarget(const PortalRecord& portal);

}  // namespace editor
