#include <gtest/gtest.h>

#include <cstring>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "app/textures_in_use.h"
#include "lighting/light_model.h"
#include "render/raycaster.h"
#include "support/test_support.h"
#include "world/map_grid.h"
#include "world/textures.h"
#include "world/tile_codes.h"

namespace {

uint32_t Pixel(int x, int y) { return gEngine.frame.pixels[y * 320 + x]; }

// Texel (r, c) = r * 256 + c, so a pixel names the texel it came from.
void FillPattern(int slot) {
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 128; ++c) gEngine.textures.slots[slot][r * 128 + c] = static_cast<uint32_t>(r * 256 + c);
  BuildRenderTextures();
}
void FillUniform(int slot, uint32_t texel) {
  for (uint32_t& t : gEngine.textures.slots[slot]) t = texel;
  BuildRenderTextures();
}

// Starts from an open field: no cell is set, the grid's outside acts as its wall.
class RaycasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    std::memset(gEngine.world.grid.cells, 0, sizeof(gEngine.world.grid.cells));
    gEngine.light.LightingMode = 0;
  }
  static void Place(int32_t x, int32_t y, int32_t angle) {
    gEngine.player.x = x;
    gEngine.player.y = y;
    gEngine.player.angle = angle;
  }
};

TEST_F(RaycasterTest, CentreColumnOfANearWall) {
  FillPattern(3);
  SetTile(3, 2, 3);
  Place(160, 160, 0);
  RenderWorld();
  EXPECT_EQ(gEngine.WallDepth[160], 32);
  // h = 478, clipped to rows 0..239; texture column 64 mirrored to 63, first row 31.
  EXPECT_EQ(Pixel(160, 0), 31u * 256 + 63);
  EXPECT_EQ(Pixel(160, 239), 95u * 256 + 63);
  for (int y = 1; y < 240; ++y) {
    ASSERT_GE(Pixel(160, y) >> 8, Pixel(160, y - 1) >> 8) << y;
    ASSERT_EQ(Pixel(160, y) & 0xFF, 63u) << y;
  }
}

TEST_F(RaycasterTest, UnclippedSliceStartsAtTextureRowZero) {
  FillPattern(3);
  SetTile(20, 2, 3);
  Place(1280 - 300, 160, 0);  // depth 300: h = 50, rows 95..145
  RenderWorld();
  EXPECT_EQ(gEngine.WallDepth[160], 300);
  EXPECT_EQ(Pixel(160, 94), 0x383838u);
  EXPECT_EQ(Pixel(160, 95), 0u * 256 + 63);
  EXPECT_EQ(Pixel(160, 145), 127u * 256 + 63);
  EXPECT_EQ(Pixel(160, 146), 0x222222u);
}

TEST_F(RaycasterTest, WallAtTheEyeShowsOneTextureRow) {
  // Standing on the border of cell 2 facing -x: the wall of cell 1 is 0 ray units away.
  FillPattern(4);
  SetTile(1, 2, 4);
  Place(128, 160, 256);
  RenderWorld();
  EXPECT_EQ(gEngine.WallDepth[160], 1);
  for (int y = 0; y < 240; ++y) ASSERT_EQ(Pixel(160, y), 59u * 256 + 64) << y;
}

TEST_F(RaycasterTest, AxisRaysNeverStepAlongTheOtherAxis) {
  // A plus-shaped corridor through cell (10, 10); every cell beside it is a wall
  // with a texture of its own, the corridor ends in walls of code 9.
  for (int i = 0; i < 32; ++i) {
    for (int j = 0; j < 32; ++j) {
      if (i != 10 && j != 10) SetTile(i, j, 2);
    }
  }
  for (int i = 0; i < 32; ++i) {
    if (i < 7 || i > 13) {
      SetTile(i, 10, 9);
      SetTile(10, i, 9);
    }
  }
  FillUniform(2, 0x00FF00);
  FillUniform(9, 0x0000FF);
  const struct { int32_t angle; int32_t depth; } cases[] = {
      {0, 14 * 64 - 672}, {128, 14 * 64 - 672}, {256, 672 - 7 * 64}, {384, 672 - 7 * 64}};
  for (const auto& c : cases) {
    Place(672, 672, c.angle);
    RenderWorld();
    EXPECT_EQ(gEngine.WallDepth[160], c.depth) << "angle " << c.angle;
    EXPECT_EQ(Pixel(160, 120) & 0xFF, c.angle % 256 == 0 ? 0xFFu : 0x7Fu) << "angle " << c.angle;  // y-faces halve
    EXPECT_EQ(Pixel(160, 120) & 0xFF00, 0u) << "angle " << c.angle;
  }
}

