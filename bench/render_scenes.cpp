// The benchmark levels of render_scenes.h.
#include "bench/render_scenes.h"

#include <string>

#include "app/engine_state.h"
#include "app/textures_in_use.h"
#include "lighting/light_state.h"
#include "platform/headless/headless_boot.h"
#include "world/map_grid.h"
#include "world/textures.h"
#include "world/tile_codes.h"

namespace {
// Kept because each scene boots the engine anew and BootRenderScene must then apply the pack
// again. Empty means the generated textures.
std::string gPackPath;
}  // namespace

void BootRenderScene() {
  BootHeadlessEngine(nullptr);
  if (!gPackPath.empty()) UseTexturePackFrom(gPackPath.c_str());
}

bool SetRenderScenePack(const char* path) {
  BootHeadlessEngine(nullptr);
  // The path is stored only once the pack has loaded, so a refused one leaves the earlier choice
  // in place.
  if (UseTexturePackFrom(path) != 1) return false;
  gPackPath = path;
  return true;
}

void OpenRenderScene() {
  BootRenderScene();
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 32; ++cx) {
      SetTile(cx, cy, (cx == 0 || cy == 0 || cx == 31 || cy == 31) ? 1 : 0);
    }
  }
  gEngine.player.x = 1024;
  gEngine.player.y = 1024;
}

void StressRenderScene(int32_t mode) {
  OpenRenderScene();
  // Glass fills column 7 from top to bottom.
  for (int cy = 1; cy < 31; ++cy) SetTile(7, cy, kTileGlass);
  // A few pillars far away, so the far wall is not one plain texture.
  for (int cy = 3; cy < 31; cy += 6) SetTile(24, cy, static_cast<int32_t>(1 + cy % 9));
  LightState& l = gEngine.light;
  l.LightingMode = mode;
  l.flashlightOn = 1;
  for (int i = 0; i < 1024; ++i) l.Lightmap[i] = 0x202020 + static_cast<uint32_t>(i % 7) * 0x030201;
  for (uint32_t s = 1; s <= 13; ++s) {
    LightRecord& r = l.lightSlots[s];
    r = LightRecord{};
    r.x = 200 + (s * 139) % 1800;
    r.y = 100 + (s * 397) % 1850;
    r.radius = 900;
    r.baseIntensity = 200;
    r.currentIntensity = 200;
    r.type = (s % 2) ? kLightPulse : kLightSteady;
    // Odd slots vary through their pulse type, even ones are steady but carry the flicker flag.
    r.flags = kLightActive | kLightNeedsSight | ((s % 2) ? 0 : kLightFlicker);
    r.colour = 0xFF8040 + s * 0x000F10;
  }
  AnimateLights();
  // 32 sprites in a fan ahead of the player, half before the glass, half behind.
  EntityTable& e = gEngine.entities;
  e.count = 32;
  for (int i = 0; i < 32; ++i) {
    // With 64 units to a cell the glass starts at x = 448: the first 16 sprites stand at x 240 to
    // 420, the others from 620 to 1970, short of the east wall at 1984.
    const int32_t ahead = i < 16 ? 120 + (i % 4) * 60 : 500 + (i - 16) * 90;
    // The sideways offset grows with the distance, up to 8/12 of it, so the sprites keep within a
    // fixed angle of the player's view.
    const int32_t side = ((i * 37) % 17 - 8) * (ahead / 12);
    e.records[i] = EntityRecord{120 + ahead, 1024 + side, static_cast<uint32_t>(10 + i % 3),
                                (i % 5 == 0) ? 0x8000u : 0u, 0, 0};
  }
  // Moves the player from the centre where OpenRenderScene put it. The sprite fan above and
  // StressTurn use this same point, so all three must change together.
  gEngine.player.x = 120;
  gEngine.player.y = 1024;
}
