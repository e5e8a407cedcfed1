// Lighting settings, the 16 light slots, the lightmap and the tint.
// Records only: the functions are in lighting/light_state.h.
#pragma once
#include <cstdint>
#include "world/level_records.h"

struct LightState {
  int32_t LightingMode = 0;
  int32_t ambientLevel = 40;
  int32_t flashlightOn = 1;
  int32_t flashlightRange = 384;
  int32_t flashlightIntensity = 240;
  int32_t flashlightCone = 45;
  uint32_t lightTick = 0;
  LightRecord lightSlots[kLightSlots] = {};
  uint32_t Lightmap[1024] = {};
  int32_t tint[3] = {256, 256, 256};
  int32_t accumulators[3] = {0, 0, 0};
};
