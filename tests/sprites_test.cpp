#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "game/entity_kinds.h"
#include "app/textures_in_use.h"
#include "lighting/light_model.h"
#include "render/raycaster.h"
#include "render/sprites.h"
#include "support/test_support.h"
#include "world/map_grid.h"
#include "world/textures.h"
#include "world/tile_codes.h"

namespace {

constexpr uint32_t kBackground = 0x123456;

uint32_t Pixel(int x, int y) { return gEngine.frame.pixels[y * 320 + x]; }

// The helpers write the bank directly, so they rebuild the renderer's copies
// of it as the bank's loaders do.
// Texel (r, c) = r * 256 + c + offset, so a pixel names the texel it came from.
void FillPattern(int slot, uint32_t offset = 0) {
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 128; ++c) gEngine.textures.slots[slot][r * 128 + c] = static_cast<uint32_t>(r * 256 + c) + offset;
  BuildRenderTextures();
}
void FillUniform(int slot, uint32_t texel) {
  for (uint32_t& t : gEngine.textures.slots[slot]) t = texel;
  BuildRenderTextures();
}

// The player at (1024, 1024) facing +x; the walls and glass of the frame are
// set directly, so each pass can be drawn on its own over a plain background.
class SpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    gEngine.light.LightingMode = 0;
    gEngine.player.x = 1024;
    gEngine.player.y = 1024;
    gEngine.player.angle = 0;
    for (int c = 0; c < 320; ++c) {
      gEngine.WallDepth[c] = 1000;
      gEngine.glass.depth[c] = 0;
    }
    Clear();
  }
  static void Clear() {
    for (uint32_t& p : gEngine.frame.pixels) p = kBackground;
  }
  static void AddEntity(int32_t x, int32_t y, uint32_t texture, uint32_t scale = 0) {
    EntityTable& t = gEngine.entities;
    t.records[t.count] = EntityRecord{x, y, texture, scale, 0, 0};
    ++t.count;
  }
  // Columns whose row 200 the last drawing touched.
  static int DrawnColumns(int row = 200) {
    int n = 0;
    for (int x = 0; x < 320; ++x) n += Pixel(x, row) != kBackground;
    return n;
  }
};

TEST_F(SpritesTest, FullSizeSpriteOneCellAhead) {
  FillPattern(12);
  AddEntity(1024 + 64, 1024, 12);
  DrawSprites(SpritePass::kBehindGlass);
  // depth 64: size 239, columns 41..279, rows 0..239.
  EXPECT_EQ(Pixel(40, 120), kBackground);
  EXPECT_EQ(Pixel(280, 120), kBackground);
  EXPECT_EQ(Pixel(41, 0), 0u);
  EXPECT_EQ(Pixel(279, 239), 127u * 256 + 127);
  EXPECT_EQ(Pixel(160, 120), 64u * 256 + 63);
  EXPECT_EQ(DrawnColumns(), 239);
}

TEST_F(SpritesTest, ScaledSpriteStandsOnTheSameFloorLine) {
  FillPattern(12);
  AddEntity(1024 + 64, 1024, 12, 0x8000);
  DrawSprites(SpritePass::kBehindGlass);
  // size 119: columns 101..219, rows 120..239.
  EXPECT_EQ(Pixel(160, 119), kBackground);
  EXPECT_EQ(Pixel(160, 120), 0u * 256 + ((59 * (0x800000 / 119)) >> 16));
  EXPECT_EQ(Pixel(101, 239), 127u * 256 + 0);
  EXPECT_EQ(Pixel(100, 239), kBackground);
  EXPECT_EQ(Pixel(220, 239), kBackground);
  EXPECT_EQ(DrawnColumns(), 119);
}

// Modern rules: a dead enemy lies as wide as it stood and as high as its
// scale, on the same floor line (the classic sprite keeps its square).
TEST_F(SpritesTest, ADeadEnemyUnderModernRulesLiesFlatAsWideAsItStood) {
  for (const int32_t rules : {kRulesClassic, kRulesModern}) {
    SCOPED_TRACE(rules);
    gEngine.settings.rules = rules;
    gEngine.entities.count = 0;
    Clear();
    FillPattern(12);
    AddEntity(1024 + 64, 1024, 12, 0x8000);
    gEngine.entityState.kind[0] = kKindEnemy;
    gEngine.entityState.state[0] = 3;
    DrawSprites(SpritePass::kBehindGlass);
    const bool lying = rules == kRulesModern;
    EXPECT_EQ(DrawnColumns(239), lying ? 239 : 119);  // columns 41..279, or 101..219
    EXPECT_EQ(Pixel(160, 119), kBackground);           // 119 rows high either way: 120..239
    EXPECT_NE(Pixel(160, 120), kBackground);
    EXPECT_EQ(Pixel(lying ? 41 : 101, 239) & 0xFF, 0u);  // texture column 0 at its left edge
    // darkened: (texel & 0xFCFCFC) >> 2 of the last row (127 * 256 + c)
    EXPECT_EQ(Pixel(lying ? 41 : 101, 239), lying ? (127u * 256 & 0xFCFCFCu) >> 2 : 127u * 256);
  }
  gEngine.settings.rules = kRulesClassic;
}

