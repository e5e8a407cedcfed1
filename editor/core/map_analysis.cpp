/*
 * Runs the level checks on the edited level by serializing it first, so they see the bytes of a
 * level file and not the editor's structures. FindingCell then leads from a finding back to a
 * place on the map, using the same level to look up the object the finding names.
 */
#include "editor/core/map_analysis.h"

#include <filesystem>

#include "scene/scene_player.h"
#include "world/grid_units.h"

namespace fs = std::filesystem;

namespace editor {

std::vector<LevelFinding> AnalyseLevel(const LevelData& level, const AnalysisOptions& options) {
  LevelCheckOptions check;
  if (!options.levelPath.empty()) {
    // For "maps/e1.lvl" the folder is "maps" and the name "e1.dat". With no path both options keep
    // their defaults.
    const fs::path path(options.levelPath);
    check.outputFolder = path.parent_path().string();
    // A .lvl source is played as the .dat of its name.
    check.fileName = path.stem().string() + ".dat";
  }
  check.measureDarkness = options.measureDarkness;
  return CheckLevel(SerializeLevel(level), check);
}

// A cell the finding carries itself wins over its subject. When the result is false, cx and cy are
// left as they were.
bool FindingCell(const LevelFinding& f, const LevelData& level, int& cx, int& cy) {
  if (f.cellX >= 0 && f.cellY >= 0 && f.cellX < 32 && f.cellY < 32) {
    cx = f.cellX;
    cy = f.cellY;
    return true;
  }
  // A negative index turns into a huge number here, which is why the cases test f.index before
  // they use i.
  const size_t i = static_cast<size_t>(f.index);
  // The 64-bit parameters keep large unsigned light coordinates from turning negative, and
  // anything off the 2048-unit grid yields no cell.
  auto cellOf = [&](int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x > 2047 || y > 2047) return false;
    cx = CellOf(static_cast<int32_t>(x));
    cy = CellOf(static_cast<int32_t>(y));
    return true;
  };
  switch (f.subject) {
    // Lighting settings belong to no place, so they lead to the start cell like findings about the
    // start.
    case FindingSubject::kStart:
    case FindingSubject::kLighting:
      return cellOf(level.startX * 64, level.startY * 64);
    case FindingSubject::kEntity:
      return f.index >= 0 && i < level.entities.size() && cellOf(level.entities[i].x, level.entities[i].y);
    case FindingSubject::kLight:
      return f.index >= 0 && i < level.lights.size() && cellOf(level.lights[i].x, level.lights[i].y);
    case FindingSubject::kPortal:
      return f.index >= 0 && i < level.portals.size() && cellOf(level.portals[i].cellX * 64, level.portals[i].cellY * 64);
    // The index counts row by row: 70 is column 6 of row 2, passed on as the point (384, 128).
    case FindingSubject::kCell:
    case FindingSubject::kLightmapCell:
      return f.index >= 0 && f.index < 1024 && cellOf((f.index % 32) * 64, (f.index / 32) * 64);
    case FindingSubject::kSceneEvent:
      // A camera move names the place it goes to.
      return f.index >= 0 && i < level.events.size() && level.events[i].opcode == kSceneMoveCamera &&
             cellOf(level.events[i].a1, level.events[i].a2);
    default:
      return false;
  }
}

}  // namespace editor
