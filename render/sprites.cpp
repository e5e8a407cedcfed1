// Entities as upright camera-facing sprites, sorted farthest first and
// clipped per column against the wall depth, in two passes around the
// translucent glass overlay (no per-pixel depth exists to order them).
#include "render/sprites.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/launch_options.h"
#include "game/entity_kinds.h"
#include "lighting/light_model.h"
#include "render/raycaster.h"
#include "render/view_pick.h"
#include "world/tile_codes.h"

namespace {

inline uint32_t Halve(uint32_t colour) { return (colour & 0xFEFEFEu) >> 1; }

// One sprite as it lands on the screen in this pass.
struct SpriteSpan {
  const uint8_t* headRows;  // per texture column, from SpriteBounds
  const uint8_t* tailRows;
  const uint32_t* texture;  // the renderer's column copy of the slot
  SpritePass pass;
  int32_t depth;
  int32_t left;    // screen column of texture column 0 (may be off screen)
  int32_t x0, x1;  // the columns to try, clipped to the screen and the opaque columns
  int32_t top;     // screen row of texture row 0
  int32_t k0, k1;  // sprite rows (from top) inside the screen
  int32_t size;    // width in screen columns
  int32_t step;    // 16.16 texture texels per screen column
  int32_t rows;    // height in screen rows: size, but for a lying corpse
  int32_t rowStep; // 16.16 texture texels per screen row
  bool narrow;     // the opaque-row estimate holds (size <= 32768)
  bool wraps;      // row k = rows shows texture row 0
};

// What one column of a sprite draws: texture column u, sprite rows from..to.
struct SpriteColumn {
  int32_t u, from, to;
};

// Whether column x of the sprite draws anything in this pass: the glass and
// wall tests first, then the rows that can hold an opaque texel.
inline bool SpriteColumnAt(const SpriteSpan& s, const int32_t* glassDepth, const int32_t* wallDepth, int32_t x,
                           SpriteColumn& column) {
  const int32_t glass = glassDepth[x];
  if (s.pass == SpritePass::kBehindGlass) {
    if (glass != 0 && s.depth < glass) return false;
  } else if (glass == 0 || s.depth >= glass) {
    return false;
  }
  if (s.depth >= wallDepth[x]) return false;  // drawn only strictly in front of the wall
  column.u = WideMul16(x - s.left, s.step) & 127;
  column.from = s.k0;
  column.to = s.k1;
  if (s.narrow) {
    const int32_t head = s.headRows[column.u];
    const int32_t last = 127 - static_cast<int32_t>(s.tailRows[column.u]);
    if (head > last) return false;
    const int32_t first = (head * s.rows + 127) >> 7;
    const int32_t end = head == 0 ? s.rows : ((last + 2) * s.rows - 1) >> 7;
    if (first > column.from) column.from = first;
    if (end < column.to) column.to = end;
  }
  return column.from <= column.to;
}

// The first column from x0 that draws, or x1 + 1.
int32_t FirstDrawnColumn(const SpriteSpan& s) {
  const EngineState& g = gEngine;
  SpriteColumn column;
  int32_t x = s.x0;
  while (x <= s.x1 && !SpriteColumnAt(s, g.glass.depth, g.WallDepth, x, column)) ++x;
  return x;
}

// Rows of n neighbouring sprite columns that show the same texture column,
// none of them the wrapped last row, so the texture row needs no mask;
// magenta is left out.
// kColumns > 0: that many columns, known when compiled, so that a row is a
// few wide stores rather than a loop (a near sprite fills most of the frame,
// often more than once); 0: n columns.
template <int kColumns, typename Shade>
inline void DrawSpriteRowsOf(uint32_t* out, int n, const uint32_t* column, uint32_t v, uint32_t step,
                             const uint32_t* end, Shade& shade) {
  for (; out != end; out += kScreenWidth, v += step) {
    const uint32_t texel = column[v >> 16];
    if (texel == kTransparentTexel) continue;
    const uint32_t pixel = shade(texel);
    if constexpr (kColumns > 0) {
      for (int i = 0; i < kColumns; ++i) out[i] = pixel;
    } else {
      for (int i = 0; i < n; ++i) out[i] = pixel;
    }
  }
}

template <typename Shade>
inline void DrawSpriteRows(uint32_t* out, int n, const uint32_t* column, uint32_t v, uint32_t step, int32_t rows,
                           Shade& shade) {
  const uint32_t* const end = out + rows * kScreenWidth;
  switch (n) {
    case 1: return DrawSpriteRowsOf<1>(out, n, column, v, step, end, shade);
    case 2: return DrawSpriteRowsOf<2>(out, n, column, v, step, end, shade);
    case 3: return DrawSpriteRowsOf<3>(out, n, column, v, step, end, shade);
    case 4: return DrawSpriteRowsOf<4>(out, n, column, v, step, end, shade);
    case 5: return DrawSpriteRowsOf<5>(out, n, column, v, step, end, shade);
    case 6: return DrawSpriteRowsOf<6>(out, n, column, v, step, end, shade);
    case 7: return DrawSpriteRowsOf<7>(out, n, column, v, step, end, shade);
    case 8: return DrawSpriteRowsOf<8>(out, n, column, v, step, end, shade);
    default: return DrawSpriteRowsOf<0>(out, n, column, v, step, end, shade);
  }
}

// Every drawing column of the sprite from column x on. kMagnified: the
// sprite shows each texture column in two or more neighbouring screen
// columns, and those that draw are drawn together.
template <bool kMagnified, typename Shade>
void DrawSpriteColumns(const SpriteSpan& s, int32_t x, Shade shade) {
  EngineState& g = gEngine;
  const int32_t* const glassDepth = g.glass.depth;
  const int32_t* const wallDepth = g.WallDepth;
  uint32_t* const frame = g.frame.pixels;
  SpriteColumn c, next;
  while (x <= s.x1) {
    if (!SpriteColumnAt(s, glassDepth, wallDepth, x, c)) {
      ++x;
      continue;
    }
    int n = 1;
    while (kMagnified && x + n <= s.x1 && SpriteColumnAt(s, glassDepth, wallDepth, x + n, next) && next.u == c.u) ++n;
    const uint32_t* const column = s.texture + c.u * 128;
    uint32_t* const out = frame + (s.top + c.from) * kScreenWidth + x;
    int32_t rows = c.to - c.from + 1;
    if (c.to == s.rows && s.wraps) {
      // Row k = rows lands on 128 * 65536 exactly: texture row 0.
      --rows;
      if (column[0] != kTransparentTexel) {
        const uint32_t pixel = shade(column[0]);
        for (int i = 0; i < n; ++i) out[rows * kScreenWidth + i] = pixel;
      }
    }
    DrawSpriteRows(out, n, column, static_cast<uint32_t>(c.from) * static_cast<uint32_t>(s.rowStep),
                   static_cast<uint32_t>(s.rowStep), rows, shade);
    x += n;
  }
}

// The tint of entity index for this frame: shaded when first asked for.
Tint SpriteTint(int32_t index, const EntityRecord& e, int32_t depth) {
  SpriteShades& shades = gEngine.spriteShades;
  int32_t* const tint = shades.tint[index];
  if (!shades.shaded[index]) {
    ShadeSample(e.x, e.y, depth, 0);
    const int32_t* const t = gEngine.light.tint;
    tint[0] = t[0];
    tint[1] = t[1];
    tint[2] = t[2];
    shades.shaded[index] = 1;
  }
  return Tint{tint[0], tint[1], tint[2]};
}

// Modern rules: a dead enemy lies on the floor, as wide as it stood and as
// high as its scale says, so that it does not read as a small guard far away.
bool LyingCorpse(int32_t index) {
  const EntityState& es = gEngine.entityState;
  return ModernRules() && es.kind[index] == kKindEnemy && es.state[index] == 3;
}

// Where the sprite lands on the screen; false when it is behind the player
// or off the screen.
bool PlaceSprite(const EntityRecord& e, int32_t index, int32_t px, int32_t py, int32_t C, int32_t S,
                 SpritePass pass, SpriteSpan& s) {
  const int32_t dx = e.x - px;
  const int32_t dy = e.y - py;
  const int32_t depth = WideMul16(dx, C) - WideMul16(dy, S);
  if (depth <= 8) return false;
  const int32_t lateral = WideMul16(dx, S) + WideMul16(dy, C);
  const int32_t sx = static_cast<int32_t>(static_cast<uint32_t>(lateral) * static_cast<uint32_t>(kFocalLength)) / depth + kScreenWidth / 2;
  const int32_t base = kFocalLength * 64 / depth;  // 15296 / depth
  const int32_t f = e.scale == 0 ? 65536 : static_cast<int32_t>(e.scale);
  int32_t rows = WideMul16(base, f);
  if (rows <= 0) rows = 1;
  const int32_t size = LyingCorpse(index) && base > 0 ? base : rows;

  const int32_t left = sx - size / 2;
  int32_t x0 = left < 0 ? 0 : left;
  int32_t x1 = left + size - 1;
  if (x1 >= kScreenWidth) x1 = kScreenWidth - 1;
  if (x0 > x1) return false;
  // The foot stays on the floor line of a full-size sprite; scaling grows it upward.
  const int32_t bottom = kScreenHeight / 2 + base / 2;
  const int32_t top = bottom - rows;
  const int32_t y0 = top < 0 ? 0 : top;
  const int32_t y1 = bottom >= kScreenHeight ? kScreenHeight - 1 : bottom;
  if (y0 > y1) return false;

  const uint32_t slot = e.texture & 15;
  const SpriteBounds& bounds = gEngine.renderTextures.sprites;
  const int32_t step = 0x800000 / size;
  const int32_t rowStep = rows == size ? step : 0x800000 / rows;
  // Screen row k of the sprite (from its top) shows texture row ((k * step) >> 16) & 127,
  // which is floor(128k / size) or one less. So rows first..last can only show up
  // in k from ceil(first * size / 128) to ceil((last + 2) * size / 128) - 1, and
  // columns likewise. Row k = size wraps to texture row 0 when step divides 2^23.
  // Past 2^15 the estimate loses its bound, and every row is read.
  const bool narrow = size <= 32768;
  if (narrow) {
    const int32_t head = bounds.headColumns[slot];
    const int32_t last = 127 - static_cast<int32_t>(bounds.tailColumns[slot]);
    if (head > last) return false;
    const int32_t from = left + ((head * size + 127) >> 7);
    const int32_t to = left + (((last + 2) * size - 1) >> 7);
    if (from > x0) x0 = from;
    if (to < x1) x1 = to;
  }
  s = SpriteSpan{bounds.headRows[slot],
                 bounds.tailRows[slot],
                 gEngine.renderTextures.columns[slot],
                 pass,
                 depth,
                 left,
                 x0,
                 x1,
                 top,
                 y0 - top,
                 y1 - top,
                 size,
                 step,
                 rows,
                 rowStep,
                 narrow,
                 static_cast<uint32_t>(rows) * static_cast<uint32_t>(rowStep) == 0x800000u};
  return true;
}

// The sprite's columns from x on, in its look.
template <bool kMagnified>
void DrawSprite(const SpriteSpan& s, int32_t x, bool lit, int32_t index, const EntityRecord& e) {
  // Modern rules: a hit enemy flashes pale red, a dead one lies darkened.
  if (ModernRules()) {
    const EntityState& es = gEngine.entityState;
    if (es.hitFlash[index] > 0) {
      DrawSpriteColumns<kMagnified>(s, x, [](uint32_t t) { return ((t & 0xFEFEFEu) >> 1) + 0x806060u; });
      return;
    }
    if (es.kind[index] == kKindEnemy && es.state[index] == 3) {
      DrawSpriteColumns<kMagnified>(s, x, [](uint32_t t) { return (t & 0xFCFCFCu) >> 2; });
      return;
    }
  }
  if (lit) {
    DrawSpriteColumns<kMagnified>(s, x, TintRuns{SpriteTint(index, e, s.depth)});
    return;
  }
  const UnlitLook look = UnlitLookAt(s.depth, 0);
  if (look.far) {
    DrawSpriteColumns<kMagnified>(s, x, [](uint32_t) { return kUnlitFarColour; });
  } else if (look.halvings == 0) {
    DrawSpriteColumns<kMagnified>(s, x, [](uint32_t t) { return t; });
  } else {
    DrawSpriteColumns<kMagnified>(s, x, Halve);
  }
}

// SpriteOrder: every entity, farthest first; equal distances keep index order.
void SortSprites(int32_t px, int32_t py) {
  EngineState& g = gEngine;
  const int32_t count = g.entities.count;
  EntityRecord* const records = g.entities.records;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t dx = static_cast<uint32_t>(records[i].x) - static_cast<uint32_t>(px);
    const uint32_t dy = static_cast<uint32_t>(records[i].y) - static_cast<uint32_t>(py);
    records[i].distanceSq = dx * dx + dy * dy;
    g.SpriteOrder[i] = i;
  }
  // Insertion sort.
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
}

}  // namespace

