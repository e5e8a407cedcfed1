// Placeholder: filled in as this part is built.
#include "app/engine_state.h"
#include "lighting/light_model.h"

void ShadeSample(int32_t, int32_t, int32_t, int32_t) {}
void ShadeWallSample(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
uint32_t ApplyTint(uint32_t colour) { return colour & 0xFFFFFF; }
uint32_t ApproxDistance(int32_t, int32_t) { return 0; }
void SetMuzzleFlashLight(int32_t, int32_t) {}
void SetExplosionLight(int32_t, int32_t) {}
