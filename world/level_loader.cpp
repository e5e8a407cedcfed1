// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

const char kDefaultLevelPath[] = "assets\\map.dat";
int LoadLevel(const char*, int32_t, int32_t, uint32_t) { return 0; }
int LoadLevelReported(const char*, int32_t, int32_t, uint32_t, LevelLoadReport*, int) { return 0; }
int LoadStartLevel() { BuildDefaultLevel(); ResetEntityState(); return 0; }
int ResolveLevelPath(const char*, char*) { return 0; }
int ValidatePortalName(const char*) { return 0; }
int ValidateSoundName(const char*) { return 0; }
int ValidateSceneData(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t) { return 0; }
int ValidateLighting(const LightingHeader*, const LightRecord*, uint32_t) { return 0; }
