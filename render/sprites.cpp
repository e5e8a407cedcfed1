// Entities as upright camera-facing sprites, sorted farthest first and
// clipped per column against the wall depth, in two passes around the
// translucent glass overlay (no per-pixel depth exists to order them).
#include "render/sprites.h"

#include "app/engine_state.h"
#include "lighting/light_model.h"

namespace {

inline uint32_t Halve(uint32_t colour) { return (colour & 0xFEFEFEu) >> 1; }

// The fixed darkening of unlit surfaces by depth.
inline uint32_t DarkenByDepth(uint32_t texel, int32_t depth) {
  if (depth < 350) return texel;
  if (depth < 700) return Halve(texel);
  return 0x111111;
}

}  // namespace

void DrawSprites(int pass) {
  EngineState& g = gEngine;
  const int32_t count = g.entities.count;
  if (count == 0) return;
  EntityRecord* const records = g.entities.records;
  const int32_t px = g.player.x;
  const int32_t py = g.player.y;
  const int32_t r = (512 - g.player.angle) & 511;
  const int32_t C = g.tables.CosTable[r];
  const int32_t S = g.tables.SinTable[r];

  for (int32_t i = 0; i < count; ++i) {
    const uint32_t dx = static_cast<uint32_t>(records[i].x) - static_cast<uint32_t>(px);
    const uint32_t dy = static_cast<uint32_t>(records[i].y) - static_cast<uint32_t>(py);
    records[i].distanceSq = dx * dx + dy * dy;
    g.SpriteOrder[i] = i;
  }
  // Insertion sort, farthest first; equal distances keep index order.
  for (int32_t i = 1; i < count; ++i) {
    const int32_t key = g.SpriteOrder[i];
    const uint32_t keyDistance = records[key].distanceSq;
    int32_t j = i - 1;
    while (j >= 0 && records[g.SpriteOrder[j]].distanceSq < keyDistance) {
      g.SpriteOrder[j + 1] = g.SpriteOrder[j];
      --j;
    }
    g.SpriteOrder[j + 1] = key;
  }

  const bool lit = g.light.LightingMode != 0;
  uint32_t* const frame = g.frame.pixels;
  const int32_t* const glassDepth = g.glass.depth;
  const int32_t* const wallDepth = g.WallDepth;

  for (int32_t n = 0; n < count; ++n) {
    const EntityRecord& e = records[g.SpriteOrder[n]];
    if (e.texture == 0) continue;  // removed
    const int32_t dx = e.x - px;
    const int32_t dy = e.y - py;
    const int32_t depth = WideMul16(dx, C) - WideMul16(dy, S);
    if (depth <= 8) continue;
    const int32_t lateral = WideMul16(dx, S) + WideMul16(dy, C);
    const int32_t sx =
        static_cast<int32_t>(static_cast<uint32_t>(lateral) * 239u) / depth + 160;
    const int32_t base = 15296 / depth;  // 239 * 64: one cell away is 239 pixels tall
    const int32_t f = e.scale == 0 ? 65536 : static_cast<int32_t>(e.scale);
    int32_t size = WideMul16(base, f);
    if (size <= 0) size = 1;

    const int32_t left = sx - size / 2;
    const int32_t x0 = left < 0 ? 0 : left;
    int32_t x1 = left + size - 1;
    if (x1 >= 320) x1 = 319;
    if (x0 > x1) continue;
    // The foot stays on the floor line of a full-size sprite; scaling grows it upward.
    const int32_t bottom = 120 + base / 2;
    const int32_t top = bottom - size;
    const int32_t y0 = top < 0 ? 0 : top;
    const int32_t y1 = bottom >= 240 ? 239 : bottom;
    if (y0 > y1) continue;

    const uint32_t* const texture = g.textures.slots[e.texture & 15];
    const int32_t step = 0x800000 / size;
    ShadeSample(e.x, e.y, depth, 0);

    const uint32_t vStart = static_cast<uint32_t>(y0 - top) * static_cast<uint32_t>(step);
    for (int32_t x = x0; x <= x1; ++x) {
      const int32_t glass = glassDepth[x];
      if (pass == 1) {
        if (glass != 0 && depth < glass) continue;
      } else if (glass == 0 || depth >= glass) {
        continue;
      }
      if (depth >= wallDepth[x]) continue;  // drawn only strictly in front of the wall
      const uint32_t* const column = texture + (WideMul16(x - left, step) & 127);
      uint32_t v = vStart;
      uint32_t* out = frame + y0 * kScreenWidth + x;
      for (int32_t y = y0; y <= y1; ++y, out += kScreenWidth, v += static_cast<uint32_t>(step)) {
        const uint32_t texel = column[((v >> 16) & 127u) * 128u];
        if (texel == kTransparentTexel) continue;
        *out = lit ? ApplyTint(texel) : DarkenByDepth(texel, depth);
      }
    }
  }
}

void DrawGlass() {
  EngineState& g = gEngine;
  const uint32_t* const texture = g.textures.slots[kTileGlass];
  uint32_t* const frame = g.frame.pixels;
  for (int c = 0; c < kScreenWidth; ++c) {
    const int32_t d = g.glass.depth[c];
    if (d == 0) continue;
    const int32_t t = g.glass.top[c];
    const int32_t b = g.glass.bottom[c];
    const int32_t h = g.glass.height[c];
    const uint32_t u = static_cast<uint32_t>(g.glass.texColumn[c]);
    const int face = g.glass.face[c];
    const uint32_t vstep = 0x800000u / static_cast<uint32_t>(h);
    uint32_t v = static_cast<uint32_t>(t - 120 + h / 2) * vstep;
    const bool sideBand = u < 6 || u > 121;
    uint32_t* out = frame + t * kScreenWidth + c;
    for (int32_t y = t; y <= b; ++y, out += kScreenWidth, v += vstep) {
      const uint32_t tv = (v >> 16) & 127u;
      uint32_t texel = texture[tv * 128u + u];
      if (face) texel = Halve(texel);
      texel = DarkenByDepth(texel, d);  // glass is never tinted by the light model
      if (sideBand || tv < 6 || tv > 121) {
        *out = texel;  // the opaque frame band
        continue;
      }
      uint32_t blend = Halve(*out) + Halve(texel);
      const uint32_t s = (u + tv) & 63u;
      if (s <= 3 || (s >= 24 && s <= 27)) blend += 0x203040u;  // streaks, one plain addition
      *out = blend;
    }
  }
}
