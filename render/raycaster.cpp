// The player's view: floor and ceiling fills, then one grid-stepping ray per
// screen column (shared by neighbouring columns of the same angle) with a
// textured wall slice, then sprites and glass.
//
// Distances along a ray are "ray units", 256 per world unit (16384 per cell).
#include "render/raycaster.h"

#include "app/engine_state.h"
#include "lighting/light_model.h"
#include "render/sprites.h"
#include "world/map_grid.h"

namespace {

constexpr int32_t kFarStep = (1 << 30) - 1;  // stands in for a division by a zero direction
constexpr int32_t kFocalHeight = 0x3BC000;   // 239 * 16384: one cell away is 239 pixels tall

struct Slice {
  int32_t depth;
  int32_t h;
  int32_t top;
  int32_t bottom;
  int32_t u;
};

// Depth, height, clipped rows and texture column of a face met after dist ray units.
inline Slice MeasureSlice(int32_t dist, int32_t columnCos, int face, int32_t dx, int32_t dy,
                          int32_t px, int32_t py) {
  Slice s;
  int32_t perp = WideMul16(dist, columnCos);
  if (perp <= 1) perp = 1;
  s.depth = (perp + 128) >> 8;
  if (s.depth < 1) s.depth = 1;
  s.h = kFocalHeight / perp;
  if (s.h < 1) s.h = 1;
  const int32_t half = s.h / 2;
  s.top = 120 - half;
  if (s.top < 0) s.top = 0;
  s.bottom = 120 + half;
  if (s.bottom >= 240) s.bottom = 239;
  // The 16.16 world coordinate of the hit along the face; two texels per world unit.
  const int32_t p = face == 0 ? py : px;
  const int32_t d = face == 0 ? dy : dx;
  const uint32_t hit = static_cast<uint32_t>(WideMulShift(dist, d, 8)) + static_cast<uint32_t>(p) * 65536u;
  int32_t u = static_cast<int32_t>((hit >> 15) & 127u);
  if (face == 0 ? dx > 0 : dy < 0) u = 127 - u;
  s.u = u;
  return s;
}

// Rows of one wall slice into n adjacent columns that share its ray.
template <typename Shade>
inline void DrawSliceRows(uint32_t* out, int32_t rows, int n, const uint32_t* column, uint32_t v,
                          uint32_t vstep, Shade shade) {
  for (int32_t y = 0; y < rows; ++y, out += kScreenWidth, v += vstep) {
    const uint32_t pixel = shade(column[(v >> 16) & 127u]);
    for (int i = 0; i < n; ++i) out[i] = pixel;
  }
}

struct Ray {
  int32_t sideX, sideY;  // ray units to the next grid line along x and along y
  int32_t mx, my;        // the cell reached
  int face;              // of the last step: 0 along x, 1 along y
  int tile;              // of the cell reached
};

// Marches a ray to the wall it hits, recording the first glass cell it crosses
// into column c of GlassColumns; returns whether it crossed one. kFromInside:
// the ray starts inside the grid, so counting the steps left to the border
// stands in for testing both coordinates at each step.
template <bool kFromInside>
inline bool MarchRay(Ray& r, const MapGrid& grid, int32_t deltaX, int32_t deltaY, int32_t stepX, int32_t stepY,
                     int32_t columnCos, int32_t dx, int32_t dy, int32_t px, int32_t py, int c) {
  int32_t leftX = stepX > 0 ? 31 - r.mx : r.mx;
  int32_t leftY = stepY > 0 ? 31 - r.my : r.my;
  bool glassSeen = false;
  for (;;) {
    // Sums wrap as unsigned: no signed overflow even for far rays.
    if (r.sideX < r.sideY) {
      r.sideX = static_cast<int32_t>(static_cast<uint32_t>(r.sideX) + static_cast<uint32_t>(deltaX));
      r.mx += stepX;
      r.face = 0;
      if (kFromInside && --leftX < 0) break;
    } else {
      r.sideY = static_cast<int32_t>(static_cast<uint32_t>(r.sideY) + static_cast<uint32_t>(deltaY));
      r.my += stepY;
      r.face = 1;
      if (kFromInside && --leftY < 0) break;
    }
    const int tile = kFromInside ? grid.cells[r.my * 32 + r.mx] : GridTileAt(grid, r.mx, r.my);
    if (tile == kTileEmpty) continue;
    if (tile == kTileGlass) {
      if (!glassSeen) {
        glassSeen = true;
        const int32_t gd = r.face == 0 ? r.sideX - deltaX : r.sideY - deltaY;
        const Slice gs = MeasureSlice(gd, columnCos, r.face, dx, dy, px, py);
        GlassColumns& glass = gEngine.glass;
        glass.depth[c] = gs.depth;
        glass.top[c] = gs.top;
        glass.bottom[c] = gs.bottom;
        glass.height[c] = gs.h;
        glass.texColumn[c] = gs.u;
        glass.face[c] = r.face;
      }
      continue;
    }
    if (IsBlocking(tile)) {
      r.tile = tile;
      return glassSeen;
    }
  }
  r.tile = 1;  // outside the grid
  return glassSeen;
}

void FillRows(uint32_t* from, uint32_t* to, uint32_t colour) {
  for (uint32_t* p = from; p != to; ++p) *p = colour;
}

}  // namespace

