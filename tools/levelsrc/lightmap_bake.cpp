/*
 * Adds the light of static lights to a 32 by 32 lightmap in place, on top of the colours already
 * there. The map is first copied into the engine's global grid, which the open-cell and sight
 * tests read, so a call replaces the grid held there.
 */
#include "tools/levelsrc/lightmap_bake.h"

#include <cstring>

#include "app/engine_state.h"
#include "lighting/light_model.h"
#include "world/grid_units.h"
#include "world/map_grid.h"

void BakeStaticLights(const uint8_t* map, const LightRecord* lights, int count, uint32_t* lightmap) {
  // The sight test walks the engine's own grid.
  std::memcpy(gEngine.world.grid.cells, map, 1024);
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      if (!IsOpenCell(cx, cy)) continue;
      int32_t px = CellCentre(cx), py = CellCentre(cy);
      uint32_t c = lightmap[CellIndex(cx, cy)];
      uint32_t channel[3] = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF};
      for (int i = 0; i < count; ++i) {
        const LightRecord& l = lights[i];
        if (l.type != kLightStatic || !(l.flags & kLightActive) || l.radius == 0) continue;
        uint32_t d = ApproxDistance(px - static_cast<int32_t>(l.x), py - static_cast<int32_t>(l.y));
        // Keeps the unsigned radius - d below from wrapping.
        if (d >= l.radius) continue;
        if ((l.flags & kLightNeedsSight) &&
            !HasLineOfSight(static_cast<int32_t>(l.x), static_cast<int32_t>(l.y), px, py))
          continue;
        // The product is 64-bit so that it cannot overflow before the division. Radius 1000, d 250
        // and intensity 200 give 750 * 200 / 1000 = 150; a light channel of 128 then adds 128 *
        // 150 / 255 = 75.
        uint32_t amount = static_cast<uint32_t>(static_cast<uint64_t>(l.radius - d) * l.baseIntensity / l.radius);
        const uint32_t lc[3] = {(l.colour >> 16) & 0xFF, (l.colour >> 8) & 0xFF, l.colour & 0xFF};
        for (int k = 0; k < 3; ++k) {
          channel[k] += lc[k] * amount / 255;
          if (channel[k] > 255) channel[k] = 255;
        }
      }
      lightmap[CellIndex(cx, cy)] = (channel[0] << 16) | (channel[1] << 8) | channel[2];
    }
  }
}
