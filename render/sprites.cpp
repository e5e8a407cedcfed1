// Entities as upright camera-facing sprites, sorted farthest first and
// clipped per column against the wall depth, in two passes around the
// translucent glass overlay (no per-pixel depth exists to order them).
#include "render/sprites.h"

#include "app/engine_state.h"
#include "lighting/light_model.h"

namespace {

inline uint32_t Halve(uint32_t colour) { return (colour & 0xFEFEFEu) >> 1; }

// Rows y0..y1 of one sprite over its chosen columns; magenta is left out.
template <typename Shade>
inline void DrawSpriteRows(uint32_t* frame, const uint32_t* texture, const int16_t* columns,
                           const int16_t* texColumns, int32_t count, int32_t y0, int32_t y1,
                           uint32_t v, int32_t step, Shade shade) {
  for (int32_t y = y0; y <= y1; ++y, v += static_cast<uint32_t>(step)) {
    const uint32_t* const row = texture + ((v >> 16) & 127u) * 128u;
    uint32_t* const out = frame + y * kScreenWidth;
    for (int32_t k = 0; k < count; ++k) {
      const uint32_t texel = row[texColumns[k]];
      if (texel != kTransparentTexel) out[columns[k]] = shade(texel);
    }
  }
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
  int16_t columns[kScreenWidth];
  int16_t texColumns[kScreenWidth];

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

    // Pick the columns first, then draw row by row: the frame and the texture
    // are both read along their rows. Every pixel of a sprite is independent,
    // so the order gives the same picture.
    int32_t shown = 0;
    for (int32_t x = x0; x <= x1; ++x) {
      const int32_t glass = glassDepth[x];
      if (pass == 1) {
        if (glass != 0 && depth < glass) continue;
      } else if (glass == 0 || depth >= glass) {
        continue;
      }
      if (depth >= wallDepth[x]) continue;  // drawn only strictly in front of the wall
      columns[shown] = static_cast<int16_t>(x);
      texColumns[shown] = static_cast<int16_t>(WideMul16(x - left, step) & 127);
      ++shown;
    }
    if (shown == 0) continue;

    const uint32_t vStart = static_cast<uint32_t>(y0 - top) * static_cast<uint32_t>(step);
    if (lit) {
      // ApplyTint per texel, with the sprite's tint read once.
      const int32_t red = g.light.tint[0], green = g.light.tint[1], blue = g.light.tint[2];
      DrawSpriteRows(frame, texture, columns, texColumns, shown, y0, y1, vStart, step,
                     [=](uint32_t t) { return TintColour(t, red, green, blue); });
    } else if (depth < 350) {
      DrawSpriteRows(frame, texture, columns, texColumns, shown, y0, y1, vStart, step,
                     [](uint32_t t) { return t; });
    } else if (depth < 700) {
      DrawSpriteRows(frame, texture, columns, texColumns, shown, y0, y1, vStart, step, Halve);
    } else {
      DrawSpriteRows(frame, texture, columns, texColumns, shown, y0, y1, vStart, step,
                     [](uint32_t) { return 0x111111u; });
    }
  }
}

// What a streak adds to the blend, by (texture column + texture row) & 63:
// two diagonal streaks, 4 texels wide, every 64 texels.
constexpr uint32_t StreakAdd(uint32_t s) { return (s <= 3 || (s >= 24 && s <= 27)) ? 0x203040u : 0u; }
constexpr struct StreakTable {
  uint32_t add[64];
  constexpr StreakTable() : add() {
    for (uint32_t s = 0; s < 64; ++s) add[s] = StreakAdd(s);
  }
} kStreaks;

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
    const uint32_t vstep = 0x800000u / static_cast<uint32_t>(h);
    uint32_t v = static_cast<uint32_t>(t - 120 + h / 2) * vstep;
    // The unlit darkening, applied in every mode (glass is never tinted): a
    // y-face halves, a depth of 350 or more halves again (two halvings are a
    // quarter of each channel), from 700 on the texel is flat 0x111111.
    const int shift = (g.glass.face[c] ? 1 : 0) + (d >= 350 ? 1 : 0);
    const uint32_t mask = d >= 700 ? 0u : shift == 0 ? 0xFFFFFFFFu : shift == 1 ? 0xFEFEFEu : 0xFCFCFCu;
    const uint32_t flat = d >= 700 ? 0x111111u : 0u;
    const uint32_t* const column = texture + u;
    const uint32_t* const streaks = kStreaks.add;
    uint32_t* out = frame + t * kScreenWidth + c;
    uint32_t* const end = frame + b * kScreenWidth + c;
    if (u < 6 || u > 121) {
      // The whole column lies in the opaque frame band.
      for (; out <= end; out += kScreenWidth, v += vstep) {
        *out = ((column[((v >> 16) & 127u) * 128u] & mask) >> shift) | flat;
      }
      continue;
    }
    for (; out <= end; out += kScreenWidth, v += vstep) {
      const uint32_t tv = (v >> 16) & 127u;
      const uint32_t texel = ((column[tv * 128u] & mask) >> shift) | flat;
      if (tv - 6u > 115u) {
        *out = texel;  // rows 0..5 and 122..127: the opaque frame band
      } else {
        *out = Halve(*out) + Halve(texel) + streaks[(u + tv) & 63u];  // 50% blend, one plain addition
      }
    }
  }
}
