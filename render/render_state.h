// The renderer's state: its copies of the texture bank and the per-column
// records the wall pass leaves for the sprite pass and the weapons.
// Records only: the functions are in render/raycaster.h and render/sprites.h.
#pragma once
#include <cstdint>
#include "app/screen_geometry.h"
#include "world/level_records.h"
#include "world/textures_state.h"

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

struct GlassColumns {
  int32_t depth[kScreenWidth];   // 0 = the column's ray crossed no glass
  int32_t top[kScreenWidth];
  int32_t bottom[kScreenWidth];
  int32_t height[kScreenWidth];
  int32_t texColumn[kScreenWidth];
  int32_t face[kScreenWidth];    // 0 x-face, 1 y-face
};

// The renderer's copies of the texture bank, derived from it and rebuilt by
// BuildRenderTextures whenever the bank changes. Each texture is stored on its
// side, texel (u, v) at u * 128 + v: a wall slice, a sprite column or a glass
// column then reads one run of memory instead of one texel per 512 bytes.
struct RenderTextures {
  uint32_t columns[17][kTextureTexels];  // slots 0 to 15, then the portal texture
  SpriteBounds sprites;
};

// The tints of the sprites shaded in this frame, by entity index: the light
// model shades a sprite once per frame, when it first draws a column, and
// its other pass reuses the tint.
struct SpriteShades {
  int32_t tint[kMaxEntities][3];
  uint8_t shaded[kMaxEntities];  // 1: tint holds this frame's tint
};
