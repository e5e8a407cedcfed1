// The map analysis dock's findings: the checks `murok-level build` runs on a
// level (tools/levelsrc/level_checks.h: the game's own loader with the
// reasons `murok-level check` gives, then the design warnings), run on the
// level as it is in the editor.
#pragma once
#include <string>
#include <vector>

#include "editor/core/level_data.h"
#include "tools/levelsrc/level_checks.h"

namespace editor {

struct AnalysisOptions {
  // The document's file: portal targets are looked up in its folder, and the
  // folder's texture pack draws the view for the darkness warning. Empty for
  // a level not saved yet (no portal target is looked up then).
  std::string levelPath;
  bool measureDarkness = true;
};

std::vector<LevelFinding> AnalyseLevel(const LevelData& level, const AnalysisOptions& options);

// The cell a finding is about, for selecting it and turning the camera to
// it: its own cell, else the cell of the object it names; false for none.
bool FindingCell(const LevelFinding& finding, const LevelData& level, int& cx, int& cy);

}  // namespace editor
