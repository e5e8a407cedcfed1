/*
 * Searches scan the level in storage order and return cells or list indices without changing
 * anything. ReplaceTile feeds the cells found to PaintCells, which handles portals, naming and the
 * history step.
 */
#include "editor/core/find_replace.h"

#include <cctype>

#include "editor/core/edits.h"
#include "editor/core/vocabulary.h"

namespace editor {

std::vector<Cell> FindTileCells(const LevelData& level, uint8_t code) {
  std::vector<Cell> cells;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (level.Tile(x, y) == code) cells.push_back({x, y});
  return cells;
}

std::vector<int> FindEntitiesOfKind(const LevelData& level, int kind) {
  std::vector<int> found;
  // Records with texture 0 are passed over before their kind is looked at.
  for (size_t i = 0; i < level.entities.size(); ++i)
    if (level.entities[i].texture != 0 && EntityKindOf(level.entities[i]) == kind) found.push_back(static_cast<int>(i));
  return found;
}

std::vector<int> FindPortalsTo(const LevelData& level, const std::string& file) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Both sides are lowered, so "Next.DAT" finds "next.dat".
  const std::string wanted = lower(file);
  std::vector<int> found;
  for (size_t i = 0; i < level.portals.size(); ++i)
    if (lower(PortalTarget(level.portals[i])) == wanted) found.push_back(static_cast<int>(i));
  return found;
}

bool ReplaceTile(Document& doc, uint8_t from, uint8_t to, CellRect scope) {
  // Leaves early, as painting a tile over itself would change nothing.
  if (from == to) return false;
  std::vector<Cell> cells;
  for (const Cell& c : FindTileCells(doc.level(), from))
    if (scope.empty() || scope.Contains(c.x, c.y)) cells.push_back(c);
  if (cells.empty()) return false;
  return PaintCells(doc, cells, to, 0, "Replace");
}

}  // namespace editor
