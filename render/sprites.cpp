// Entities as upright camera-facing sprites, sorted farthest first and
// clipped per column against the wall depth, in two passes around the
// translucent glass overlay (no per-pixel depth exists to order them).
#include "render/sprites.h"

#include "app/engine_state.h"
#include "lighting/light_model.h"

namespace {

inline uint32_t Halve(uint32_t colour) { return (colour & 0xFEFEFEu) >> 1; }

// Rows of one sprite column, none of them the wrapped last row, so the texture
// row needs no mask; magenta is left out.
template <typename Shade>
inline void DrawSpriteColumn(uint32_t* out, const uint32_t* column, uint32_t v, uint32_t step,
                             int32_t rows, Shade shade) {
  uint32_t* const end = out + rows * kScreenWidth;
  for (; out != end; out += kScreenWidth, v += step) {
    const uint32_t texel = column[v >> 16];
    if (texel != kTransparentTexel) *out = shade(texel);
  }
}

// Every drawable column of one sprite: the glass and wall tests first, then
// only the rows that can hold an opaque texel.
template <typename Shade>
inline void DrawSpriteColumns(const SpriteBounds& bounds, uint32_t slot, const uint32_t* texture,
                              int32_t pass, int32_t depth, int32_t left, int32_t x0, int32_t x1,
                              int32_t top, int32_t y0, int32_t y1, int32_t size, int32_t step,
                              Shade shade) {
  EngineState& g = gEngine;
  const int32_t* const glassDepth = g.glass.depth;
  const int32_t* const wallDepth = g.WallDepth;
  // Screen row k of the sprite (from its top) shows texture row ((k * step) >> 16) & 127,
  // which is floor(128k / size) or one less. So rows first..last can only show up
  // in k from ceil(first * size / 128) to ceil((last + 2) * size / 128) - 1, and
  // columns likewise. Row k = size wraps to texture row 0 when step divides 2^23.
  // Past 2^15 the estimate loses its bound, and every row is read.
  const bool narrow = size <= 32768;
  if (narrow) {
    const int32_t head = bounds.headColumns[slot];
    const int32_t last = 127 - static_cast<int32_t>(bounds.tailColumns[slot]);
    if (head > last) return;
    const int32_t from = left + ((head * size + 127) >> 7);
    const int32_t to = left + (((last + 2) * size - 1) >> 7);
    if (from > x0) x0 = from;
    if (to < x1) x1 = to;
  }
  const int32_t k0 = y0 - top, k1 = y1 - top;
  const bool wraps = static_cast<uint32_t>(size) * static_cast<uint32_t>(step) == 0x800000u;
  const uint8_t* const headRows = bounds.headRows[slot];
  const uint8_t* const tailRows = bounds.tailRows[slot];
  uint32_t* const frame = g.frame.pixels;
  for (int32_t x = x0; x <= x1; ++x) {
    const int32_t glass = glassDepth[x];
    if (pass == 1) {
      if (glass != 0 && depth < glass) continue;
    } else if (glass == 0 || depth >= glass) {
      continue;
    }
    if (depth >= wallDepth[x]) continue;  // drawn only strictly in front of the wall
    const int32_t u = WideMul16(x - left, step) & 127;
    int32_t from = k0, to = k1;
    if (narrow) {
      const int32_t head = headRows[u];
      const int32_t last = 127 - static_cast<int32_t>(tailRows[u]);
      if (head > last) continue;
      const int32_t first = (head * size + 127) >> 7;
      const int32_t end = head == 0 ? size : ((last + 2) * size - 1) >> 7;
      if (first > from) from = first;
      if (end < to) to = end;
    }
    if (from > to) continue;
    const uint32_t* const column = texture + u * 128;
    uint32_t* const out = frame + (top + from) * kScreenWidth + x;
    int32_t rows = to - from + 1;
    if (to == size && wraps) {
      // Row k = size lands on 128 * 65536 exactly: texture row 0.
      --rows;
      if (column[0] != kTransparentTexel) out[rows * kScreenWidth] = shade(column[0]);
    }
    DrawSpriteColumn(out, column, static_cast<uint32_t>(from) * static_cast<uint32_t>(step),
                     static_cast<uint32_t>(step), rows, shade);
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

    const uint32_t slot = e.texture & 15;
    const uint32_t* const texture = g.renderTextures.columns[slot];
    const int32_t step = 0x800000 / size;
    ShadeSample(e.x, e.y, depth, 0);

    const SpriteBounds& bounds = g.renderTextures.sprites;
    if (lit) {
      // ApplyTint per texel, with the sprite's tint read once.
      const int32_t red = g.light.tint[0], green = g.light.tint[1], blue = g.light.tint[2];
      DrawSpriteColumns(bounds, slot, texture, pass, depth, left, x0, x1, top, y0, y1, size, step,
                        [=](uint32_t t) { return TintColour(t, red, green, blue); });
    } else if (depth < 350) {
      DrawSpriteColumns(bounds, slot, texture, pass, depth, left, x0, x1, top, y0, y1, size, step,
                        [](uint32_t t) { return t; });
    } else if (depth < 700) {
      DrawSpriteColumns(bounds, slot, texture, pass, depth, left, x0, x1, top, y0, y1, size, step, Halve);
    } else {
      DrawSpriteColumns(bounds, slot, texture, pass, depth, left, x0, x1, top, y0, y1, size, step,
                        [](uint32_t) { return 0x111111u; });
    }
  }
}

void BuildSpriteBounds(SpriteBounds& bounds) {
  for (int slot = 0; slot < 16; ++slot) {
    const uint32_t* const texels = gEngine.textures.slots[slot];
    int32_t first[128], last[128];
    for (int u = 0; u < 128; ++u) first[u] = 128, last[u] = -1;
    for (int r = 0; r < 128; ++r) {
      for (int u = 0; u < 128; ++u) {
        if (texels[r * 128 + u] == kTransparentTexel) continue;
        if (first[u] == 128) first[u] = r;
        last[u] = r;
      }
    }
    int32_t head = 128, lastColumn = -1;
    for (int u = 0; u < 128; ++u) {
      bounds.headRows[slot][u] = static_cast<uint8_t>(first[u]);
      bounds.tailRows[slot][u] = static_cast<uint8_t>(127 - last[u]);
      if (last[u] < 0) continue;
      if (head == 128) head = u;
      lastColumn = u;
    }
    bounds.headColumns[slot] = static_cast<uint8_t>(head);
    bounds.tailColumns[slot] = static_cast<uint8_t>(127 - lastColumn);
  }
}

// What a streak adds to the blend, by (texture column + texture row) & 63:
// two diagonal streaks, 4 texels wide, every 64 texels. The table runs past 64
// so that column + row (at most 242 inside the frame band) needs no mask.
constexpr uint32_t StreakAdd(uint32_t s) { return (s <= 3 || (s >= 24 && s <= 27)) ? 0x203040u : 0u; }
constexpr struct StreakTable {
  uint32_t add[256];
  constexpr StreakTable() : add() {
    for (uint32_t s = 0; s < 256; ++s) add[s] = StreakAdd(s & 63u);
  }
} kStreaks;

namespace {

// Rows of one glass column inside the frame band: halve(pixel) + halve(texel)
// + streak. kHalvings is the darkening of the texel (a y-face, a depth of 350
// or more) plus the blend's own halving, in one mask and shift; kFlat stands
// for the texel 0x111111 of a far column, whose half is 0x080808.
template <int kHalvings, bool kFlat>
inline void BlendGlassRows(uint32_t* out, const uint32_t* column, const uint32_t* streaks, uint32_t v,
                           uint32_t vstep, int32_t rows) {
  constexpr uint32_t kMask = kHalvings == 1 ? 0xFEFEFEu : kHalvings == 2 ? 0xFCFCFCu : 0xF8F8F8u;
  for (int32_t n = 0; n < rows; ++n, out += kScreenWidth, v += vstep) {
    const uint32_t tv = v >> 16;  // 6..121 here: no wrap
    const uint32_t half = kFlat ? 0x080808u : (column[tv] & kMask) >> kHalvings;
    *out = ((*out & 0xFEFEFEu) >> 1) + half + streaks[tv];  // one plain addition: channels may carry
  }
}

// Rows of one glass column in the opaque frame band: the darkened texel.
inline void OpaqueGlassRows(uint32_t* out, const uint32_t* column, uint32_t v, uint32_t vstep, int32_t rows,
                            uint32_t mask, int shift, uint32_t flat) {
  for (int32_t n = 0; n < rows; ++n, out += kScreenWidth, v += vstep) {
    *out = ((column[(v >> 16) & 127u] & mask) >> shift) | flat;
  }
}

// The first row k from k (at most end + 1) whose texture row (k * vstep) >> 16,
// before the wrap, reaches row. That row is floor(128k / h) or less, so no row
// before ceil(row * h / 128) reaches it; a step or two from there finds it.
inline int32_t FirstRowReaching(uint32_t row, int32_t h, uint32_t vstep, int32_t k, int32_t end) {
  const int32_t bound = static_cast<int32_t>((row * static_cast<uint32_t>(h) + 127u) >> 7);
  if (bound > k) k = bound;
  while (k <= end && ((static_cast<uint32_t>(k) * vstep) >> 16) < row) ++k;
  return k > end + 1 ? end + 1 : k;
}

}  // namespace

void DrawGlass() {
  EngineState& g = gEngine;
  const uint32_t* const texture = g.renderTextures.columns[kTileGlass];
  uint32_t* const frame = g.frame.pixels;
  for (int c = 0; c < kScreenWidth; ++c) {
    const int32_t d = g.glass.depth[c];
    if (d == 0) continue;
    const int32_t t = g.glass.top[c];
    const int32_t b = g.glass.bottom[c];
    const int32_t h = g.glass.height[c];
    const uint32_t u = static_cast<uint32_t>(g.glass.texColumn[c]);
    const uint32_t vstep = TextureStep(h);
    // Row k of the slice (k = 0 at its unclipped top) shows texture row
    // ((k * vstep) >> 16) & 127; rows t..b are k0..k1.
    const int32_t k0 = t - 120 + h / 2;
    const int32_t k1 = b - 120 + h / 2;
    // The unlit darkening, applied in every mode (glass is never tinted): a
    // y-face halves, a depth of 350 or more halves again (two halvings are a
    // quarter of each channel), from 700 on the texel is flat 0x111111.
    const int shift = (g.glass.face[c] ? 1 : 0) + (d >= 350 ? 1 : 0);
    const uint32_t mask = d >= 700 ? 0u : shift == 0 ? 0xFFFFFFFFu : shift == 1 ? 0xFEFEFEu : 0xFCFCFCu;
    const uint32_t flat = d >= 700 ? 0x111111u : 0u;
    const uint32_t* const column = texture + u * 128u;
    uint32_t* const out = frame + t * kScreenWidth + c;
    if (u < 6 || u > 121) {
      // The whole column lies in the opaque frame band.
      OpaqueGlassRows(out, column, static_cast<uint32_t>(k0) * vstep, vstep, k1 - k0 + 1, mask, shift, flat);
      continue;
    }
    // Texture rows 0..5 and 122..127 are the band, and so is the wrap of the
    // last row to row 0; rows kA..kB - 1 lie inside it.
    const int32_t kA = FirstRowReaching(6, h, vstep, k0, k1);
    const int32_t kB = FirstRowReaching(122, h, vstep, kA, k1);
    OpaqueGlassRows(out, column, static_cast<uint32_t>(k0) * vstep, vstep, kA - k0, mask, shift, flat);
    uint32_t* const inside = out + (kA - k0) * kScreenWidth;
    const uint32_t* const streaks = kStreaks.add + u;
    const uint32_t vA = static_cast<uint32_t>(kA) * vstep;
    const int32_t rows = kB - kA;
    if (flat != 0) {
      BlendGlassRows<0, true>(inside, column, streaks, vA, vstep, rows);
    } else if (shift == 0) {
      BlendGlassRows<1, false>(inside, column, streaks, vA, vstep, rows);
    } else if (shift == 1) {
      BlendGlassRows<2, false>(inside, column, streaks, vA, vstep, rows);
    } else {
      BlendGlassRows<3, false>(inside, column, streaks, vA, vstep, rows);
    }
    OpaqueGlassRows(out + (kB - k0) * kScreenWidth, column, static_cast<uint32_t>(kB) * vstep, vstep, k1 - kB + 1,
                    mask, shift, flat);
  }
}