void DrawSprites(SpritePass pass) {
  EngineState& g = gEngine;
  const int32_t count = g.entities.count;
  if (count == 0) return;
  const int32_t px = g.player.x;
  const int32_t py = g.player.y;
  const int32_t r = ReduceAngle(512 - g.player.angle);
  const int32_t C = g.tables.CosTable[r];
  const int32_t S = g.tables.SinTable[r];
  SortSprites(px, py);
  // A frame's shading starts with its first pass; so does a lone call of either pass.
  SpriteShades& shades = g.spriteShades;
  if (pass == SpritePass::kBehindGlass) {
    for (uint8_t& shaded : shades.shaded) shaded = 0;
  }

  const bool lit = g.light.LightingMode != 0;
  for (int32_t n = 0; n < count; ++n) {
    const int32_t index = g.SpriteOrder[n];
    const EntityRecord& e = g.entities.records[index];
    if (e.texture == 0) continue;  // removed
    SpriteSpan s;
    if (!PlaceSprite(e, index, px, py, C, S, pass, s)) continue;
    const int32_t x = FirstDrawnColumn(s);
    if (x > s.x1) continue;  // nothing to draw: not shaded either

    if (s.step <= 32768) {
      DrawSprite<true>(s, x, lit, index, e);
    } else {
      DrawSprite<false>(s, x, lit, index, e);
    }
  }
  if (pass == SpritePass::kBeforeGlass) {
    for (uint8_t& shaded : shades.shaded) shaded = 0;
  }
}

