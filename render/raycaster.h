// Floor, ceiling and walls by per-column grid stepping; the depth and glass
// records for the sprite pass and the weapons.
#pragma once
#include <cstdint>
#include "render/render_state.h"

#include "app/screen_geometry.h"
#include "render/sprites.h"
#include "world/textures.h"

// The focal length in pixels: a wall or sprite one cell away is 239 pixels tall.
constexpr int32_t kFocalLength = 239;

void RenderWorld();

constexpr int kPortalColumns = 16;

// Call after anything writes the texture bank or the portal texture.
void BuildRenderTextures();

// 0x800000 / h, the 16.16 texture rows per screen row of a slice h pixels tall
// (128 rows over h): from a table for the common heights, as a division is slow.
struct TextureStepTable {
  uint32_t step[2048];
  constexpr TextureStepTable() : step() {
    for (uint32_t h = 1; h < 2048; ++h) step[h] = 0x800000u / h;
  }
};
inline constexpr TextureStepTable kTextureSteps;
inline uint32_t TextureStep(int32_t h) {
  return h < 2048 ? kTextureSteps.step[h] : 0x800000u / static_cast<uint32_t>(h);
}
