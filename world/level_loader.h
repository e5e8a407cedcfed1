// Level files (magic "MRLV", versions 1 to 5): path rules, validation into
// staging buffers, and the all-or-nothing commit.
#pragma once
#include <cstdint>
#include "world/level_loader_state.h"
#include "world/level_records.h"
#include "world/level_rules.h"

extern const char kDefaultLevelPath[];  // "assets\map.dat"

int LoadLevel(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle);
// LoadLevel with the reason of a rejection written to report (may be null).
// commit = 0 validates only and changes no live state.
int LoadLevelReported(const char* name, int32_t startCx, int32_t startCy, uint32_t startAngle,
                      LevelLoadReport* report, int commit);
int LoadStartLevel();
// Writes the resolved path into out (260 bytes); returns 0 when it is too long.
int ResolveLevelPath(const char* name, char* out);
int ValidatePortalName(const char* name);
int ValidateSoundName(const char* text);
int ValidateSceneData(uint32_t S, uint32_t T, uint32_t flags, const uint8_t* map, uint32_t P);
int ValidateLighting(const LightingHeader* header, const LightRecord* lights, uint32_t L);
