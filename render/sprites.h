// Entities as camera-facing sprites in two passes around the translucent glass.
#pragma once
#include <cstdint>
#include "render/render_state.h"

// The sprites at or behind the glass of each column (all of them where a
// column has none), then, after the glass, those in front of it.
enum class SpritePass { kBehindGlass = 1, kBeforeGlass = 2 };

// RenderWorld calls kBehindGlass, DrawGlass, kBeforeGlass, in that order.
void DrawSprites(SpritePass pass);
void DrawGlass();
// The bounds of the bank's textures; part of BuildRenderTextures.
void BuildSpriteBounds(SpriteBounds& bounds);
