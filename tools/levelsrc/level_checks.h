// Checks of a built level, as used by murok-level build and the level
// editor's map analysis: every rejection of the game's own loader, and
// warnings about what the loader lets through but an author would not mean
// (an entity inside a wall, a portal to a missing file, parts of the map the
// start cannot reach, a subtitle the game cuts, a level too dark to see).
//
// The checks run the engine itself (its loader, and its renderer for the
// darkness warning), so they use and overwrite the engine's one state
// record: call them from one thread, not while the engine runs a game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelsrc/level_source.h"

enum class FindingSeverity { kError, kWarning };

// What a finding is about; index says which one.
enum class FindingSubject {
  kLevel,         // the level as a whole
  kStart,         // the start cell and angle
  kCell,          // a map cell (index = CellIndex(cx, cy))
  kEntity,        // index = entity number
  kPortal,        // index = portal number
  kSceneEvent,    // index = scene event number
  kSceneText,     // index = scene text number
  kLight,         // index = light number
  kLighting,      // the lighting header
  kLightmapCell,  // index = CellIndex(cx, cy)
};

struct LevelFinding {
  FindingSeverity severity = FindingSeverity::kError;
  std::string message;  // "portal 2: destination cell outside the grid: (2, 36)"
  SourcePlace place;    // in the source; 0 when no places were given
  FindingSubject subject = FindingSubject::kLevel;
  int index = -1;
  int cellX = -1, cellY = -1;  // the cell concerned, when there is one
};

struct LevelCheckOptions {
  // Where the parts of the level were written (from ParseLevelSource), or
  // null: the findings then carry no line and column.
  const LevelSourcePlaces* places = nullptr;
  // The folder the level is played from: portal targets are looked up there,
  // and the levels in it whose portals lead to fileName count as ways in.
  // Empty: no portal target is looked up.
  std::string outputFolder;
  std::string fileName;  // the level's own file name in outputFolder ("crypt.dat")
  // Texture pack for the darkness measure; empty: outputFolder's
  // textures/texturepack.bin when there is one, else the generated textures.
  std::string texturePack;
  bool measureDarkness = true;
};

// The loader's verdict first (at most one error: the loader stops at the
// first rule a file breaks), then, for a level it accepts, the warnings.
std::vector<LevelFinding> CheckLevel(const std::vector<uint8_t>& bytes, const LevelCheckOptions& options = {});

bool HasErrors(const std::vector<LevelFinding>& findings);

// "FILE:LINE:COLUMN: message", with "warning: " before a warning's message
// and without the line and column when the place is unknown.
std::string FormatFinding(const std::string& file, const LevelFinding& finding);
