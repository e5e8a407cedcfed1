// Light state: start values, installing a level's lighting, and the
// per-frame animation of the light slots.
#include "lighting/light_state.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"

// The extern declaration in the header gives this const external linkage; without it the constant
// would be private to this file.
const LightingHeader BuiltInLightingHeader = kDefaultLightingHeader;

namespace {

void TakeSettings(const LightingHeader& header) {
  LightState& l = gEngine.light;
  l.LightingMode = static_cast<int32_t>(header.mode);
  l.ambientLevel = static_cast<int32_t>(header.ambient);
  l.flashlightOn = static_cast<int32_t>(header.flashlightOn);
  l.flashlightRange = static_cast<int32_t>(header.flashlightRange);
  l.flashlightIntensity = static_cast<int32_t>(header.flashlightIntensity);
  l.flashlightCone = static_cast<int32_t>(header.flashlightCone);
}

}  // namespace

void ResetLighting() {
  LightState& l = gEngine.light;
  TakeSettings(BuiltInLightingHeader);
  l.lightTick = 0;
  for (LightRecord& slot : l.lightSlots) slot = LightRecord{};
  for (uint32_t& c : l.Lightmap) c = kDefaultLightmapColour;
}

void ApplyLevelLighting(const LightingHeader* header, const LightRecord* lights, uint32_t count,
                        const uint32_t* lightmap) {
  // The reset empties the slots past count, so no light of the previous level stays on.
  ResetLighting();
  TakeSettings(*header);
  LightState& l = gEngine.light;
  // Callers validate the count; the bound only keeps slots 14 and 15 and the
  // lightmap out of reach of a bad one.
  if (count > static_cast<uint32_t>(kMaxLevelLights)) count = kMaxLevelLights;
  // lights[0] goes to slot 1; slot 0 stays empty, and AnimateLights starts at 1 as well.
  for (uint32_t i = 0; i < count; ++i) l.lightSlots[1 + i] = lights[i];
  for (int i = 0; i < kMapCells; ++i) l.Lightmap[i] = lightmap[i];
}

void AnimateLights() {
  LightState& l = gEngine.light;
  l.lightTick += 1;
  const uint32_t tick = l.lightTick;
  for (uint32_t s = 1; s < static_cast<uint32_t>(kLightSlots); ++s) {
    LightRecord& slot = l.lightSlots[s];
    if (!(slot.flags & kLightActive)) continue;
    if (slot.type == kLightFadeOut) {
      // Read as signed, an overshoot ends the light: 5 - 8 gives -3. Clearing the flags then makes
      // later ticks skip the slot.
      const int32_t v = static_cast<int32_t>(slot.currentIntensity - slot.fadeStep);
      if (v <= 0) {
        slot.currentIntensity = 0;
        slot.flags = 0;
      } else {
        slot.currentIntensity = static_cast<uint32_t>(v);
      }
      continue;
    }
    if (slot.type == kLightStatic) {
      slot.currentIntensity = slot.baseIntensity;
      continue;
    }
    int32_t v = static_cast<int32_t>(slot.baseIntensity);
    if (slot.type == kLightPulse) {
      // The slot number shifts the phase, so neighbouring slots don't pulse in step. At a sine of
      // 0 the factor is 98304, three quarters of 1 << 17: a base of 200 gives 150.
      const int32_t factor = (gEngine.tables.SinTable[ReduceAngle(static_cast<int32_t>(tick * 4 + s))] >> 1) + 98304;
      v = static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(factor)) >> 17;
    }
    if (slot.flags & kLightFlicker) {
      // tick >> 2 holds each noise value for four ticks, and s sets the slots apart. The offset
      // runs from -7 to 8, hence the clamp to 0..255.
      const uint32_t n = (tick >> 2) * 1103515245u + s * 12345u;
      v += static_cast<int32_t>((n >> 16) & 15) - 7;
      if (v < 0) v = 0;
      if (v > 255) v = 255;
    }
    slot.currentIntensity = static_cast<uint32_t>(v);
  }
}

// Tick 0 works too: tick - 1u wraps and the increment wraps back. A fade-out moves one step from
// its current intensity, whatever the tick.
void AnimateLightsAt(uint32_t tick) {
  gEngine.light.lightTick = tick - 1u;
  AnimateLights();
}

void ToggleFlashlight() { gEngine.light.flashlightOn ^= 1; }

void NextLightingMode() {
  LightState& l = gEngine.light;
  l.LightingMode += 1;
  if (l.LightingMode >= 3) l.LightingMode = 0;
}
