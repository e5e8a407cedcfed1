// Entities as camera-facing sprites in two passes around the translucent glass.
#pragma once
#include <cstdint>

#include "world/level_records.h"

// Where each sprite texture is opaque, so the sprite pass can skip transparent
// columns and rows without reading them; part of the renderer's copies of the
// bank (RenderTextures). All zero (the initial state) claims nothing is
// transparent: everything is read, still correct.
struct SpriteBounds {
  uint8_t headRows[16][128];  // per slot and texture column: the first opaque row (128: none)
  uint8_t tailRows[16][128];  // 127 - the last opaque row (128: none)
  uint8_t headColumns[16];    // per slot: the first column holding an opaque texel (128: none)
  uint8_t tailColumns[16];    // 127 - the last such column
};

// The tints of the sprites shaded in this frame, by entity index: the light
// model shades a sprite once per frame, when it first draws a column, and
// its other pass reuses the tint.
struct SpriteShades {
  int32_t tint[kMaxEntities][3];
  uint8_t shaded[kMaxEntities];  // 1: tint holds this frame's tint
};

// The sprites at or behind the glass of each column (all of them where a
// column has none), then, after the glass, those in front of it.
enum class SpritePass { kBehindGlass = 1, kBeforeGlass = 2 };

// RenderWorld calls kBehindGlass, DrawGlass, kBeforeGlass, in that order.
void DrawSprites(SpritePass pass);
void DrawGlass();
// The bounds of the bank's textures; part of BuildRenderTextures.
void BuildSpriteBounds(SpriteBounds& bounds);
