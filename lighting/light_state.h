// Lighting settings, the 16 light slots, the lightmap and their animation.
#pragma once
#include <cstdint>
#include "lighting/lighting_state.h"
#include "world/level_fields.h"
#include "world/level_records.h"

extern const LightingHeader BuiltInLightingHeader;

void ResetLighting();
void ApplyLevelLighting(const LightingHeader* header, const LightRecord* lights, uint32_t count,
                        const uint32_t* lightmap);
void AnimateLights();