TEST_F(RaycasterTest, WhichTilesStopTheRay) {
  for (int slot = 0; slot < 16; ++slot) FillUniform(slot, 0x010101u * static_cast<uint32_t>(slot) + 0x100);
  for (uint32_t& t : gEngine.portalTexture.texels) t = 0xABCDEF;
  BuildRenderTextures();
  SetTile(5, 2, 1);
  Place(160, 160, 0);
  for (int code = 0; code < 16; ++code) {
    if (code == kTileGlass) continue;
    SetTile(3, 2, code);
    RenderWorld();
    const bool stops = code != 0 && code != 6;
    EXPECT_EQ(gEngine.WallDepth[160], stops ? 32 : 160) << "code " << code;
    const uint32_t expected = code == 10 ? 0xABCDEFu : stops ? 0x010101u * code + 0x100 : 0x010101u + 0x100;
    EXPECT_EQ(Pixel(160, 120), expected) << "code " << code;
  }
  // Walls of the sprite slots show their magenta as a colour.
  UseGeneratedTextures();
  SetTile(3, 2, 13);
  RenderWorld();
  EXPECT_EQ(Pixel(160, 120), kTransparentTexel);
}

TEST_F(RaycasterTest, GlassRecordsOnlyTheFirstPane) {
  SetTile(4, 2, kTileGlass);
  SetTile(6, 2, kTileGlass);
  SetTile(9, 2, 1);
  Place(160, 160, 0);
  RenderWorld();
  const GlassColumns& g = gEngine.glass;
  EXPECT_EQ(g.depth[160], 96);
  EXPECT_EQ(g.height[160], 159);
  EXPECT_EQ(g.top[160], 41);
  EXPECT_EQ(g.bottom[160], 199);
  EXPECT_EQ(g.texColumn[160], 63);
  EXPECT_EQ(g.face[160], 0);
  EXPECT_EQ(gEngine.WallDepth[160], 9 * 64 - 160);
  const GlassColumns two = g;
  const uint64_t twoPanes = FrameHash(gEngine.frame.pixels);
  SetTile(6, 2, 0);
  RenderWorld();
  EXPECT_EQ(FrameHash(gEngine.frame.pixels), twoPanes);
  EXPECT_EQ(0, std::memcmp(&two, &g, sizeof(GlassColumns)));
}

TEST_F(RaycasterTest, GlassOnAYFaceAndNoGlassClearsTheDepths) {
  SetTile(2, 5, kTileGlass);
  Place(160, 160, 128);
  RenderWorld();
  EXPECT_EQ(gEngine.glass.depth[160], 5 * 64 - 160);
  EXPECT_EQ(gEngine.glass.face[160], 1);
  EXPECT_EQ(gEngine.glass.texColumn[160], 64);  // p = 160, no mirror stepping +y

  for (int c = 0; c < 320; ++c) gEngine.glass.depth[c] = 99;
  SetTile(2, 5, 0);
  RenderWorld();
  for (int c = 0; c < 320; ++c) ASSERT_EQ(gEngine.glass.depth[c], 0) << c;
}

