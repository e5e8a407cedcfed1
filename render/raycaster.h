// Floor, ceiling and walls by per-column grid stepping; the depth and glass
// records for the sprite pass and the weapons.
#pragma once
#include <cstdint>

struct GlassColumns {
  int32_t depth[320];   // 0 = the column's ray crossed no glass
  int32_t top[320];
  int32_t bottom[320];
  int32_t height[320];
  int32_t texColumn[320];
  int32_t face[320];    // 0 x-face, 1 y-face
};

void RenderWorld();