TEST_F(SpritesTest, NearAndBehindThePlayerAreNotDrawn) {
  FillUniform(12, 0x00FF00);
  const struct { int32_t x, y; bool drawn; } cases[] = {
      {1024 + 8, 1024, false}, {1024 + 9, 1024, true}, {1024 - 100, 1024, false},
      {1024 + 5, 1024 + 300, false}, {1024 + 200, 1024 + 100, true}};
  for (const auto& c : cases) {
    gEngine.entities.count = 0;
    Clear();
    AddEntity(c.x, c.y, 12);
    DrawSprites(SpritePass::kBehindGlass);
    EXPECT_EQ(DrawnColumns(120) > 0, c.drawn) << c.x << "," << c.y;
  }
}

TEST_F(SpritesTest, FarthestFirstAndEqualDistancesInIndexOrder) {
  FillUniform(11, 0xAA0000);
  FillUniform(12, 0x00BB00);
  AddEntity(1024 + 100, 1024, 11);
  AddEntity(1024 + 300, 1024, 11);
  AddEntity(1024 + 200, 1024, 11);
  AddEntity(1024 + 100, 1024, 12);  // the same place as entity 0
  DrawSprites(SpritePass::kBehindGlass);
  EXPECT_EQ(gEngine.SpriteOrder[0], 1);
  EXPECT_EQ(gEngine.SpriteOrder[1], 2);
  EXPECT_EQ(gEngine.SpriteOrder[2], 0);
  EXPECT_EQ(gEngine.SpriteOrder[3], 3);
  EXPECT_EQ(gEngine.entities.records[1].distanceSq, 300u * 300u);
  EXPECT_EQ(Pixel(160, 150), 0x00BB00u);  // the higher index ends up in front
  gEngine.entities.records[0].texture = 12;
  gEngine.entities.records[3].texture = 11;
  DrawSprites(SpritePass::kBehindGlass);
  EXPECT_EQ(Pixel(160, 150), 0xAA0000u);
}

TEST_F(SpritesTest, RemovedEntitiesAndTransparentTexels) {
  FillUniform(0, 0x00FF00);
  AddEntity(1024 + 100, 1024, 0);
  DrawSprites(SpritePass::kBehindGlass);
  EXPECT_EQ(DrawnColumns(120), 0);
  // Only the low four bits pick the slot: 16 is slot 0 and not removed.
  gEngine.entities.records[0].texture = 16;
  DrawSprites(SpritePass::kBehindGlass);
  EXPECT_GT(DrawnColumns(120), 0);

  Clear();
  FillPattern(12);
  for (int r = 0; r < 128; ++r) gEngine.textures.slots[12][r * 128 + 64] = kTransparentTexel;
  BuildRenderTextures();
  gEngine.entities.records[0] = EntityRecord{1024 + 64, 1024, 12, 0, 0, 0};
  DrawSprites(SpritePass::kBehindGlass);
  const int32_t step = 0x800000 / 239;
  for (int x = 41; x <= 279; ++x) {
    const bool hole = (((x - 41) * step) >> 16) == 64;
    EXPECT_EQ(Pixel(x, 100) == kBackground, hole) << x;
  }
}

TEST_F(SpritesTest, HiddenUnlessStrictlyInFrontOfTheWall) {
  FillUniform(12, 0x00FF00);
  AddEntity(1024 + 64, 1024, 12);
  for (int c = 0; c < 160; ++c) gEngine.WallDepth[c] = 64;
  for (int c = 160; c < 320; ++c) gEngine.WallDepth[c] = 65;
  DrawSprites(SpritePass::kBehindGlass);
  EXPECT_EQ(Pixel(159, 120), kBackground);
  EXPECT_EQ(Pixel(160, 120), 0x00FF00u);
  EXPECT_EQ(DrawnColumns(), 279 - 160 + 1);
}

