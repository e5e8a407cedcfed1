// The comparison raycaster of float_raycaster.h, written the way the
// common tutorials do it: a camera plane, per-column DDA, perpendicular wall
// distance, a texture column per slice, and per-row floor casting.
#include "bench/float_raycaster.h"

#include <cmath>

#include "app/engine_state.h"
#include "world/tile_codes.h"

namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
constexpr double kFocal = 239.0;  // pixels: one cell away is 239 pixels tall
constexpr int kFloorSlot = 3;
constexpr int kCeilingSlot = 4;

// Open doors and glass let the ray through, so the wall behind them is drawn instead.
inline bool Blocks(int code) { return code != kTileEmpty && code != kTileOpenDoor && code != kTileGlass; }

}  // namespace

// Floor and ceiling fill all 240 rows first and the wall slices then paint over them, so frame
// needs no clearing but must hold kScreenPixels values.
void RenderFloatRaycaster(uint32_t* frame) {
  const EngineState& g = gEngine;
  // A full turn is 512 angle units and a cell is 64 position units: x = 224 becomes 3.5, the
  // middle of cell 3.
  const double angle = g.player.angle * (2.0 * M_PI / 512.0);
  const double posX = g.player.x / 64.0, posY = g.player.y / 64.0;
  const double dirX = std::cos(angle), dirY = std::sin(angle);
  // Half the screen width over the focal length: the camera plane.
  const double planeLength = (kWidth / 2.0) / kFocal;
  const double planeX = -dirY * planeLength, planeY = dirX * planeLength;
  const uint32_t* const floorTexture = g.textures.slots[kFloorSlot];
  const uint32_t* const ceilingTexture = g.textures.slots[kCeilingSlot];

  // Floor and ceiling: each row below the horizon is one distance; step
  // across it from the leftmost ray to the rightmost.
  const double rayX0 = dirX - planeX, rayY0 = dirY - planeY;
  const double rayX1 = dirX + planeX, rayY1 = dirY + planeY;
  for (int y = kHeight / 2; y < kHeight; ++y) {
    // Counting from 1 avoids a division by zero at the horizon: row 120 lies 119.5 cells away, row
    // 239 about 1.
    const int p = y - kHeight / 2 + 1;
    const double rowDistance = (0.5 * kFocal) / p;
    const double stepX = rowDistance * (rayX1 - rayX0) / kWidth;
    const double stepY = rowDistance * (rayY1 - rayY0) / kWidth;
    double floorX = posX + rowDistance * rayX0;
    double floorY = posY + rowDistance * rayY0;
    uint32_t* const floorRow = frame + y * kWidth;
    // The eye is at half the wall height, so the mirrored row has the same distance and one cast
    // serves both: row 120 pairs with 119, 239 with 0.
    uint32_t* const ceilingRow = frame + (kHeight - 1 - y) * kWidth;
    for (int x = 0; x < kWidth; ++x) {
      const int cellX = static_cast<int>(std::floor(floorX));
      const int cellY = static_cast<int>(std::floor(floorY));
      const int tx = static_cast<int>(128.0 * (floorX - cellX)) & 127;
      const int ty = static_cast<int>(128.0 * (floorY - cellY)) & 127;
      floorX += stepX;
      floorY += stepY;
      floorRow[x] = floorTexture[ty * 128 + tx];
      ceilingRow[x] = ceilingTexture[ty * 128 + tx];
    }
  }

  for (int x = 0; x < kWidth; ++x) {
    const double cameraX = 2.0 * x / kWidth - 1.0;
    const double rayX = dirX + planeX * cameraX, rayY = dirY + planeY * cameraX;
    int mapX = static_cast<int>(std::floor(posX)), mapY = static_cast<int>(std::floor(posY));
    // The ray's parameter between two grid lines of one axis; 1e30 keeps a ray parallel to those
    // lines from ever choosing that axis.
    const double deltaX = rayX == 0 ? 1e30 : std::fabs(1.0 / rayX);
    const double deltaY = rayY == 0 ? 1e30 : std::fabs(1.0 / rayY);
    int stepX, stepY;
    double sideX, sideY;
    if (rayX < 0) {
      stepX = -1;
      sideX = (posX - mapX) * deltaX;
    } else {
      stepX = 1;
      sideX = (mapX + 1.0 - posX) * deltaX;
    }
    if (rayY < 0) {
      stepY = -1;
      sideY = (posY - mapY) * deltaY;
    } else {
      stepY = 1;
      sideY = (mapY + 1.0 - posY) * deltaY;
    }
    int side = 0, code = 1;
    for (;;) {
      if (sideX < sideY) {
        sideX += deltaX;
        mapX += stepX;
        side = 0;
      } else {
        sideY += deltaY;
        mapY += stepY;
        side = 1;
      }
      // Tested before the cell is read, because the grid has only 32 by 32 cells.
      if (mapX < 0 || mapY < 0 || mapX > 31 || mapY > 31) break;
      code = g.world.grid.cells[CellIndex(mapX, mapY)];
      if (Blocks(code)) break;
    }
    // The loop has already added the step beyond the hit, so it is taken back. The result is
    // measured along the view direction, which keeps flat walls flat.
    double distance = side == 0 ? sideX - deltaX : sideY - deltaY;
    // Keeps the division finite and the height within an int: 239 / 1e-6 is 239,000,000.
    if (distance < 1e-6) distance = 1e-6;
    const int lineHeight = static_cast<int>(kFocal / distance);
    int top = -lineHeight / 2 + kHeight / 2;
    if (top < 0) top = 0;
    int bottom = lineHeight / 2 + kHeight / 2;
    if (bottom >= kHeight) bottom = kHeight - 1;

    double wallX = side == 0 ? posY + distance * rayY : posX + distance * rayX;
    wallX -= std::floor(wallX);
    int texX = static_cast<int>(wallX * 128.0);
    // Flipping two of the four facings makes the texture run the same way across the screen on
    // each.
    if ((side == 0 && rayX > 0) || (side == 1 && rayY < 0)) texX = 127 - texX;
    const uint32_t* const texture = g.textures.slots[code & 15];
    const double step = 128.0 / lineHeight;
    // A slice cut off by the screen's top starts part-way down its texture: height 478 gives top 0
    // and texel 119 * 128 / 478, about 31.9.
    double texPos = (top - kHeight / 2 + lineHeight / 2) * step;
    for (int y = top; y <= bottom; ++y) {
      const int texY = static_cast<int>(texPos) & 127;
      texPos += step;
      uint32_t colour = texture[texY * 128 + texX];
      // Halves each channel to darken these faces; the mask clears the bit shifted in from the
      // channel above.
      if (side == 1) colour = (colour >> 1) & 0x7F7F7F;
      frame[y * kWidth + x] = colour;
    }
  }
}
