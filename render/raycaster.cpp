// The player's view: floor and ceiling fills, then one grid-stepping ray per
// screen column (shared by neighbouring columns of the same angle) with a
// textured wall slice, then sprites and glass.
//
// Distances along a ray are "ray units", 256 per world unit (16384 per cell).
#include "render/raycaster.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "lighting/light_model.h"
#include "render/sprites.h"
#include "render/view_pick.h"
#include "world/level_records.h"
#include "world/map_grid.h"

namespace {

constexpr int32_t kFarStep = (1 << 30) - 1;  // stands in for a division by a zero direction
constexpr int32_t kFocalHeight = kFocalLength * 16384;  // 0x3BC000, in ray units
constexpr int32_t kHorizon = kScreenHeight / 2;

struct Slice {
  int32_t depth;
  int32_t h;
  int32_t top;
  int32_t bottom;
  int32_t u;
};

// One ray, cast for one or more neighbouring screen columns: its direction,
// its steps and, while it marches, where it has got to.
struct Ray {
  int32_t dx, dy;          // direction, 16.16
  int32_t deltaX, deltaY;  // ray units per cell crossed along x and along y
  int32_t stepX, stepY;    // +1 or -1
  int32_t columnCos;       // of the ray's columns, for the perpendicular depth
  int32_t px, py;          // the player's position
  int column;              // the first of the ray's columns, which keeps its glass record
  int32_t sideX, sideY;    // ray units to the next grid line along x and along y
  int32_t mx, my;          // the cell reached
  int face;                // of the last step: 0 along x, 1 along y
  int tile;                // of the cell reached
};

// Depth, height, clipped rows and texture column of a face met after dist ray units.
inline Slice MeasureSlice(const Ray& r, int32_t dist, int face) {
  Slice s;
  int32_t perp = WideMul16(dist, r.columnCos);
  if (perp <= 1) perp = 1;
  s.depth = (perp + 128) >> 8;
  if (s.depth < 1) s.depth = 1;
  s.h = kFocalHeight / perp;
  if (s.h < 1) s.h = 1;
  const int32_t half = s.h / 2;
  s.top = kHorizon - half;
  if (s.top < 0) s.top = 0;
  s.bottom = kHorizon + half;
  if (s.bottom >= kScreenHeight) s.bottom = kScreenHeight - 1;
  // The 16.16 world coordinate of the hit along the face; two texels per world unit.
  const int32_t p = face == 0 ? r.py : r.px;
  const int32_t d = face == 0 ? r.dy : r.dx;
  const uint32_t hit = static_cast<uint32_t>(WideMulShift(dist, d, 8)) + static_cast<uint32_t>(p) * 65536u;
  int32_t u = static_cast<int32_t>((hit >> 15) & 127u);
  if (face == 0 ? r.dx > 0 : r.dy < 0) u = 127 - u;
  s.u = u;
  return s;
}

// The distance the ray has marched to the face of its last step.
inline int32_t FaceDistance(const Ray& r) { return r.face == 0 ? r.sideX - r.deltaX : r.sideY - r.deltaY; }

// The number of columns from c on that share c's angle offset, and so its ray.
int ColumnsSharingRay(const AngleTables& tables, int c) {
  int n = 1;
  while (c + n < kScreenWidth && tables.ColumnAngleTable[c + n] == tables.ColumnAngleTable[c] &&
         tables.ColumnCosTable[c + n] == tables.ColumnCosTable[c]) {
    ++n;
  }
  return n;
}

// The ray of column c from the player's cell.
Ray SetUpRay(const EngineState& g, int c) {
  const AngleTables& tables = g.tables;
  Ray r;
  r.px = g.player.x;
  r.py = g.player.y;
  r.column = c;
  r.columnCos = tables.ColumnCosTable[c];
  const int32_t a = ReduceAngle(tables.ColumnAngleTable[c] + g.player.angle);
  r.dx = tables.CosTable[a];
  r.dy = tables.SinTable[a];
  r.deltaX = r.dx == 0 ? kFarStep : (1 << 30) / (r.dx < 0 ? -r.dx : r.dx);
  r.deltaY = r.dy == 0 ? kFarStep : (1 << 30) / (r.dy < 0 ? -r.dy : r.dy);
  r.mx = CellOf(r.px);
  r.my = CellOf(r.py);
  r.stepX = 1;
  r.stepY = 1;
  if (r.dx == 0) {
    r.sideX = kFarStep;
  } else if (r.dx < 0) {
    r.stepX = -1;
    r.sideX = WideMulShift(r.px - r.mx * 64, r.deltaX, 6);
  } else {
    r.sideX = WideMulShift((r.mx + 1) * 64 - r.px, r.deltaX, 6);
  }
  if (r.dy == 0) {
    r.sideY = kFarStep;
  } else if (r.dy < 0) {
    r.stepY = -1;
    r.sideY = WideMulShift(r.py - r.my * 64, r.deltaY, 6);
  } else {
    r.sideY = WideMulShift((r.my + 1) * 64 - r.py, r.deltaY, 6);
  }
  r.face = 0;
  r.tile = 1;
  return r;
}

// Marches a ray to the wall it hits, recording the first glass cell it crosses
// into the glass record of its column; returns whether it crossed one.
// kFromInside: the ray starts inside the grid, so counting the steps left to
// the border stands in for testing both coordinates at each step.
template <bool kFromInside>
inline bool MarchRay(Ray& r, const MapGrid& grid, int32_t* glassCell) {
  int32_t leftX = r.stepX > 0 ? 31 - r.mx : r.mx;
  int32_t leftY = r.stepY > 0 ? 31 - r.my : r.my;
  bool glassSeen = false;
  for (;;) {
    // Sums wrap as unsigned: no signed overflow even for far rays.
    if (r.sideX < r.sideY) {
      r.sideX = static_cast<int32_t>(static_cast<uint32_t>(r.sideX) + static_cast<uint32_t>(r.deltaX));
      r.mx += r.stepX;
      r.face = 0;
      if (kFromInside && --leftX < 0) break;
    } else {
      r.sideY = static_cast<int32_t>(static_cast<uint32_t>(r.sideY) + static_cast<uint32_t>(r.deltaY));
      r.my += r.stepY;
      r.face = 1;
      if (kFromInside && --leftY < 0) break;
    }
    const int tile = kFromInside ? grid.cells[CellIndex(r.mx, r.my)] : GridTileAt(grid, r.mx, r.my);
    if (tile == kTileEmpty) continue;
    if (tile == kTileGlass) {
      if (!glassSeen) {
        glassSeen = true;
        if (glassCell) *glassCell = CellIndex(r.mx, r.my);  // only the editor's pick asks
        const Slice gs = MeasureSlice(r, FaceDistance(r), r.face);
        GlassColumns& glass = gEngine.glass;
        const int c = r.column;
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

inline bool MarchRay(Ray& r, const MapGrid& grid, int32_t* glassCell = nullptr) {
  return (static_cast<uint32_t>(r.mx | r.my) <= 31u) ? MarchRay<true>(r, grid, glassCell)
                                                     : MarchRay<false>(r, grid, glassCell);
}

// value into the n entries of a per-column record from column c. Nearly every
// ray is shared by 3 or 4 columns: those are plain stores, not a loop (nor
// the library call a compiler makes of a loop storing zeros).
inline void SetColumns(int32_t* record, int c, int n, int32_t value) {
  int32_t* const p = record + c;
  if (n == 3) {
    p[0] = p[1] = p[2] = value;
  } else if (n == 4) {
    p[0] = p[1] = p[2] = p[3] = value;
  } else {
    for (int i = 0; i < n; ++i) p[i] = value;
  }
}

// The glass record of the ray's first column for all n columns; without glass
// only the depth is cleared and the rest keeps what it held.
void ShareGlassRecord(GlassColumns& glass, int c, int n, bool glassSeen) {
  if (!glassSeen) {
    SetColumns(glass.depth, c, n, 0);
    return;
  }
  for (int i = c; i < c + n; ++i) {
    glass.depth[i] = glass.depth[c];
    glass.top[i] = glass.top[c];
    glass.bottom[i] = glass.bottom[c];
    glass.height[i] = glass.height[c];
    glass.texColumn[i] = glass.texColumn[c];
    glass.face[i] = glass.face[c];
  }
}

// 32 pixels a step (the frame's halves are multiples of 32): the compiler
// turns them into a few wide stores per step.
void FillRows(uint32_t* from, uint32_t* to, uint32_t colour) {
  uint32_t* p = from;
  for (uint32_t* const blocks = from + ((to - from) & ~31); p != blocks; p += 32) {
    for (int i = 0; i < 32; ++i) p[i] = colour;
  }
  for (; p != to; ++p) *p = colour;
}

// Floor and ceiling, shaded at the player's own position.
void DrawFloorAndCeiling(EngineState& g) {
  ShadeSample(g.player.x, g.player.y, 0, 0);
  uint32_t ceiling = ApplyTint(g.world.ceilingColour);
  uint32_t floor = ApplyTint(g.world.floorColour);
  if (g.light.LightingMode == 0 && g.stats.muzzleTimer != 0) {
    // One plain addition: a full channel carries into the next.
    ceiling += 0x202020u;
    floor += 0x202020u;
  }
  uint32_t* const frame = g.frame.pixels;
  FillRows(frame, frame + kHorizon * kScreenWidth, ceiling);
  FillRows(frame + kHorizon * kScreenWidth, frame + kScreenPixels, floor);
}

// Rows of one wall slice into kColumns adjacent columns that share its ray,
// two rows a step. Row k of a slice h pixels tall shows texture row
// (k * vstep) >> 16, which stays below 128 for every k below h; only the last
// row can be k = h, which wraps to row 0 when h is a power of two, so only
// that row needs the mask.
template <int kColumns, typename Shade>
inline void DrawSliceRows(uint32_t* out, int32_t rows, const uint32_t* column, uint32_t v, uint32_t vstep,
                          Shade shade) {
  const int32_t unwrapped = rows - 1;
  uint32_t* const pairsEnd = out + (unwrapped & ~1) * kScreenWidth;
  for (; out != pairsEnd; out += 2 * kScreenWidth, v += 2 * vstep) {
    const uint32_t upper = shade(column[v >> 16]);
    const uint32_t lower = shade(column[(v + vstep) >> 16]);
    for (int i = 0; i < kColumns; ++i) out[i] = upper;
    for (int i = 0; i < kColumns; ++i) out[kScreenWidth + i] = lower;
  }
  if (unwrapped & 1) {
    const uint32_t pixel = shade(column[v >> 16]);
    for (int i = 0; i < kColumns; ++i) out[i] = pixel;
    out += kScreenWidth;
    v += vstep;
  }
  const uint32_t last = shade(column[(v >> 16) & 127u]);
  for (int i = 0; i < kColumns; ++i) out[i] = last;
}

// The same for any number of columns.
template <typename Shade>
inline void DrawSliceRows(uint32_t* out, int32_t rows, int n, const uint32_t* column, uint32_t v,
                          uint32_t vstep, Shade shade) {
  for (int32_t y = 0; y < rows; ++y, out += kScreenWidth, v += vstep) {
    const uint32_t pixel = shade(column[(v >> 16) & 127u]);
    for (int i = 0; i < n; ++i) out[i] = pixel;
  }
}

// Nearly every ray is shared by 3 or 4 columns: those get loops of their own.
template <typename Shade>
inline void DrawSliceColumns(uint32_t* out, int32_t rows, int n, const uint32_t* column, uint32_t v,
                             uint32_t vstep, Shade shade) {
  if (n == 3) {
    DrawSliceRows<3>(out, rows, column, v, vstep, shade);
  } else if (n == 4) {
    DrawSliceRows<4>(out, rows, column, v, vstep, shade);
  } else {
    DrawSliceRows(out, rows, n, column, v, vstep, shade);
  }
}

// The wall slice of a ray into its n columns from column c.
void DrawWallSlice(EngineState& g, const Ray& r, const Slice& s, int32_t dist, int c, int n) {
  const uint32_t* const column =
      g.renderTextures.columns[r.tile == kTilePortal ? kPortalColumns : r.tile & 15] + s.u * 128;
  const uint32_t vstep = TextureStep(s.h);
  const uint32_t v = static_cast<uint32_t>(s.top - kHorizon + s.h / 2) * vstep;

  uint32_t* const out = g.frame.pixels + s.top * kScreenWidth + c;
  const int32_t rows = s.bottom - s.top + 1;
  if (g.light.LightingMode != 0) {
    // Unlit, a sample would only set the full tint the floor's sample left.
    ShadeWallSample(r.mx, r.my, r.face, r.stepX, r.stepY, dist, s.depth, r.dx, r.dy);
    // The slice's tint read once (the frame stores could otherwise alias it
    // and force a reload per texel), each run of equal texels tinted once.
    const Tint tint{g.light.tint[0], g.light.tint[1], g.light.tint[2]};
    DrawSliceColumns(out, rows, n, column, v, vstep, TintRuns{tint});
    return;
  }
  // Without a halving the texel is drawn as it is, top byte included.
  const UnlitLook look = UnlitLookAt(s.depth, r.face);
  if (look.far) {
    DrawSliceColumns(out, rows, n, column, v, vstep, [](uint32_t) { return kUnlitFarColour; });
  } else if (look.halvings == 0) {
    DrawSliceColumns(out, rows, n, column, v, vstep, [](uint32_t t) { return t; });
  } else if (look.halvings == 1) {
    DrawSliceColumns(out, rows, n, column, v, vstep, [](uint32_t t) { return (t & 0xFEFEFEu) >> 1; });
  } else {
    DrawSliceColumns(out, rows, n, column, v, vstep, [](uint32_t t) { return (t & 0xFCFCFCu) >> 2; });
  }
}

// One ray per group of columns that share it: march, glass record, depth, slice.
void DrawWalls(EngineState& g) {
  for (int c = 0; c < kScreenWidth;) {
    const int n = ColumnsSharingRay(g.tables, c);
    Ray r = SetUpRay(g, c);
    ShareGlassRecord(g.glass, c, n, MarchRay(r, g.world.grid));
    const int32_t dist = FaceDistance(r);
    const Slice s = MeasureSlice(r, dist, r.face);
    SetColumns(g.WallDepth, c, n, s.depth);
    DrawWallSlice(g, r, s, dist, c, n);
    c += n;
  }
}

}  // namespace

void RenderWorld() {
  EngineState& g = gEngine;
  BeginSightLines();
  DrawFloorAndCeiling(g);
  DrawWalls(g);
  DrawSprites(SpritePass::kBehindGlass);
  DrawGlass();
  DrawSprites(SpritePass::kBeforeGlass);
  EndSightLines();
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

ColumnWallHit MarchColumnForPick(int32_t x) {
  EngineState& g = gEngine;
  Ray r = SetUpRay(g, x);
  ColumnWallHit hit;
  hit.glassCell = -1;
  MarchRay(r, g.world.grid, &hit.glassCell);
  const Slice s = MeasureSlice(r, FaceDistance(r), r.face);
  hit.cellX = r.mx;
  hit.cellY = r.my;
  hit.face = r.face;
  hit.tile = r.tile;
  hit.top = s.top;
  hit.bottom = s.bottom;
  return hit;
}