TEST_F(SpritesTest, PassesSplitAtTheGlassDepth) {
  FillUniform(12, 0x00FF00);
  AddEntity(1024 + 64, 1024, 12);  // columns 41..279 at depth 64
  const struct { int32_t glass; int pass1, pass2; } cases[] = {
      {0, 239, 0}, {64, 239, 0}, {65, 0, 239}, {63, 239, 0}};
  for (const auto& c : cases) {
    for (int x = 0; x < 320; ++x) gEngine.glass.depth[x] = c.glass;
    Clear();
    DrawSprites(SpritePass::kBehindGlass);
    EXPECT_EQ(DrawnColumns(), c.pass1) << "glass " << c.glass;
    Clear();
    DrawSprites(SpritePass::kBeforeGlass);
    EXPECT_EQ(DrawnColumns(), c.pass2) << "glass " << c.glass;
  }
  // Straddling a glass edge: nearer glass on the left half only.
  for (int x = 0; x < 320; ++x) gEngine.glass.depth[x] = x < 160 ? 65 : 0;
  Clear();
  DrawSprites(SpritePass::kBehindGlass);
  EXPECT_EQ(Pixel(159, 120), kBackground);
  EXPECT_EQ(Pixel(160, 120), 0x00FF00u);
  DrawSprites(SpritePass::kBeforeGlass);
  EXPECT_EQ(Pixel(159, 120), 0x00FF00u);
  EXPECT_EQ(DrawnColumns(), 239);
}

TEST_F(SpritesTest, UnlitDarkeningByDepthKeepsTransparency) {
  const uint32_t texel = 0xC0A08040;
  FillUniform(12, texel);
  gEngine.textures.slots[12][0] = kTransparentTexel;  // row 0, column 0
  BuildRenderTextures();
  const struct { int32_t depth; uint32_t expected; } cases[] = {
      {349, texel}, {350, 0x504020}, {699, 0x504020}, {700, 0x111111}, {900, 0x111111}};
  for (const auto& c : cases) {
    gEngine.entities.count = 0;
    Clear();
    AddEntity(1024 + c.depth, 1024, 12);
    DrawSprites(SpritePass::kBehindGlass);
    EXPECT_EQ(Pixel(160, 120), c.expected) << "depth " << c.depth;
    // The sprite's top-left texel is transparent at every depth.
    const int32_t base = 15296 / c.depth;
    const int32_t left = 160 - base / 2, top = 120 + base / 2 - base;
    EXPECT_EQ(Pixel(left, top), kBackground) << "depth " << c.depth;
  }
}

TEST_F(SpritesTest, LitSpritesAreShadedOnceAtTheirOwnPosition) {
  const uint32_t texel = 0xC0A08040;
  FillUniform(12, texel);
  for (uint32_t& cell : gEngine.light.Lightmap) cell = 0xFFFFFF;
  gEngine.light.Lightmap[16 * 32 + 19] = 0x804020;
  AddEntity(1240, 1050, 12);  // cell (19, 16)
  gEngine.light.LightingMode = 1;
  DrawSprites(SpritePass::kBehindGlass);
  const int32_t depth = 1240 - 1024;
  ShadeSample(1240, 1050, depth, 0);
  const uint32_t expected = ApplyTint(texel);
  EXPECT_NE(expected, texel & 0xFFFFFF);
  int shaded = 0;
  for (int x = 0; x < 320; ++x) shaded += Pixel(x, 130) == expected;
  EXPECT_EQ(shaded, DrawnColumns(130));
  EXPECT_GT(shaded, 0);
}

// Glass of one column: depth d, face, texture column u, height 128 from row
// 56 (texture row = y - 56 for rows 56..183).
void SetGlassColumn(int c, int32_t d, int32_t face, int32_t u) {
  GlassColumns& g = gEngine.glass;
  g.depth[c] = d;
  g.top[c] = 56;
  g.bottom[c] = 184;
  g.height[c] = 128;
  g.texColumn[c] = u;
  g.face[c] = face;
}

uint32_t Halve(uint32_t c) { return (c & 0xFEFEFE) >> 1; }

