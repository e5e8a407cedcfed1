// The level's scene events and texts and the scene player's state.
// Records only: the functions are in scene/scene_player.h.
#pragma once
#include <cstdint>
#include "world/level_records.h"

struct SceneTables {
  SceneEvent events[kMaxSceneEvents] = {};
  SceneText texts[kMaxSceneTexts] = {};
};

struct SceneState {
  int32_t eventCount = 0;
  int32_t textCount = 0;
  int32_t sceneFlags = 0;
  int32_t playing = 0;
  int32_t autostart = 0;
  int32_t tick = 0;
  int32_t nextEvent = 0;
  int32_t waitFrames = 0;
  int32_t subtitle = -1;
  int32_t subtitleEnd = 0;
  int32_t fadeLevel = 0;
  int32_t moveFromX = 0, moveFromY = 0;
  int32_t moveToX = 0, moveToY = 0;
  int32_t moveFrames = 0;
  int32_t moveElapsed = 0;
  int32_t turnFrom = 0;
  int32_t turnDelta = 0;
  int32_t turnFrames = 0;
  int32_t turnElapsed = 0;
  int32_t fadeFrom = 0;
  int32_t fadeTo = 0;
  int32_t fadeFrames = 0;
  int32_t fadeElapsed = 0;
  // The player's pose when the scene began: modern rules put the player back
  // there when it ends or is skipped, instead of where its camera was.
  int32_t returnX = 0, returnY = 0, returnAngle = 0;
  char soundPrefix[15] = "assets\\sounds\\";
  char soundPath[128] = {};
};
