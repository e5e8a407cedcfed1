#include "editor/core/stamp_picture.h"

#include <algorithm>

#include "app/engine_state.h"
#include "editor/core/preview_session.h"
#include "world/grid_units.h"
#include "world/tile_codes.h"

namespace editor {

std::vector<uint32_t> StampPicture(const Stamp& stamp) {
  const int w = stamp.tiles.width, h = stamp.tiles.height;
  // The piece in the north half of an empty grid, the camera south of it
  // far enough back to take in its width.
  LevelData level = NewLevelData();
  level.map.fill(0);
  const int x0 = std::max(0, 16 - w / 2), y0 = std::max(0, std::min(4, 31 - h));
  PasteStamp(level, stamp, x0, y0);
  level.lighting.mode = stamp.lights.empty() ? 0 : 2;
  level.lighting.flashlightOn = 0;
  level.lighting.ambient = 160;
  level.lightmap.fill(0x909090);
  ViewSettings view;
  view.cameraAngle = 384;  // looking north
  view.cameraX = x0 * 64 + w * 32;
  view.cameraY = std::min(2047, (y0 + h) * 64 + std::max(w, h) * 56 + 48);
  // A room is seen from inside: the lowest open cell of its middle column.
  const int middle = w / 2;
  for (int y = h - 1; y >= 1; --y) {
    if (stamp.tiles.At(middle, y) != kTileEmpty) continue;
    view.cameraX = CellCentre(x0 + middle);
    view.cameraY = (y0 + y) * 64 + 60;
    break;
  }
  std::string problem;
  if (!CheckPreviewRequest(BuildPreviewRequest(level, view), problem)) return {};
  return std::vector<uint32_t>(gEngine.frame.pixels, gEngine.frame.pixels + 320 * 240);
}

}  // namespace editor
