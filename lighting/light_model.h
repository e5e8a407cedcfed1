// How bright and how coloured a surface looks: lightmap, point lights,
// flashlight and fog into one tint per surface.
#pragma once
#include <cstdint>

#include "app/engine_state.h"

void ShadeSample(int32_t x, int32_t y, int32_t depth, int32_t face);
void ShadeWallSample(int32_t cx, int32_t cy, int32_t face, int32_t stepX, int32_t stepY,
                     int32_t dist, int32_t depth, int32_t dx, int32_t dy);
uint32_t ApproxDistance(int32_t dx, int32_t dy);
void SetMuzzleFlashLight(int32_t x, int32_t y);
void SetExplosionLight(int32_t x, int32_t y);

// Scales each channel of colour by a factor (256 = 1.0); the top byte is dropped.
// Loops over many texels may read the three factors once and call this.
inline uint32_t TintColour(uint32_t colour, int32_t red, int32_t green, int32_t blue) {
  const uint32_t r = (((colour >> 16) & 255u) * static_cast<uint32_t>(red)) >> 8;
  const uint32_t g = (((colour >> 8) & 255u) * static_cast<uint32_t>(green)) >> 8;
  const uint32_t b = ((colour & 255u) * static_cast<uint32_t>(blue)) >> 8;
  return (r << 16) | (g << 8) | b;
}

// A surface's tint read once, for the loops over its texels.
struct Tint {
  int32_t red, green, blue;
  uint32_t operator()(uint32_t texel) const { return TintColour(texel, red, green, blue); }
};

// The same, a run of equal texels tinted once: a magnified surface repeats
// each texel over rows, and sprite textures are mostly flat colours.
struct TintRuns {
  Tint tint;
  uint32_t texel = 0, colour = 0;  // the last texel tinted (0 tints to 0)
  uint32_t operator()(uint32_t t) {
    if (t != texel) {
      texel = t;
      colour = tint(t);
    }
    return colour;
  }
};

// The unlit look (LightingMode 0) of walls and sprites, and of glass in every
// mode: a y-face halves a texel, a depth of 350 or more halves it (again),
// and from a depth of 700 on the texel is flat 0x111111.
constexpr uint32_t kUnlitFarColour = 0x111111;
struct UnlitLook {
  int halvings;  // 0, 1 or 2; two halvings are a quarter of each channel
  bool far;      // the texel becomes kUnlitFarColour
};
inline UnlitLook UnlitLookAt(int32_t depth, int32_t face) {
  return UnlitLook{(face != 0 ? 1 : 0) + (depth >= 350 ? 1 : 0), depth >= 700};
}

// The colour scaled by the tint of the last ShadeSample. Called per texel.
inline uint32_t ApplyTint(uint32_t colour) {
  const int32_t* t = gEngine.light.tint;
  return TintColour(colour, t[0], t[1], t[2]);
}
