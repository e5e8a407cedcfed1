// Placeholder: filled in as this part is built.
#include "app/engine_state.h"

const LightingHeader BuiltInLightingHeader = {0, 40, 1, 384, 240, 45, 1, 0};
void ResetLighting() {}
void ApplyLevelLighting(const LightingHeader*, const LightRecord*, uint32_t, const uint32_t*) {}
void AnimateLights() {}
