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
// The lights as they are at this tick (the editor's preview): AnimateLights
// from the tick before, since it advances the tick first.
void AnimateLightsAt(uint32_t tick);
// The player's keys: the flashlight on or off, and the next of the three lighting modes.
void ToggleFlashlight();
void NextLightingMode();
