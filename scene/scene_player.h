// The timed event player of a level's scene.
#pragma once
#include <cstdint>
#include "world/level_records.h"

enum SceneOpcode : uint8_t {
  kSceneEnd = 0, kSceneWait = 1, kSceneMoveCamera = 2, kSceneTurnCamera = 3,
  kSceneShowText = 4, kSceneHideText = 5, kScenePlaySound = 6, kSceneFade = 7,
  kSceneUsePortal = 8,
  kSceneLastOpcode = kSceneUsePortal,
};
// The sound event's text index that stops the sound instead of playing one.
constexpr uint32_t kSceneStopSound = 0xFFFFFFFF;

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
  char soundPrefix[15] = "assets\\sounds\\";
  char soundPath[128] = {};
};

void StartScene();
void StopScene();
void TickScene();
