// How bright and how coloured a surface looks: lightmap, point lights,
// flashlight and fog into one tint per surface.
#pragma once
#include <cstdint>

void ShadeSample(int32_t x, int32_t y, int32_t depth, int32_t face);
void ShadeWallSample(int32_t cx, int32_t cy, int32_t face, int32_t stepX, int32_t stepY,
                     int32_t dist, int32_t depth, int32_t dx, int32_t dy);
uint32_t ApplyTint(uint32_t colour);
uint32_t ApproxDistance(int32_t dx, int32_t dy);
void SetMuzzleFlashLight(int32_t x, int32_t y);
void SetExplosionLight(int32_t x, int32_t y);
