// The timed event player of a level's scene.
#pragma once
#include <cstdint>
#include "scene/scene_player_state.h"
#include "world/level_records.h"
#include "world/scene_opcodes.h"

// A newly loaded level's scene (validated): stops the one playing and takes the events and texts.
void CommitLevelScene(const SceneEvent* events, uint32_t eventCount, const SceneText* texts, uint32_t textCount,
                      uint32_t flags);
void StartScene();
// The level's scene does not start on its own this time (a reload of the level
// being edited, or a level restarted under modern rules).
void CancelSceneAutostart();
void StopScene();
void TickScene();
// After a saved game is loaded: silences what plays and starts the scene's
// looping sound again when the scene was playing one.
void ResumeSceneSound();
