// What the live view asks the engine to draw: the camera and lighting it
// looks with, and the preview request made of them and the level. Apart
// from the session so that a page can serve it in its own memory.
#pragma once
#include <cstdint>
#include <string>

#include "editor/core/level_data.h"
#include "tools/preview/preview_client.h"

namespace editor {

// How the live view looks at the level.
struct ViewSettings {
  int cameraX = 96, cameraY = 96;  // world units
  int cameraAngle = 0;             // 0..511, 0 looks east
  int lightingMode = -1;           // 0 off, 1 baked, 2 dynamic; -1 the level's own
  int flashlight = -1;             // 0 off, 1 on; -1 the level's own
  uint32_t lightTick = 1;          // the light animation's tick (1: as the game's first frame)
  // A frame of the level's scene: the letterbox with this subtitle
  // (Windows-1251 bytes, "" for none) and fade level 0..16.
  bool sceneOverlay = false;
  uint32_t sceneFade = 0;
  std::string sceneSubtitle;
};

// The view of the level from the start, looking the start's way.
ViewSettings ViewFromStart(const LevelData& level);

// The request the engine is sent: colours as the game loads them (without
// their top byte), the camera kept on the grid.
murok_preview::Request BuildPreviewRequest(const LevelData& level, const ViewSettings& view);

}  // namespace editor