void RenderWorld() {
  EngineState& g = gEngine;
  const int32_t px = g.player.x;
  const int32_t py = g.player.y;
  const int32_t angle = g.player.angle;
  const bool lit = g.light.LightingMode != 0;
  uint32_t* const frame = g.frame.pixels;

  // Floor and ceiling, shaded at the player's own position.
  ShadeSample(px, py, 0, 0);
  uint32_t ceiling = ApplyTint(g.world.ceilingColour);
  uint32_t floor = ApplyTint(g.world.floorColour);
  if (!lit && g.stats.muzzleTimer != 0) {
    // One plain addition: a full channel carries into the next.
    ceiling += 0x202020u;
    floor += 0x202020u;
  }
  FillRows(frame, frame + 120 * kScreenWidth, ceiling);
  FillRows(frame + 120 * kScreenWidth, frame + 240 * kScreenWidth, floor);

  const int32_t startX = px >> 6;
  const int32_t startY = py >> 6;
  const AngleTables& tables = g.tables;
  for (int c = 0; c < kScreenWidth;) {
    // Neighbouring columns with the same angle offset (about three per angle)
    // cast the same ray and see the same slice: it is marched and measured once.
    const int32_t columnAngle = tables.ColumnAngleTable[c];
    const int32_t columnCos = tables.ColumnCosTable[c];
    int n = 1;
    while (c + n < kScreenWidth && tables.ColumnAngleTable[c + n] == columnAngle &&
           tables.ColumnCosTable[c + n] == columnCos) {
      ++n;
    }
    const int32_t a = (columnAngle + angle) & 511;
    const int32_t dx = tables.CosTable[a];
    const int32_t dy = tables.SinTable[a];
    const int32_t deltaX = dx == 0 ? kFarStep : (1 << 30) / (dx < 0 ? -dx : dx);
    const int32_t deltaY = dy == 0 ? kFarStep : (1 << 30) / (dy < 0 ? -dy : dy);
    int32_t stepX = 1, stepY = 1, sideX, sideY;
    if (dx == 0) {
      sideX = kFarStep;
    } else if (dx < 0) {
      stepX = -1;
      sideX = WideMulShift(px - startX * 64, deltaX, 6);
    } else {
      sideX = WideMulShift((startX + 1) * 64 - px, deltaX, 6);
    }
    if (dy == 0) {
      sideY = kFarStep;
    } else if (dy < 0) {
      stepY = -1;
      sideY = WideMulShift(py - startY * 64, deltaY, 6);
    } else {
      sideY = WideMulShift((startY + 1) * 64 - py, deltaY, 6);
    }

    Ray ray = {sideX, sideY, startX, startY, 0, 1};
    const bool glassSeen =
        (static_cast<uint32_t>(startX | startY) <= 31u)
            ? MarchRay<true>(ray, g.world.grid, deltaX, deltaY, stepX, stepY, columnCos, dx, dy, px, py, c)
            : MarchRay<false>(ray, g.world.grid, deltaX, deltaY, stepX, stepY, columnCos, dx, dy, px, py, c);
    GlassColumns& glass = g.glass;
    for (int i = c; i < c + n; ++i) {
      if (!glassSeen) {
        glass.depth[i] = 0;  // the rest keeps what it held
        continue;
      }
      glass.depth[i] = glass.depth[c];
      glass.top[i] = glass.top[c];
      glass.bottom[i] = glass.bottom[c];
      glass.height[i] = glass.height[c];
      glass.texColumn[i] = glass.texColumn[c];
      glass.face[i] = glass.face[c];
    }
    const int face = ray.face;
    const int tile = ray.tile;

    const int32_t dist = face == 0 ? ray.sideX - deltaX : ray.sideY - deltaY;
    const Slice s = MeasureSlice(dist, columnCos, face, dx, dy, px, py);
    for (int i = c; i < c + n; ++i) g.WallDepth[i] = s.depth;

    const uint32_t* const column =
        g.renderTextures.columns[tile == kTilePortal ? kPortalColumns : tile & 15] + s.u * 128;
    const uint32_t vstep = TextureStep(s.h);
    const uint32_t v = static_cast<uint32_t>(s.top - 120 + s.h / 2) * vstep;

    ShadeWallSample(ray.mx, ray.my, face, stepX, stepY, dist, s.depth, dx, dy);

    uint32_t* const out = frame + s.top * kScreenWidth + c;
    const int32_t rows = s.bottom - s.top + 1;
    if (lit) {
      // ApplyTint per texel, with this slice's tint read once: the frame
      // stores could otherwise alias it and force a reload per texel.
      const int32_t red = g.light.tint[0], green = g.light.tint[1], blue = g.light.tint[2];
      DrawSliceRows(out, rows, n, column, v, vstep, [=](uint32_t t) { return TintColour(t, red, green, blue); });
    } else if (s.depth >= 700) {
      DrawSliceRows(out, rows, n, column, v, vstep, [](uint32_t) { return 0x111111u; });
    } else {
      // A y-face halves, a depth of 350 or more halves again; two halvings are
      // a quarter of each channel. Without a halving the texel is drawn as it
      // is, top byte included.
      const int shift = face + (s.depth >= 350 ? 1 : 0);
      if (shift == 0) {
        DrawSliceRows(out, rows, n, column, v, vstep, [](uint32_t t) { return t; });
      } else if (shift == 1) {
        DrawSliceRows(out, rows, n, column, v, vstep, [](uint32_t t) { return (t & 0xFEFEFEu) >> 1; });
      } else {
        DrawSliceRows(out, rows, n, column, v, vstep, [](uint32_t t) { return (t & 0xFCFCFCu) >> 2; });
      }
    }
    c += n;
  }

  DrawSprites(1);
  DrawGlass();
  DrawSprites(2);
}

void BuildRenderTextures() {
  EngineState& g = gEngine;
  for (int t = 0; t < 17; ++t) {
    const uint32_t* const texels = t == kPortalColumns ? g.portalTexture.texels : g.textures.slots[t];
    uint32_t* const columns = g.renderTextures.columns[t];
    for (int v = 0; v < kTextureSize; ++v) {
      for (int u = 0; u < kTextureSize; ++u) columns[u * kTextureSize + v] = texels[v * kTextureSize + u];
    }
  }
  BuildSpriteBounds(g.renderTextures.sprites);
}
