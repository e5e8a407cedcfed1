// The opcodes of a level's scene events (the level file's scene section).
#pragma once
#include <cstdint>

enum SceneOpcode : uint8_t {
  kSceneEnd = 0, kSceneWait = 1, kSceneMoveCamera = 2, kSceneTurnCamera = 3,
  kSceneShowText = 4, kSceneHideText = 5, kScenePlaySound = 6, kSceneFade = 7,
  kSceneUsePortal = 8,
  kSceneLastOpcode = kSceneUsePortal,
};
// The sound event's text index that stops the sound instead of playing one.
constexpr uint32_t kSceneStopSound = 0xFFFFFFFF;
