/*
 * Checks the lighting code by writing state straight into gEngine, running one call and comparing
 * the result with numbers worked out by hand. ShadeSample and ShadeWallSample take a world
 * position or a wall hit, gather light from the Lightmap, the light slots and the flashlight, and
 * leave the result in gEngine.light.tint, which ApplyTint then applies to a colour. AnimateLights
 * advances lightTick and updates currentIntensity in the slots. Because this state is global, the
 * fixture resets it before each of its tests, and steps within a test often build on what earlier
 * steps left in the slots or the grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "lighting/light_model.h"
#include "lighting/light_state.h"
#include "support/level_builder.h"
#include "support/test_support.h"
#include "world/tile_codes.h"

namespace {

// An open 32x32 field (no walls), lightmap black, player at the centre of
// cell (8, 8) facing +x, lighting mode 2 with the flashlight off.
class LightingTest : public ::testing::Test {
 protected:
  // The boot call has to come first, because the lines after it overwrite state it may set. With a
  // black Lightmap and the flashlight off, a tint shows just the light that the test itself adds.
  void SetUp() override {
    BootEngineForTest();
    std::memset(gEngine.world.grid.cells, 0, 1024);
    for (uint32_t& c : gEngine.light.Lightmap) c = 0;
    gEngine.light.LightingMode = 2;
    gEngine.light.flashlightOn = 0;
    gEngine.player.x = 8 * 64 + 32;
    gEngine.player.y = 8 * 64 + 32;
    gEngine.player.angle = 0;
  }
  static void ExpectTint(int32_t r, int32_t g, int32_t b) {
    EXPECT_EQ(gEngine.light.tint[0], r);
    EXPECT_EQ(gEngine.light.tint[1], g);
    EXPECT_EQ(gEngine.light.tint[2], b);
  }
  static LightRecord& Slot(int s) { return gEngine.light.lightSlots[s]; }
};

// State is dirtied first, so the checks prove a real reset and not just untouched zeros. The
// ambient level 40 is 0x28, and ResetLighting writes it to all three channels of each Lightmap
// cell, hence 0x282828.
TEST_F(LightingTest, ResetLightingSetsStartValues) {
  gEngine.light.lightTick = 77;
  SetExplosionLight(5, 5);
  ResetLighting();
  const LightState& l = gEngine.light;
  EXPECT_EQ(l.LightingMode, 0);
  EXPECT_EQ(l.ambientLevel, 40);
  EXPECT_EQ(l.flashlightOn, 1);
  EXPECT_EQ(l.flashlightRange, 384);
  EXPECT_EQ(l.flashlightIntensity, 240);
  EXPECT_EQ(l.flashlightCone, 45);
  EXPECT_EQ(l.lightTick, 0u);
  const LightRecord zero = {};
  for (const LightRecord& s : l.lightSlots) EXPECT_EQ(0, std::memcmp(&s, &zero, sizeof zero));
  for (uint32_t c : l.Lightmap) ASSERT_EQ(c, 0x282828u);
}

// A tint of 256 means unchanged, since ApplyTint scales by tint / 256. Depth 5000 and face 1 would
// darken the sample in mode 1, so they show that mode 0 skips both factors. ApplyTint also drops
// the top byte of the colour.
TEST_F(LightingTest, ModeZeroLeavesColoursAlone) {
  gEngine.light.LightingMode = 0;
  ShadeSample(100, 100, 5000, 1);
  ExpectTint(256, 256, 256);
  EXPECT_EQ(ApplyTint(0xFF123456), 0x123456u);
  EXPECT_EQ(ApplyTint(0xFFFFFF), 0xFFFFFFu);
}

// The Lightmap is indexed row * 32 + column, so these samples read cell (2, 3). Channels scale as
// value * tint >> 8: 255 * 40 >> 8 is 39, or 0x27, and even a full 255 gives 254, so a baked cell
// alone cannot reproduce white exactly.
TEST_F(LightingTest, BakedLightmapAndTint) {
  gEngine.light.LightingMode = 1;
  gEngine.light.Lightmap[3 * 32 + 2] = 0x282828;
  ShadeSample(2 * 64 + 10, 3 * 64 + 10, 100, 0);
  ExpectTint(40, 40, 40);
  EXPECT_EQ(ApplyTint(0xFFFFFF), 0x272727u);

  gEngine.light.Lightmap[3 * 32 + 2] = 0xFFFFFF;
  ShadeSample(2 * 64 + 10, 3 * 64 + 10, 0, 0);
  ExpectTint(255, 255, 255);
  EXPECT_EQ(ApplyTint(0xFFFFFF), 0xFEFEFEu);

  gEngine.light.Lightmap[3 * 32 + 2] = 0x804020;
  ShadeSample(2 * 64, 3 * 64 + 63, 0, 0);
  ExpectTint(128, 64, 32);
  EXPECT_EQ(ApplyTint(0x00FF80FF), (127u << 16) | (32u << 8) | 31u);
  // Cells wrap: positions outside the grid read cell & 31.
  ShadeSample(2 * 64 + 32 * 64, 3 * 64 - 32 * 64, 0, 0);
  // Column 34 & 31 is 2, and row -29 & 31 is 3, so this reads the same cell as before.
  ExpectTint(128, 64, 32);
  // Mode 1 ignores point lights.
  Slot(1) = MakeLight(2 * 64, 3 * 64, 500, 255);
  ShadeSample(2 * 64, 3 * 64, 0, 0);
  ExpectTint(128, 64, 32);
}

TEST_F(LightingTest, FogAndFaceFactor) {
  gEngine.light.LightingMode = 1;
  gEngine.light.Lightmap[0] = 0xFFFFFF;
  struct Case {
    int32_t depth, face, tint;
  };
  // Fog 256, 144, 33, 32 times 255 / 256.
  const Case cases[] = {{0, 0, 255},     {280, 0, 255},  {281, 0, 255}, {282, 0, 254}, {500, 0, 143}, {500, 1, 107},
                        {719, 0, 32},    {720, 0, 31},   {9999, 0, 31}, {0, 1, 191},   {-50, 0, 255}};
  // The expected tints fit a fog factor of 256 up to depth 280, then 256 - (depth - 280) * 224 /
  // 440, held at 32 from depth 720. Depth 500 gives 256 - 112 = 144, and 144 * 255 >> 8 = 143.
  // Face 1 takes three quarters of the factor: 108, so 107. At 281 the drop truncates to 0, which
  // is why the tint first changes at 282.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " face " << c.face);
    ShadeSample(10, 10, c.depth, c.face);
    ExpectTint(c.tint, c.tint, c.tint);
  }
  // With the accumulator at its cap the tint is the fog factor itself.
  Slot(1) = MakeLight(10, 10, 100, 255);
  // The white cell gives 255 and the light at the sample adds another 255, so the sum is cut to
  // 256. Mode 2 is needed because mode 1 leaves point lights out.
  for (const Case& c : {Case{280, 0, 256}, Case{500, 0, 144}, Case{500, 1, 108}, Case{719, 0, 33}, Case{720, 0, 32}}) {
    gEngine.light.LightingMode = 2;
    ShadeSample(10, 10, c.depth, c.face);
    ExpectTint(c.tint, c.tint, c.tint);
  }
}

// The estimate is the larger side plus 3/8 of the smaller, truncated: 40 + 90 / 8 = 51, where the
// true distance is 50. The result is unsigned because the magnitude of INT_MIN does not fit in an
// int32_t.
TEST(LightModel, ApproxDistance) {
  EXPECT_EQ(ApproxDistance(30, -40), 51u);
  EXPECT_EQ(ApproxDistance(-40, 30), 51u);
  EXPECT_EQ(ApproxDistance(0, 0), 0u);
  EXPECT_EQ(ApproxDistance(-100, 0), 100u);
  EXPECT_EQ(ApproxDistance(7, 7), 7u + 21u / 8u);
  EXPECT_EQ(ApproxDistance(INT_MIN, 0), 0x80000000u);
}

// A point light gives (radius - distance) * intensity / radius, using the estimated distance, and
// its colour then scales each channel: 100 becomes 100, 50 and 0 for 0xFF8000.
TEST_F(LightingTest, PointLightAmountAndReach) {
  const int32_t sx = 10 * 64, sy = 10 * 64;
  // 100 units away, radius 200, intensity 200: amount 100.
  Slot(1) = MakeLight(sx - 100, sy, 200, 200, kLightSteady, kLightActive, 0xFF8000);
  ShadeSample(sx, sy, 0, 0);
  ExpectTint(100, 50, 0);
  EXPECT_EQ(gEngine.light.accumulators[0], 100);

  // Two lights add per channel, and the sum is capped at 256.
  Slot(2) = MakeLight(sx, sy, 100, 255, kLightSteady, kLightActive, 0xFFFFFF);
  gEngine.light.Lightmap[10 * 32 + 10] = 0x000010;
  ShadeSample(sx, sy, 0, 0);
  ExpectTint(256, 256, 256);  // blue: 16 + 255 = 271 before the cap
  // The accumulators keep the sum from before the cap; only the tint is limited to 256.
  EXPECT_EQ(gEngine.light.accumulators[2], 271);
  // The second light and the baked blue are removed so that the cases below measure slot 1 alone.
  Slot(2) = LightRecord{};
  gEngine.light.Lightmap[10 * 32 + 10] = 0;

  struct Case {
    const char* what;
    LightRecord light;
    int32_t red;
  };
  // One unit inside gives 1 * 255 / 101 = 2. For the diagonal the estimate is 51, so the result is
  // 1 * 255 / 52 = 4; the true distance of 50 would give 9.
  const Case cases[] = {
      {"estimated distance equals the radius", MakeLight(sx - 100, sy, 100, 255), 0},
      {"one unit inside", MakeLight(sx - 100, sy, 101, 255), 2},
      {"diagonal uses the estimate", MakeLight(sx - 30, sy + 40, 52, 255), 4},
      {"inactive", MakeLight(sx, sy, 100, 255, kLightSteady, 0), 0},
      {"static type", MakeLight(sx, sy, 100, 255, kLightStatic), 0},
      {"radius 0", MakeLight(sx, sy, 0, 255), 0},
      {"fade-out type shades", MakeLight(sx, sy, 100, 255, kLightFadeOut), 255},
      {"pulse type shades", MakeLight(sx, sy, 100, 128, kLightPulse), 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slot(1) = c.light;
    ShadeSample(sx, sy, 0, 0);
    EXPECT_EQ(gEngine.light.tint[0], c.red);
  }
  // Slot 0 is never shaded; slots 14 and 15 are.
  Slot(1) = LightRecord{};
  Slot(0) = MakeLight(sx, sy, 100, 255);
  ShadeSample(sx, sy, 0, 0);
  EXPECT_EQ(gEngine.light.tint[0], 0);
  // Slot 0 still holds its light of 255, so a result of exactly 200 shows that slot 15 alone
  // contributed.
  Slot(15) = MakeLight(sx, sy, 100, 200);
  ShadeSample(sx, sy, 0, 0);
  EXPECT_EQ(gEngine.light.tint[0], 200);
}

TEST_F(LightingTest, LineOfSightFlagStopsLightAtWalls) {
  // A closed door between the light in cell (10, 8) and the sample in (12, 8).
  gEngine.world.grid.cells[8 * 32 + 11] = kTileClosedDoor;
  const int32_t lx = 10 * 64 + 32, sx = 12 * 64 + 32, y = 8 * 64 + 32;
  Slot(3) = MakeLight(lx, y, 400, 255, kLightSteady, kLightActive | kLightNeedsSight);
  ShadeSample(sx, y, 0, 0);
  EXPECT_EQ(gEngine.light.tint[0], 0);
  // Without kLightNeedsSight the closed door is ignored. The light is 128 units away, so the
  // amount is 272 * 255 / 400 = 173.
  Slot(3).flags = kLightActive;
  ShadeSample(sx, y, 0, 0);
  EXPECT_EQ(gEngine.light.tint[0], (400 - 128) * 255 / 400);
  gEngine.world.grid.cells[8 * 32 + 11] = kTileOpenDoor;
  Slot(3).flags = kLightActive | kLightNeedsSight;
  ShadeSample(sx, y, 0, 0);
  EXPECT_EQ(gEngine.light.tint[0], (400 - 128) * 255 / 400);
}

// The beam falls off with distance as (range - d) * intensity / range, and then linearly from the
// axis to the beam's edge, which lies 61 units to the side at 100 units ahead.
TEST_F(LightingTest, FlashlightBeam) {
  gEngine.light.flashlightOn = 1;  // range 384, intensity 240, cone 45
  const int32_t px = gEngine.player.x, py = gEngine.player.y;
  ShadeSample(px + 100, py, 0, 0);
  ExpectTint(177, 177, 177);  // (384 - 100) * 240 / 384, on the axis

  struct Case {
    const char* what;
    int32_t x, y;
    int32_t tint;
  };
  // The last case is dark as well: one unit inside the range, 1 * 240 / 384 truncates to 0.
  const Case cases[] = {
      {"61 to the side: edge of the beam", px + 100, py + 61, 0},
      {"61 to the other side", px + 100, py - 61, 0},
      // d = 100 + 3 * 30 / 8 = 111, I = 273 * 240 / 384 = 170; w = 61: (61 - 30) * 170 / 61.
      {"30 to the side", px + 100, py + 30, (61 - 30) * 170 / 61},
      {"behind the player", px - 100, py, 0},
      {"at the player's position", px, py, 0},
      {"at the range", px + 384, py, 0},
      {"just inside the range", px + 383, py, (384 - 383) * 240 / 384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShadeSample(c.x, c.y, 0, 0);
    ExpectTint(c.tint, c.tint, c.tint);
  }
  // The beam follows the view: facing +y, a sample ahead in y is lit.
  gEngine.player.angle = 128 + 512;  // reduced with & 511
  ShadeSample(px, py + 100, 0, 0);
  ExpectTint(177, 177, 177);
  ShadeSample(px + 100, py, 0, 0);
  ExpectTint(0, 0, 0);
  // A wall in front of the player blocks it.
  gEngine.world.grid.cells[9 * 32 + 8] = 1;
  // The player stands in row 8 and the sample lies in row 10, so the wall in row 9 is between
  // them.
  ShadeSample(px, py + 100, 0, 0);
  ExpectTint(0, 0, 0);
  // Mode 1 has no flashlight.
  gEngine.world.grid.cells[9 * 32 + 8] = 0;
  // The wall is taken away first, so the darkness here can only come from the mode.
  gEngine.light.LightingMode = 1;
  ShadeSample(px, py + 100, 0, 0);
  ExpectTint(0, 0, 0);
}

TEST_F(LightingTest, WallSampleSitsInTheCellInFrontOfTheFace) {
  gEngine.light.LightingMode = 1;
  gEngine.player.x = 2 * 64 + 32;
  gEngine.player.y = 7 * 64 + 32;
  // Neighbouring cells get different levels, so the tint tells which one was read. Taking column 5
  // would mean sampling inside the wall itself.
  gEngine.light.Lightmap[7 * 32 + 4] = 0x040404;
  gEngine.light.Lightmap[7 * 32 + 5] = 0x050505;
  gEngine.light.Lightmap[7 * 32 + 6] = 0x060606;
  // Ray along +x (dx = 1.0): its y stays on the player's row.
  ShadeWallSample(5, 7, 0, 1, 1, 3 << 16, 100, 65536, 0);
  ExpectTint(4, 4, 4);
  // On an x-face the column is cx - stepX, here 5 + 1 = 6. It does not come from the hit point: 3
  // << 16 is 768 world units, which would land far from the wall cell.
  ShadeWallSample(5, 7, 0, -1, 1, 3 << 16, 100, -65536, 0);
  ExpectTint(6, 6, 6);
  // y-faces: row from cy and stepY, column from the ray; three-quarter face factor.
  gEngine.light.Lightmap[6 * 32 + 2] = 0x808080;
  gEngine.light.Lightmap[8 * 32 + 2] = 0x404040;
  ShadeWallSample(2, 7, 1, 1, 1, 1 << 16, 100, 0, 65536);
  ExpectTint(96, 96, 96);
  ShadeWallSample(2, 7, 1, 1, -1, 1 << 16, 100, 0, -65536);
  ExpectTint(48, 48, 48);
  // The ray's hit point picks the column: 128 world units (256 ray units each) along +x.
  gEngine.light.Lightmap[6 * 32 + 4] = 0x101010;
  // The player's x is 160, so the hit is at 160 + 128 = 288, in column 4. The row is 7 - 1 = 6,
  // and 16 * 3 / 4 = 12.
  ShadeWallSample(4, 7, 1, 1, 1, 128 << 8, 100, 65536, 0);
  ExpectTint(12, 12, 12);
}

TEST_F(LightingTest, MuzzleFlashAndExplosionFadeOut) {
  // A marker in the reserved field shows that SetMuzzleFlashLight fills in the other fields
  // without clearing the whole record.
  Slot(14).reserved = 0xABCD;
  SetMuzzleFlashLight(300, 400);
  const LightRecord flash = Slot(14);
  EXPECT_EQ(flash.x, 300u);
  EXPECT_EQ(flash.y, 400u);
  EXPECT_EQ(flash.radius, 350u);
  EXPECT_EQ(flash.baseIntensity, 240u);
  EXPECT_EQ(flash.currentIntensity, 240u);
  EXPECT_EQ(flash.type, kLightFadeOut);
  EXPECT_EQ(flash.flags, 3u);
  EXPECT_EQ(flash.fadeStep, 60u);
  EXPECT_EQ(flash.colour, 0xFFFFEEu);
  EXPECT_EQ(flash.reserved, 0xABCDu);

  SetExplosionLight(1000, 1100);
  EXPECT_EQ(Slot(15).radius, 450u);
  EXPECT_EQ(Slot(15).currentIntensity, 255u);
  EXPECT_EQ(Slot(15).fadeStep, 12u);
  EXPECT_EQ(Slot(15).colour, 0xFFAA33u);
  EXPECT_EQ(Slot(15).flags, 3u);

  std::vector<uint32_t> flashSeen, blastSeen;
  // The flash drops by 60 a frame and goes out on reaching 0, so it is seen three times. The blast
  // is at 255 - 21 * 12 = 3 after 21 frames, and the next step would pass zero, so it ends at 0
  // with its flags cleared. Thirty frames cover both.
  for (int frame = 0; frame < 30; ++frame) {
    AnimateLights();
    if (Slot(14).flags & kLightActive) flashSeen.push_back(Slot(14).currentIntensity);
    if (Slot(15).flags & kLightActive) blastSeen.push_back(Slot(15).currentIntensity);
  }
  EXPECT_EQ(flashSeen, (std::vector<uint32_t>{180, 120, 60}));
  ASSERT_EQ(blastSeen.size(), 21u);
  EXPECT_EQ(blastSeen.front(), 243u);
  EXPECT_EQ(blastSeen.back(), 3u);
  EXPECT_EQ(Slot(14).currentIntensity, 0u);
  EXPECT_EQ(Slot(14).flags, 0u);
  EXPECT_EQ(Slot(15).flags, 0u);

  // A new shot restarts the slot.
  SetMuzzleFlashLight(1, 2);
  AnimateLights();
  EXPECT_EQ(Slot(14).currentIntensity, 180u);
}

// Each currentIntensity is set to something other than its base, so a restored, faded or untouched
// value can be told apart.
TEST_F(LightingTest, AnimationOfSteadyFadeAndInactiveSlots) {
  AnimateLights();
  EXPECT_EQ(gEngine.light.lightTick, 1u);

  Slot(1) = MakeLight(0, 0, 10, 90, kLightSteady);
  Slot(1).currentIntensity = 3;
  Slot(2) = MakeLight(0, 0, 10, 90, kLightStatic, kLightActive | kLightFlicker);
  Slot(2).currentIntensity = 3;
  Slot(3) = MakeLight(0, 0, 10, 90, kLightPulse, kLightFlicker);  // inactive
  Slot(3).currentIntensity = 17;
  Slot(4) = MakeLight(0, 0, 10, 0, kLightFadeOut, kLightActive | kLightFlicker, 0xFFFFFF, 60);
  Slot(4).currentIntensity = 60;
  // 61 - 60 leaves 1, so this light survives one call; the next one stops at 0 instead of wrapping
  // the unsigned value, and clears the flags.
  Slot(5) = MakeLight(0, 0, 10, 200, kLightFadeOut, kLightActive | kLightNeedsSight, 0xFFFFFF, 60);
  Slot(5).currentIntensity = 61;
  // Slot 0 would return to 90 if it were animated; it keeps 5 because AnimateLights skips it, as
  // shading does.
  Slot(0) = MakeLight(0, 0, 10, 90, kLightSteady);
  Slot(0).currentIntensity = 5;
  AnimateLights();
  EXPECT_EQ(Slot(1).currentIntensity, 90u);
  EXPECT_EQ(Slot(2).currentIntensity, 90u);  // static lights do not flicker
  EXPECT_EQ(Slot(3).currentIntensity, 17u);
  EXPECT_EQ(Slot(4).currentIntensity, 0u);
  EXPECT_EQ(Slot(4).flags, 0u);
  EXPECT_EQ(Slot(5).currentIntensity, 1u);  // fading lights neither pulse nor flicker
  EXPECT_EQ(Slot(5).flags, 3u);
  EXPECT_EQ(Slot(0).currentIntensity, 5u);
  AnimateLights();
  EXPECT_EQ(Slot(5).currentIntensity, 0u);
  EXPECT_EQ(Slot(5).flags, 0u);
}

// The intensity is base * ((sin >> 1) + 98304) >> 17. The sine peak gives 131072 / 131072, zero
// gives three quarters and the trough gives half: 200, 150 and 100 for a base of 200. Table
// indices wrap at 512.
TEST_F(LightingTest, PulseSwingsBetweenHalfAndFullIntensity) {
  ASSERT_EQ(gEngine.tables.SinTable[128], 65536);
  ASSERT_EQ(gEngine.tables.SinTable[256], 0);
  ASSERT_EQ(gEngine.tables.SinTable[384], -65536);
  // Slot 4: table index is tick * 4 + 4.
  struct Case {
    uint32_t tick;
    uint32_t intensity;
  };
  for (const Case& c : {Case{31, 200}, Case{63, 150}, Case{95, 100}, Case{127 + 128, 150}}) {
    SCOPED_TRACE(c.tick);
    Slot(4) = MakeLight(0, 0, 10, 200, kLightPulse);
    // AnimateLights raises lightTick before using it, so the test starts one tick early. Tick 31
    // gives index 31 * 4 + 4 = 128, the peak.
    gEngine.light.lightTick = c.tick - 1;
    AnimateLights();
    EXPECT_EQ(Slot(4).currentIntensity, c.intensity);
  }
  // Each slot runs one angle unit ahead of the one before it.
  Slot(3) = MakeLight(0, 0, 10, 200, kLightPulse);
  Slot(4) = MakeLight(0, 0, 10, 200, kLightPulse);
  gEngine.light.lightTick = 31 - 1;
  AnimateLights();
  const int32_t sin127 = gEngine.tables.SinTable[127];
  EXPECT_EQ(Slot(3).currentIntensity, static_cast<uint32_t>((200 * ((sin127 >> 1) + 98304)) >> 17));
  EXPECT_EQ(Slot(4).currentIntensity, 200u);
}

// Flicker adds an offset from -7 to 8 to the base and limits the result to 0..255. A base of 0
// therefore stays within 0..8, 255 within 248..255, and 100 within 93..108. Slots 3 and 4 share a
// base, so a difference between them must come from the slot number.
TEST_F(LightingTest, FlickerStaysInRangeAndStepsEveryFourFrames) {
  Slot(1) = MakeLight(0, 0, 10, 0, kLightSteady, kLightActive | kLightFlicker);
  Slot(2) = MakeLight(0, 0, 10, 255, kLightSteady, kLightActive | kLightFlicker);
  Slot(3) = MakeLight(0, 0, 10, 100, kLightSteady, kLightActive | kLightFlicker);
  Slot(4) = MakeLight(0, 0, 10, 100, kLightSteady, kLightActive | kLightFlicker);
  gEngine.light.lightTick = 3;  // the next tick starts a group of four
  bool slotsDiffer = false;
  uint32_t lowest = 255, highest = 0;
  for (int group = 0; group < 64; ++group) {
    uint32_t first = 0;
    for (int k = 0; k < 4; ++k) {
      AnimateLights();
      ASSERT_LE(Slot(1).currentIntensity, 8u);
      ASSERT_GE(Slot(2).currentIntensity, 248u);
      ASSERT_LE(Slot(2).currentIntensity, 255u);
      if (k == 0) first = Slot(3).currentIntensity;
      EXPECT_EQ(Slot(3).currentIntensity, first);
      if (Slot(3).currentIntensity != Slot(4).currentIntensity) slotsDiffer = true;
      lowest = std::min(lowest, Slot(3).currentIntensity);
      highest = std::max(highest, Slot(3).currentIntensity);
    }
  }
  EXPECT_TRUE(slotsDiffer);
  EXPECT_GE(lowest, 93u);
  EXPECT_LE(highest, 108u);
  EXPECT_LT(lowest, highest);
  // One exact value: tick 8, slot 3.
  gEngine.light.lightTick = 7;
  AnimateLights();
  // The factors are tick / 4 = 2 and the slot number 3. Here n is 2207067525, n >> 16 is 33677 and
  // its low four bits are 13, so the intensity is 100 + 13 - 7 = 106.
  const uint32_t n = 2u * 1103515245u + 3u * 12345u;
  EXPECT_EQ(Slot(3).currentIntensity, 100u + ((n >> 16) & 15) - 7);
}

TEST_F(LightingTest, ApplyLevelLightingReplacesEverything) {
  SetMuzzleFlashLight(5, 5);
  gEngine.light.lightTick = 99;
  const LightingHeader h = {1, 12, 0, 100, 50, 20, 1, 0};
  static uint32_t map[1024];
  for (int i = 0; i < 1024; ++i) map[i] = static_cast<uint32_t>(i);
  // A null light pointer is accepted together with a count of 0. The old flash in slot 14 must be
  // gone afterwards. As each map entry holds its own index, the last cell shows that the copy
  // reached the end.
  ApplyLevelLighting(&h, nullptr, 0, map);
  EXPECT_EQ(gEngine.light.LightingMode, 1);
  EXPECT_EQ(gEngine.light.ambientLevel, 12);
  EXPECT_EQ(gEngine.light.flashlightOn, 0);
  EXPECT_EQ(gEngine.light.flashlightRange, 100);
  EXPECT_EQ(gEngine.light.flashlightIntensity, 50);
  EXPECT_EQ(gEngine.light.flashlightCone, 20);
  EXPECT_EQ(gEngine.light.lightTick, 0u);
  for (const LightRecord& s : gEngine.light.lightSlots) EXPECT_EQ(s.flags, 0u);
  EXPECT_EQ(gEngine.light.Lightmap[1023], 1023u);

  // Thirteen level lights fill slots 1 to 13, which leaves slot 0 unused and 14 and 15 for the
  // flash and the explosion. Radii start at 10, so a radius of 0 in slot 0 proves that the records
  // were placed one slot up.
  LightRecord lights[13];
  for (uint32_t i = 0; i < 13; ++i) lights[i] = MakeLight(i, i, 10 + i, i, kLightPulse, 5, i, i);
  ApplyLevelLighting(&h, lights, 13, map);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(0, std::memcmp(&gEngine.light.lightSlots[1 + i], &lights[i], 40));
  EXPECT_EQ(gEngine.light.lightSlots[14].flags, 0u);
  EXPECT_EQ(gEngine.light.lightSlots[0].radius, 0u);
}

}  // namespace
