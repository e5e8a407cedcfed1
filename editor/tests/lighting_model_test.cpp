// The lighting dock's model: ranges of the header and light fields, the bake
// of the level tool, the lightmap brush and the animation clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/core/lighting_model.h"
#include "support/run_process.h"
#include "support/test_support.h"

namespace {

using namespace editor;

// The values tried lie at or near the edges of each field's range. A setter answers with an empty
// string when it takes the value and with the reason when it refuses.
TEST(LightingModel, HeaderAndLightFieldsRefuseValuesTheGameRejects) {
  LightingHeader h = {0, 40, 1, 384, 240, 45, 1, 0};
  const LightingHeader before = h;
  const struct {
    int field;
    uint32_t value;
  } refusedHeader[] = {{0, 3}, {1, 256}, {2, 2}, {3, 31}, {3, 2049}, {4, 256}, {5, 0}, {5, 97}};
  for (const auto& r : refusedHeader) EXPECT_NE(SetLightingHeaderField(h, r.field, r.value), "") << r.field;
  // Compares the whole header, so no refused value may have changed any field.
  EXPECT_EQ(0, std::memcmp(&h, &before, sizeof h));
  EXPECT_EQ(SetLightingHeaderField(h, 3, 32), "");
  EXPECT_EQ(SetLightingHeaderField(h, 5, 96), "");
  EXPECT_EQ(SetLightingHeaderField(h, 3, 5000), "flashlight range 5000 is outside 32 to 2048");
  // The refused 5000 leaves the 32 set just before.
  EXPECT_EQ(LightingHeaderValue(h, 3), 32u);

  LightRecord l = NewLight(3, 4);
  // A new light stands in the middle of its cell: 3 * 64 + 32 = 224.
  EXPECT_EQ(l.x, 3u * 64 + 32);
  const struct {
    int field;
    uint32_t value;
  } refusedLight[] = {{0, 2048}, {1, 2048}, {2, 0}, {2, 2049}, {3, 256}, {4, 256}, {5, 2}, {5, 3}, {6, 8}, {7, 0x1000000}};
  // Positions end at 2047, and 0x1000000 is the first value past 24 bits. Types 2 and 3 lie inside
  // the span from 0 to 4 but are still refused.
  for (const auto& r : refusedLight) EXPECT_NE(SetLightField(l, r.field, r.value), "") << r.field;
  EXPECT_EQ(SetLightField(l, 5, 3), "type 3 is not 0 (static), 1 (steady) or 4 (pulse)");
  EXPECT_EQ(SetLightField(l, 5, kLightPulse), "");
  EXPECT_EQ(SetLightField(l, 8, 0xFFFFFFFF), "");  // the fade step takes any value
  EXPECT_EQ(LightValue(l, 5), kLightPulse);
}

#ifdef MUROK_LEVEL_EXE
// The bake is the one `murok-level build` runs for "lightmap bake".
TEST(LightingModel, BakeGivesTheLightmapOfTheLevelTool) {
  ScopedWorkDir dir;
  std::string source = "version 5\nstart 2 2 0\nmap\n";
  for (int y = 0; y < 32; ++y) {
    std::string row(32, '.');
    if (y == 0 || y == 31) row = std::string(32, '#');
    row[0] = row[31] = '#';
    // This wall covers x from 640 to 703. The first light reaches 300 + 400 = 700, so its sight
    // option has a wall to deal with.
    if (y >= 4 && y <= 12) row[10] = '#';
    source += row + "\n";
  }
  source += "lighting mode=baked ambient=30\n"
            "light static 300 300 radius=400 intensity=220 colour=#ffa040 sight\n"
            "light static 900 500 radius=300 intensity=180 colour=#4080ff\n"
            "light steady 1200 1200 radius=300 intensity=255 colour=#ffffff\n"
            "lightmap #1e1e1e\nlightmap bake\n";
  dir.WriteText("lit.lvl", source);
  ProcessResult r = RunProcess(MUROK_LEVEL_EXE, {"build", "lit.lvl", "-o", "lit.dat"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  LevelData level;
  std::string error;
  ASSERT_TRUE(ParseLevelBytes(dir.ReadFile("lit.dat"), level, error)) << error;
  // Ambient 30 is 0x1E, so this base is the same grey as the #1e1e1e lightmap in the source. With
  // another base the two bakes could not be compared.
  const auto baked = BakeLightmap(level, AmbientGrey(30));
  EXPECT_EQ(baked, level.lightmap);
  EXPECT_NE(baked[5 * 32 + 5], 0x1E1E1Eu);  // the static lights did reach the room
  EXPECT_EQ(baked[0], 0x1E1E1Eu);           // walls keep the base
}
#endif

TEST(LightingModel, BrushPaintsRoundPatchesInsideTheGrid) {
  // A cell's index is y * 32 + x, here 165.
  EXPECT_EQ(BrushCells(5, 5, 0), std::vector<int>{5 * 32 + 5});
  EXPECT_EQ(BrushCells(5, 5, 1).size(), 9u);
  EXPECT_EQ(BrushCells(0, 0, 1).size(), 4u);  // cut at the corner
  // Radius 2 spans 5 by 5 cells without the 4 corners: 21.
  EXPECT_EQ(BrushCells(10, 10, 2).size(), 21u);
  std::array<uint32_t, kMapCells> lightmap;
  lightmap.fill(0x282828);
  // The result counts the cells whose colour really changed, so painting the same patch again
  // gives 0.
  EXPECT_EQ(PaintLightmap(lightmap, BrushCells(31, 31, 1), 0xFF0000), 4);
  EXPECT_EQ(PaintLightmap(lightmap, BrushCells(31, 31, 1), 0xFF0000), 0);  // nothing left to change
  EXPECT_EQ(lightmap[31 * 32 + 30], 0xFF0000u);
  EXPECT_EQ(PaintLightmap(lightmap, {0}, 0xFF123456), 1);
  EXPECT_EQ(lightmap[0], 0x123456u);  // never a value the game rejects
}

TEST(LightingModel, AnimationClockRunsAtTheGamesFrameRate) {
  EXPECT_EQ(LightTickAfter(0, 0), 0u);
  EXPECT_EQ(LightTickAfter(0, 15), 0u);
  EXPECT_EQ(LightTickAfter(0, 16), 1u);
  // A tick lasts 16 ms and part ticks are dropped: 1000 / 16 = 62.5 adds 62 to the starting tick
  // 7.
  EXPECT_EQ(LightTickAfter(7, 1000), 7u + 62u);
  EXPECT_EQ(LightTickAfter(0, 8000), 500u);  // 62.5 per second
  EXPECT_EQ(AmbientGrey(40), 0x282828u);
}

}  // namespace