TEST_F(SpritesTest, GlassBlendsWithAnOpaqueBandAndStreaks) {
  const uint32_t texel = 0x2040F0;
  FillUniform(8, texel);
  SetGlassColumn(10, 100, 0, 64);
  SetGlassColumn(11, 100, 0, 3);    // inside the side band
  SetGlassColumn(12, 100, 0, 122);
  DrawGlass();
  const uint32_t blend = Halve(kBackground) + Halve(texel);
  const struct { int tv; uint32_t expected; } rows[] = {
      {0, texel},   {5, texel},   {6, blend},   {10, blend},  {21, blend},
      {24, blend + 0x203040},     {27, blend + 0x203040},      {28, blend},
      {60, blend},  {63, blend},  {64, blend + 0x203040},      {67, blend + 0x203040},
      {68, blend},  {88, blend + 0x203040},    {91, blend + 0x203040},      {92, blend},
      {121, blend}, {122, texel}, {127, texel}};
  for (const auto& r : rows) EXPECT_EQ(Pixel(10, 56 + r.tv), r.expected) << "texture row " << r.tv;
  EXPECT_EQ(Pixel(10, 55), kBackground);
  EXPECT_EQ(Pixel(10, 185), kBackground);
  for (int y = 56; y < 184; ++y) {
    ASSERT_EQ(Pixel(11, y), texel) << y;
    ASSERT_EQ(Pixel(12, y), texel) << y;
  }
  EXPECT_EQ(Pixel(13, 100), kBackground);  // glass depth 0: untouched
}

TEST_F(SpritesTest, GlassStreakIsOnePlainAddition) {
  FillUniform(8, 0x0000F0);
  for (uint32_t& p : gEngine.frame.pixels) p = 0x0000F0;
  SetGlassColumn(10, 100, 0, 64);
  DrawGlass();
  EXPECT_EQ(Pixel(10, 56 + 64), 0x203130u);  // blue 0xF0 + 0x40 carries into green
  EXPECT_EQ(Pixel(10, 56 + 10), 0x0000F0u);
}

TEST_F(SpritesTest, GlassIsDarkenedByDepthInEveryMode) {
  const uint32_t texel = 0xC0A08040;
  FillUniform(8, texel);
  const struct { int32_t depth, face; uint32_t texel; } cases[] = {
      {349, 0, texel}, {400, 0, 0x504020}, {300, 1, 0x504020}, {400, 1, 0x282010}, {700, 0, 0x111111}};
  for (int32_t mode : {0, 2}) {
    gEngine.light.LightingMode = mode;
    for (const auto& c : cases) {
      Clear();
      SetGlassColumn(10, c.depth, c.face, 3);  // band: the pixel is the darkened texel
      SetGlassColumn(20, c.depth, c.face, 64);
      DrawGlass();
      EXPECT_EQ(Pixel(10, 100), c.texel) << "mode " << mode << " depth " << c.depth;
      EXPECT_EQ(Pixel(20, 100), Halve(kBackground) + Halve(c.texel)) << "mode " << mode << " depth " << c.depth;
    }
  }
}

TEST_F(SpritesTest, RenderWorldDrawsSpritesOnBothSidesOfTheGlass) {
  std::memset(gEngine.world.grid.cells, 0, sizeof(gEngine.world.grid.cells));
  for (int cy = 15; cy <= 17; ++cy) SetTile(18, cy, kTileGlass);  // glass 128 ahead
  FillUniform(8, 0x404040);
  FillUniform(11, 0xAA0000);
  FillUniform(12, 0x00BB00);
  AddEntity(1024 + 200, 1024 + 30, 11);          // behind the glass: columns 157..232, rows 82..158
  AddEntity(1024 + 100, 1024 - 30, 12, 0x4000);  // in front of it: columns 70..107, rows 158..196
  RenderWorld();
  ASSERT_EQ(gEngine.glass.depth[160], 128);
  ASSERT_NE(gEngine.glass.depth[220], 0);
  ASSERT_NE(gEngine.glass.depth[89], 0);
  EXPECT_EQ(Pixel(220, 100), Halve(0xAA0000) + Halve(0x404040));
  EXPECT_EQ(Pixel(89, 180), 0x00BB00u);
}