// The sprite drawn last at (x, y): both passes in the frame's order, each
// sprite placed, clipped and read as DrawSprites does.
int32_t SpriteAtPixel(int32_t x, int32_t y) {
  EngineState& g = gEngine;
  const int32_t count = g.entities.count;
  if (count <= 0 || x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return -1;
  const int32_t px = g.player.x;
  const int32_t py = g.player.y;
  const int32_t r = ReduceAngle(512 - g.player.angle);
  const int32_t C = g.tables.CosTable[r];
  const int32_t S = g.tables.SinTable[r];
  SortSprites(px, py);
  int32_t top = -1;
  const SpritePass passes[2] = {SpritePass::kBehindGlass, SpritePass::kBeforeGlass};
  for (const SpritePass pass : passes) {
    for (int32_t n = 0; n < count; ++n) {
      const int32_t index = g.SpriteOrder[n];
      const EntityRecord& e = g.entities.records[index];
      if (e.texture == 0) continue;
      SpriteSpan s;
      if (!PlaceSprite(e, index, px, py, C, S, pass, s) || x < s.x0 || x > s.x1) continue;
      SpriteColumn c;
      if (!SpriteColumnAt(s, g.glass.depth, g.WallDepth, x, c)) continue;
      const int32_t k = y - s.top;
      if (k < c.from || k > c.to) continue;
      const uint32_t v = (static_cast<uint32_t>(k) * static_cast<uint32_t>(s.rowStep)) >> 16;
      const uint32_t texel = s.texture[c.u * 128 + (v & 127u)];
      if (texel != kTransparentTexel) top = index;
    }
  }
  return top;
}

bool SpriteScreenPlace(int32_t index, SpriteScreenRect* rect) {
  EngineState& g = gEngine;
  if (index < 0 || index >= g.entities.count || index >= kMaxEntities) return false;
  const EntityRecord& e = g.entities.records[index];
  if (e.texture == 0) return false;
  const int32_t r = ReduceAngle(512 - g.player.angle);
  SpriteSpan s;
  if (!PlaceSprite(e, index, g.player.x, g.player.y, g.tables.CosTable[r], g.tables.SinTable[r],
                   SpritePass::kBehindGlass, s))
    return false;
  rect->left = s.left;
  rect->top = s.top;
  rect->size = s.size;
  return true;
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

// Rows of n glass columns that share one record, inside the frame band:
// halve(pixel) + halve(texel) + streak, the texel and its streak computed
// once per row. kHalvings is the darkening of the texel (a y-face, a depth of
// 350 or more) plus the blend's own halving, in one mask and shift; kFar
// stands for the texel 0x111111 of a far column, whose half is 0x080808.
template <int kHalvings, bool kFar, int kColumns>
inline void BlendGlassRows(uint32_t* out, int n, const uint32_t* column, const uint32_t* streaks, uint32_t v,
                           uint32_t vstep, int32_t rows) {
  if (kColumns != 0) n = kColumns;
  constexpr uint32_t kMask = kHalvings == 1 ? 0xFEFEFEu : kHalvings == 2 ? 0xFCFCFCu : 0xF8F8F8u;
  for (int32_t k = 0; k < rows; ++k, out += kScreenWidth, v += vstep) {
    const uint32_t tv = v >> 16;  // 6..121 here: no wrap
    const uint32_t half = kFar ? (kUnlitFarColour & 0xFEFEFEu) >> 1 : (column[tv] & kMask) >> kHalvings;
    const uint32_t add = half + streaks[tv];  // one plain addition: channels may carry
    for (int i = 0; i < n; ++i) out[i] = ((out[i] & 0xFEFEFEu) >> 1) + add;
  }
}

// Rows of n glass columns in the opaque frame band: the darkened texel.
template <int kColumns>
inline void OpaqueGlassRows(uint32_t* out, int n, const uint32_t* column, uint32_t v, uint32_t vstep,
                            int32_t rows, uint32_t mask, int shift, uint32_t far) {
  if (kColumns != 0) n = kColumns;
  for (int32_t k = 0; k < rows; ++k, out += kScreenWidth, v += vstep) {
    const uint32_t pixel = ((column[(v >> 16) & 127u] & mask) >> shift) | far;
    for (int i = 0; i < n; ++i) out[i] = pixel;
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

// Whether columns a and b hold the same glass record (and so draw the same glass).
inline bool SameGlass(const GlassColumns& g, int a, int b) {
  return g.depth[a] == g.depth[b] && g.top[a] == g.top[b] && g.bottom[a] == g.bottom[b] &&
         g.height[a] == g.height[b] && g.texColumn[a] == g.texColumn[b] && g.face[a] == g.face[b];
}

// The glass of column c over n columns from c that share its record;
// kColumns, when not 0, is n known in advance.
template <int kColumns>
void DrawGlassColumns(int c, int n) {
  EngineState& g = gEngine;
  const uint32_t* const texture = g.renderTextures.columns[kTileGlass];
  const int32_t d = g.glass.depth[c];
  const int32_t t = g.glass.top[c];
  const int32_t b = g.glass.bottom[c];
  const int32_t h = g.glass.height[c];
  const uint32_t u = static_cast<uint32_t>(g.glass.texColumn[c]);
  const uint32_t vstep = TextureStep(h);
  // Row k of the slice (k = 0 at its unclipped top) shows texture row
  // ((k * vstep) >> 16) & 127; rows t..b are k0..k1.
  const int32_t k0 = t - kScreenHeight / 2 + h / 2;
  const int32_t k1 = b - kScreenHeight / 2 + h / 2;
  // Glass takes the unlit look in every mode: it is never tinted.
  const UnlitLook look = UnlitLookAt(d, g.glass.face[c]);
  const int shift = look.halvings;
  const uint32_t mask = look.far ? 0u : shift == 0 ? 0xFFFFFFFFu : shift == 1 ? 0xFEFEFEu : 0xFCFCFCu;
  const uint32_t far = look.far ? kUnlitFarColour : 0u;
  const uint32_t* const column = texture + u * 128u;
  uint32_t* const out = g.frame.pixels + t * kScreenWidth + c;
  if (u < 6 || u > 121) {
    // The whole column lies in the opaque frame band.
    OpaqueGlassRows<kColumns>(out, n, column, static_cast<uint32_t>(k0) * vstep, vstep, k1 - k0 + 1, mask, shift, far);
    return;
  }
  // Texture rows 0..5 and 122..127 are the band, and so is the wrap of the
  // last row to row 0; rows kA..kB - 1 lie inside it.
  const int32_t kA = FirstRowReaching(6, h, vstep, k0, k1);
  const int32_t kB = FirstRowReaching(122, h, vstep, kA, k1);
  OpaqueGlassRows<kColumns>(out, n, column, static_cast<uint32_t>(k0) * vstep, vstep, kA - k0, mask, shift, far);
  uint32_t* const inside = out + (kA - k0) * kScreenWidth;
  const uint32_t* const streaks = kStreaks.add + u;
  const uint32_t vA = static_cast<uint32_t>(kA) * vstep;
  const int32_t rows = kB - kA;
  if (look.far) {
    BlendGlassRows<0, true, kColumns>(inside, n, column, streaks, vA, vstep, rows);
  } else if (shift == 0) {
    BlendGlassRows<1, false, kColumns>(inside, n, column, streaks, vA, vstep, rows);
  } else if (shift == 1) {
    BlendGlassRows<2, false, kColumns>(inside, n, column, streaks, vA, vstep, rows);
  } else {
    BlendGlassRows<3, false, kColumns>(inside, n, column, streaks, vA, vstep, rows);
  }
  OpaqueGlassRows<kColumns>(out + (kB - k0) * kScreenWidth, n, column, static_cast<uint32_t>(kB) * vstep, vstep, k1 - kB + 1,
                  mask, shift, far);
}

}  // namespace

void DrawGlass() {
  const GlassColumns& glass = gEngine.glass;
  for (int c = 0; c < kScreenWidth;) {
    if (glass.depth[c] == 0) {
      ++c;
      continue;
    }
    // Columns that share a ray share its record: drawn together.
    int n = 1;
    while (c + n < kScreenWidth && SameGlass(glass, c, c + n)) ++n;
    // Nearly every ray is shared by 3 or 4 columns: those get loops of their own.
    if (n == 3) {
      DrawGlassColumns<3>(c, n);
    } else if (n == 4) {
      DrawGlassColumns<4>(c, n);
    } else {
      DrawGlassColumns<0>(c, n);
    }
    c += n;
  }
}