TEST_F(RaycasterTest, UnlitDarkeningByFaceAndDepth) {
  const uint32_t texel = 0xC0A08040;  // the top byte survives only an unchanged texel
  FillUniform(3, texel);
  SetTile(20, 2, 3);
  SetTile(2, 20, 3);
  const struct { int face; int32_t depth; uint32_t expected; } cases[] = {
      {0, 349, texel},    {0, 350, 0x504020}, {0, 699, 0x504020}, {0, 700, 0x111111},
      {0, 1200, 0x111111}, {1, 349, 0x504020}, {1, 350, 0x282010}, {1, 400, 0x282010},
      {1, 699, 0x282010}, {1, 700, 0x111111},
  };
  for (const auto& c : cases) {
    if (c.face == 0) {
      Place(1280 - c.depth, 160, 0);
    } else {
      Place(160, 1280 - c.depth, 128);
    }
    RenderWorld();
    ASSERT_EQ(gEngine.WallDepth[160], c.depth);
    EXPECT_EQ(Pixel(160, 120), c.expected) << "face " << c.face << " depth " << c.depth;
  }
}

TEST_F(RaycasterTest, LitSlicesTakeTheLightOfTheCellInFront) {
  const uint32_t texel = 0xC0A08040;
  FillUniform(3, texel);
  SetTile(20, 2, 3);
  for (uint32_t& cell : gEngine.light.Lightmap) cell = 0xFFFFFF;
  gEngine.light.Lightmap[2 * 32 + 19] = 0x804020;
  for (int32_t mode : {1, 2}) {
    gEngine.light.LightingMode = mode;
    gEngine.light.flashlightOn = 0;
    Place(1280 - 400, 160, 0);
    RenderWorld();
    ShadeSample(1279, 160, 400, 0);
    const uint32_t expected = ApplyTint(texel);
    EXPECT_NE(expected, ApplyTint(0xFFFFFF) & texel);
    for (int y = 120 - 18; y <= 120 + 18; ++y) EXPECT_EQ(Pixel(160, y), expected) << "mode " << mode;
  }
}

TEST_F(RaycasterTest, FloorAndCeilingWithTheMuzzleFlash) {
  Place(1024, 1024, 0);  // the nearest wall is the grid's outside, far away
  gEngine.world.ceilingColour = 0x383838;
  gEngine.world.floorColour = 0x0000F0;
  RenderWorld();
  EXPECT_EQ(Pixel(0, 0), 0x383838u);
  EXPECT_EQ(Pixel(319, 239), 0x0000F0u);

  gEngine.stats.muzzleTimer = 2;
  RenderWorld();
  EXPECT_EQ(Pixel(0, 0), 0x585858u);
  EXPECT_EQ(Pixel(319, 60), 0x585858u);
  EXPECT_EQ(Pixel(0, 180), 0x202110u);  // one plain addition carries into green
  EXPECT_EQ(Pixel(319, 239), 0x202110u);

  // Lit modes shade the colours instead and never add the flash.
  gEngine.light.LightingMode = 1;
  RenderWorld();
  ShadeSample(1024, 1024, 0, 0);
  EXPECT_EQ(Pixel(0, 0), ApplyTint(0x383838));
  EXPECT_EQ(Pixel(0, 239), ApplyTint(0x0000F0));
}

TEST_F(RaycasterTest, BuiltInLevelFromTheStart) {
  BuildDefaultLevel();
  RenderWorld();
  // Straight ahead along row 2 to the plank wall of column 20.
  EXPECT_EQ(gEngine.WallDepth[160], 20 * 64 - 160);
  EXPECT_EQ(Pixel(160, 120), 0x111111u);
  for (int c = 0; c < 320; ++c) {
    ASSERT_GE(gEngine.WallDepth[c], 1);
    ASSERT_EQ(gEngine.glass.depth[c], 0);
  }
  // Turning to face the door wall (row 8) from (672, 400): door texture slot 5.
  gEngine.player.x = 672;
  gEngine.player.y = 400;
  gEngine.player.angle = 128;
  RenderWorld();
  EXPECT_EQ(gEngine.WallDepth[160], 512 - 400);
  EXPECT_EQ(Pixel(160, 120), (gEngine.textures.slots[5][64 * 128 + 64] & 0xFEFEFE) >> 1);
}

}  // namespace