// The sprite pass skips columns and rows that its bounds call transparent:
// textures with opaque texels only at their edges or inside, single texels
// and one long column, drawn at sizes that wrap the last row to texture row 0
// (powers of two), that clip at the screen's edges and that pass the bounds'
// limit, show every pixel that reading each texel would show.
TEST_F(SpritesTest, SkippingTransparentTexelsKeepsEveryPixel) {
  struct Texel { int r, c; };
  const std::vector<Texel> edges = {{0, 5}, {127, 70}, {64, 0}, {3, 127}, {9, 127}, {0, 0}, {127, 127}};
  const std::vector<Texel> inside = {{64, 64}, {5, 33}, {126, 1}, {1, 126}};
  // One texel on the centre row and column: at size 478 the centre pixel shows
  // texel (63, 63), though 128 * 239 / 478 is 64.
  const std::vector<Texel> centre = {{63, 63}};
  // Sizes 1, 64, 128, 239, 256 and 512 at depth 64, 16 (flat) at depth 900,
  // 478, 128, 59 and 14 off centre or clipped, and three past the bounds'
  // limit, up to the largest scale.
  const struct { int32_t depth, side; uint32_t scale; } cases[] = {
      {64, 0, 0x100},   {900, 0, 0},    {64, 0, 17550},  {64, 0, 35100},   {64, 0, 0},
      {64, 0, 70200},   {64, 0, 140400}, {32, 13, 0},     {256, -40, 0},    {64, 20, 0x01000000},
      {64, 0, 0x04000000}, {9, 0, 0x7FFFFFFF}, {64, -30, 35100}, {500, 7, 0x8000}, {32, 0, 0}};
  uint32_t* const t = gEngine.textures.slots[12];
  for (const std::vector<Texel>* opaque : {&edges, &inside, &centre}) {
    FillUniform(12, kTransparentTexel);
    for (const Texel& x : *opaque) t[x.r * 128 + x.c] = 0x010000u * static_cast<uint32_t>(x.r) + static_cast<uint32_t>(x.c) + 1;
    if (opaque != &centre)
      for (int r = 20; r < 128; ++r) t[r * 128 + 90] = 0x0000FFu;
    BuildRenderTextures();
    for (const auto& c : cases) {
      gEngine.entities.count = 0;
      Clear();
      AddEntity(1024 + c.depth, 1024 + c.side, 12, c.scale);
      DrawSprites(SpritePass::kBehindGlass);
      // Facing +x the view rotation is the identity: depth is dx, lateral dy.
      const int32_t sx = c.side * 239 / c.depth + 160;
      const int32_t base = 15296 / c.depth;
      int32_t size = static_cast<int32_t>((int64_t{base} * static_cast<int32_t>(c.scale ? c.scale : 65536u)) >> 16);
      if (size <= 0) size = 1;
      const int32_t left = sx - size / 2, bottom = 120 + base / 2, top = bottom - size;
      const int32_t step = 0x800000 / size;
      int differing = 0;
      for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
          uint32_t expected = kBackground;
          if (x >= left && x < left + size && y >= top && y <= bottom) {
            const int32_t u = static_cast<int32_t>((static_cast<int64_t>(x - left) * step) >> 16) & 127;
            const uint32_t v = static_cast<uint32_t>(y - top) * static_cast<uint32_t>(step);
            const uint32_t texel = t[((v >> 16) & 127u) * 128u + static_cast<uint32_t>(u)];
            if (texel != kTransparentTexel) expected = c.depth < 350 ? texel : c.depth < 700 ? Halve(texel) : 0x111111u;
          }
          differing += Pixel(x, y) != expected;
        }
      }
      EXPECT_EQ(differing, 0) << (opaque == &edges ? "edges" : opaque == &inside ? "inside" : "centre") << ", depth " << c.depth << " scale "
                              << c.scale << " size " << size;
    }
  }
}

// The renderer's copies follow the bank: a texture pack that fills the
// figure's transparent corners is drawn there, and on the walls.
TEST_F(SpritesTest, TexturePackOpaqueWhereTheProceduralSpriteWasTransparent) {
  ASSERT_EQ(gEngine.textures.slots[12][0], kTransparentTexel);
  ScopedWorkDir dir;
  std::vector<uint8_t> pack = {'M', 'R', 'T', 'X', 1, 0, 13, 0};
  for (int i = 0; i < 13 * 16384; ++i) pack.insert(pack.end(), {0x00, 0xC0, 0x00, 0x00});
  dir.WriteFile("assets/textures/texturepack.bin", pack);
  UseTexturePack();
  AddEntity(1024 + 64, 1024, 12);  // columns 41..279, rows 0..239
  DrawSprites(SpritePass::kBehindGlass);
  for (const auto& xy : {std::pair{41, 0}, std::pair{279, 0}, std::pair{41, 239}, std::pair{279, 239}})
    EXPECT_EQ(Pixel(xy.first, xy.second), 0x00C000u) << xy.first << "," << xy.second;

  gEngine.entities.count = 0;
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx) SetTile(cx, cy, cx == 16 && cy == 16 ? 0 : 1);
  RenderWorld();
  EXPECT_EQ(Pixel(160, 120), 0x00C000u);
}

}  // namespace
