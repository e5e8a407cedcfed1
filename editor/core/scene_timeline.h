// What the game shows at a tick of a level's scene: the engine's own scene
// player run from the level's start up to that tick, for the timeline.
#pragma once
#include <cstdint>
#include <string>

#include "editor/core/level_data.h"

namespace editor {

struct SceneFrame {
  bool playing = false;        // false once the scene has ended (or there is none)
  uint32_t cameraX = 0, cameraY = 0, cameraAngle = 0;
  int32_t subtitleIndex = -1;  // the text shown, -1 for none
  std::string subtitle;        // its Windows-1251 bytes
  uint32_t fadeLevel = 0;      // 0 to 16
  int32_t portal = -1;         // the portal record the scene ended through, -1 for none
};

// The frame of scene tick `tick` when the scene starts with the player at
// the level's start (the tick the game shows in the frame after its
// (tick + 1)-th scene update). After the end the camera stays where the scene
// left it. Sounds are not played. Uses the engine's scene state.
SceneFrame SceneFrameAt(const LevelData& level, uint32_t tick);

// The tick at which the scene ends (waits included), for the length of the
// timeline; 0 for a level without events.
uint32_t SceneEndTick(const LevelData& level);

}  // namespace editor
