/*
 * Has the preview check run the view, then follows one column's ray to the depth left in gEngine;
 * a refused request gives (-1, -1).
 */
#include "recorded_wall_cell.h"

#include <cmath>
#include <string>

#include "app/angle_tables.h"
#include "app/engine_state.h"

RecordedWallCell CellAtRecordedDepth(const editor::LevelData& level, const editor::ViewSettings& view, int column) {
  std::string problem;
  if (!editor::CheckPreviewRequest(editor::BuildPreviewRequest(level, view), problem)) return {-1, -1};
  const AngleTables& t = gEngine.tables;
  const int a = (t.ColumnAngleTable[column] + view.cameraAngle) & 511;
  // The extra 1.5 carries the point beyond the wall's face, into its cell.
  const double along = (gEngine.WallDepth[column] + 1.5) * 65536.0 / t.ColumnCosTable[column];
  const double x = view.cameraX + along * t.CosTable[a] / 65536.0;
  const double y = view.cameraY + along * t.SinTable[a] / 65536.0;
  return {static_cast<int>(std::floor(x / 64)), static_cast<int>(std::floor(y / 64))};
}
