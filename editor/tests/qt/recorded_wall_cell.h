// For the live view tests: the wall cell a column shows, from the depth the
// engine's wall pass recorded (kept apart from Qt: the engine's records have
// a field named like one of Qt's keywords).
#pragma once
#include "editor/core/level_data.h"
#include "editor/core/preview_session.h"

struct RecordedWallCell {
  int x, y;
};
// The cell just past the wall the column's ray meets: along the column's
// direction, the recorded depth over the cosine of the column's angle.
RecordedWallCell CellAtRecordedDepth(const editor::LevelData& level, const editor::ViewSettings& view, int column);
