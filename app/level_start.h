// Starting a level: world/ reads and validates a level file into the staging
// buffers (ReadLevel); StartLevel then hands each module its part of it, in
// one fixed order. The built-in level starts the same way, without a file.
#pragma once
#include <cstdint>
#include "world/level_rules.h"

// Commits the level ReadLevel accepted last: the scene (stopping the one
// playing), the grid and its colours, the entities, the portals, the
// player at the start, the lighting.
void StartLevel();
// The built-in level: its grid, the player at (160, 160) looking east, no
// scene, entities or portals, the default lighting.
void BuildDefaultLevel();

// ReadLevel, then StartLevel when the file was accepted: 1 when it was; 0
// leaves the live state as it was.
int LoadLevel(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle);
// LoadLevel with the reason of a rejection written to report (may be null).
// commit = 0 validates only and changes no live state.
int LoadLevelReported(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle,
                      LevelLoadReport* report, int commit);
// The launch level (or the default level path); the built-in level when it does not load.
int LoadStartLevel();
