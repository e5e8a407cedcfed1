// Level files (magic "MRLV", versions 1 to 5): path rules, and the reading
// and validation into the staging buffers. The commit of an accepted file
// into the live state is app/level_start.h (LoadLevel, StartLevel).
#pragma once
#include <cstdint>
#include "world/level_loader_state.h"
#include "world/level_records.h"
#include "world/level_rules.h"

extern const char kDefaultLevelPath[];  // "assets\map.dat"

// Reads and validates a level file into gEngine.staging, with the start
// (the header's when startCx is -1, else the caller's) and the resolved path.
// Returns 1 when every rule holds; else 0, with the first broken rule in
// report (may be null). Changes no live state either way.
int ReadLevel(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle, LevelLoadReport* report);
// Writes the resolved path into out (260 bytes); returns 0 when it is too long.
int ResolveLevelPath(const char* name, char* out);
int ValidatePortalName(const char* name);
int ValidateSoundName(const char* text);
int ValidateSceneData(uint32_t S, uint32_t T, uint32_t flags, const uint8_t* map, uint32_t P);
int ValidateLighting(const LightingHeader* header, const LightRecord* lights, uint32_t L);
