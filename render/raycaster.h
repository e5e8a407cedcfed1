// Floor, ceiling and walls by per-column grid stepping; the depth and glass
// records for the sprite pass and the weapons.
#pragma once
#include <cstdint>

#include "app/screen_geometry.h"
#include "render/sprites.h"
#include "world/textures.h"

// The focal length in pixels: a wall or sprite one cell away is 239 pixels tall.
constexpr int32_t kFocalLength = 239;

struct GlassColumns {
  int32_t depth[kScreenWidth];   // 0 = the column's ray crossed no glass
  int32_t top[kScreenWidth];
  int32_t bottom[kScreenWidth];
  int32_t height[kScreenWidth];
  int32_t texColumn[kScreenWidth];
  int32_t face[kScreenWidth];    // 0 x-face, 1 y-face
};

void RenderWorld();

// The renderer's copies of the texture bank, derived from it and rebuilt by
// BuildRenderTextures whenever the bank changes. Each texture is stored on its
// side, texel (u, v) at u * 128 + v: a wall slice, a sprite column or a glass
// column then reads one run of memory instead of one texel per 512 bytes.
struct RenderTextures {
  uint32_t columns[17][kTextureTexels];  // slots 0 to 15, then the portal texture
  SpriteBounds sprites;
};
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
