// Find and replace: every cell of a tile, every entity of a kind, every
// portal to a file; a tile replaced by another in a rectangle or the whole
// level as one step.
#pragma once
#include <string>
#include <vector>

#include "editor/core/document.h"
#include "editor/core/tile_tools.h"

namespace editor {

std::vector<Cell> FindTileCells(const LevelData& level, uint8_t code);
// Entities the game reads as kind (an index of kEntityKinds).
std::vector<int> FindEntitiesOfKind(const LevelData& level, int kind);
// Portals whose target names the file, ignoring ASCII letter case as the game's paths do.
std::vector<int> FindPortalsTo(const LevelData& level, const std::string& file);

// Paints to over every cell of from inside scope (the whole grid when scope
// is empty): "Replace 12 cells". False when no cell holds from.
bool ReplaceTile(Document& doc, uint8_t from, uint8_t to, CellRect scope = CellRect{});

}  // namespace editor
