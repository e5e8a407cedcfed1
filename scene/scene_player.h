// The timed event player of a level's scene.
#pragma once
#include <cstdint>
#include "scene/scene_player_state.h"
#include "world/level_records.h"

enum SceneOpcode : uint8_t {
  kSceneEnd = 0, kSceneWait = 1, kSceneMoveCamera = 2, kSceneTurnCamera = 3,
  kSceneShowText = 4, kSceneHideText = 5, kScenePlaySound = 6, kSceneFade = 7,
  kSceneUsePortal = 8,
  kSceneLastOpcode = kSceneUsePortal,
};
// The sound event's text index that stops the sound instead of playing one.
constexpr uint32_t kSceneStopSound = 0xFFFFFFFF;

// A newly loaded level's scene (validated): stops the one playing and takes the events and texts.
void CommitLevelScene(const SceneEvent* events, uint32_t eventCount, const SceneText* texts, uint32_t textCount,
                      uint32_t flags);
void StartScene();
// The level's scene does not start on its own this time (a reload of the level
// being edited, or a level restarted under modern rules).
void CancelSceneAutostart();
void StopScene();
void TickScene();
