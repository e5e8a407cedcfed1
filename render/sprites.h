// Entities as camera-facing sprites in two passes around the translucent glass.
#pragma once
#include <cstdint>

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

void DrawSprites(int pass);
void DrawGlass();
// The bounds of the bank's textures; part of BuildRenderTextures.
void BuildSpriteBounds(SpriteBounds& bounds);
