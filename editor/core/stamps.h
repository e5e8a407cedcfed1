// Stamps: a piece of a level (a rectangle of cells with the entities, lights
// and portals on it) kept under a name and placed again, turned or mirrored,
// in any level. A stamp is stored as a small text in the level source's own
// syntax: a "stamp WIDTH HEIGHT" line, the map rows of the piece, and the
// entity, portal and light statements, positions counted from the piece's
// top left corner.
#pragma once
#include <string>
#include <vector>

#include "editor/core/document.h"
#include "editor/core/level_data.h"
#include "editor/core/tile_tools.h"

namespace editor {

struct Stamp {
  std::string name;
  TileClip tiles;
  std::vector<EntityRecord> entities;  // world units from the corner
  std::vector<LightRecord> lights;     // world units from the corner
  std::vector<PortalRecord> portals;   // cells from the corner
};

// The cells of rect (clipped to the grid) with what stands on them.
Stamp StampFromSelection(const LevelData& level, CellRect rect, const std::string& name);

// The stamp's text; ParseStamp reads it back. Errors name LINE:COLUMN of the text.
std::string StampText(const Stamp& stamp);
bool ParseStamp(const std::string& text, const std::string& name, Stamp& stamp, std::string& error);

// A quarter turn clockwise, and the mirror images left to right and top to bottom.
Stamp RotateStampClockwise(const Stamp& stamp);
Stamp FlipStampHorizontally(const Stamp& stamp);
Stamp FlipStampVertically(const Stamp& stamp);

// Why the stamp cannot go with its top left corner on cell (x, y) ("" when it fits):
// it must lie inside the grid, and the level must have room for its objects.
std::string StampMisfit(const LevelData& level, const Stamp& stamp, int x, int y);
// Writes the stamp into the level with its top left corner on cell (x, y):
// its tiles, objects and portals (portal records under it go). No checks.
void PasteStamp(LevelData& level, const Stamp& stamp, int x, int y);
// Places it as one step "Place stamp NAME"; false with the reason when it does not fit.
bool PlaceStamp(Document& doc, const Stamp& stamp, int x, int y, std::string* error);

// The per-user folder of stamps ($XDG_DATA_HOME/murok-edit/stamps, else
// ~/.local/share/murok-edit/stamps) and the stamps that ship with the editor.
std::string UserStampFolder();
// Every *.stamp file of the folders, by name; a file that does not parse is
// left out and its error added to errors as "FILE:LINE:COLUMN: message".
std::vector<Stamp> LoadStampFolder(const std::string& folder, std::vector<std::string>* errors);
// Writes NAME.stamp into the folder (made when missing), new and renamed into place.
bool SaveStamp(const std::string& folder, const Stamp& stamp, std::string& error);

}  // namespace editor
