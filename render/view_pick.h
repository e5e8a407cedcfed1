// What the last frame drew at one pixel, found with the renderer's own ray,
// depth records and sprite order: the editor's live view picks with it.
#pragma once
#include <cstdint>

enum ViewPickKind : int32_t {
  kPickNothing = 0,
  kPickWall = 1,     // a wall, door or portal cell (tile tells which) and its face
  kPickGlass = 2,    // the first glass cell the column's ray crossed
  kPickEntity = 3,   // the sprite drawn on top at the pixel
  kPickFloor = 4,
  kPickCeiling = 5,
};

struct ViewPixelPick {
  int32_t kind = kPickNothing;
  int32_t cellX = -1, cellY = -1;  // the cell (of the wall, the glass, the floor or ceiling point)
  int32_t face = 0;                // walls and glass: 0 a face across x, 1 a face across y
  int32_t tile = 0;                // walls: the tile code met
  int32_t entity = -1;             // sprites: the entity index
  int32_t worldX = 0, worldY = 0;  // floor and ceiling: the point under the pixel, world units
};

// The pixel (x, y) of the frame RenderWorld drew last, with the player's pose
// and the grid it drew with. Call right after RenderWorld.
ViewPixelPick PickViewPixel(int32_t x, int32_t y);
// The floor (row y below the horizon) or ceiling point the pixel shows,
// whatever was drawn over it: where a dragged sprite goes.
ViewPixelPick FloorUnderPixel(int32_t x, int32_t y);
// Where entity index stands on the screen as the sprite pass places it
// (before any wall hides it): false when it is behind the camera or off screen.
struct SpriteScreenRect {
  int32_t left, top, size;
};
bool SpriteScreenPlace(int32_t index, SpriteScreenRect* rect);

// Renderer internals the pick shares (render/raycaster.cpp and render/sprites.cpp).
struct ColumnWallHit {
  int32_t cellX, cellY, face, tile, top, bottom;
  int32_t glassCell;  // -1 when the ray crossed no glass
};
ColumnWallHit MarchColumnForPick(int32_t x);
int32_t SpriteAtPixel(int32_t x, int32_t y);  // entity index, -1 for none
