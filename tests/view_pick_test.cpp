// The live view's pick: what the frame drew at a pixel, by the renderer's own
// ray, depth records and sprite order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "render/raycaster.h"
#include "render/view_pick.h"
#include "support/level_builder.h"
#include "support/test_support.h"
#include "world/tile_codes.h"

namespace {

// A generated texture with transparent texels around an opaque figure.
constexpr uint32_t kSpriteSlot = 11;

class ViewPickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    level.SetCell(12, 5, 3);           // a wall straight ahead of (5, 5) looking east
    level.SetCell(9, 5, kTileGlass);   // glass before it
    level.SetCell(5, 9, kTileClosedDoor);
    level.entities.push_back(MakeEntity(7 * 64 + 32, 5 * 64 + 32, kSpriteSlot));
    WriteLevel(dir, "assets/pick.dat", level);
    ASSERT_NE(LoadLevel("pick.dat", -1, -1, 0), 0);
  }
  static void Look(int cx, int cy, int angle) {
    gEngine.player.x = cx * 64 + 32;
    gEngine.player.y = cy * 64 + 32;
    gEngine.player.angle = angle;
    RenderWorld();
  }
  ScopedWorkDir dir;
  TestLevel level;
};

// Every pixel the sprite drew picks it, every other pixel does not; without
// the sprite the glass in front of the wall is picked.
TEST_F(ViewPickTest, TheSpritePicksExactlyWhereItWasDrawn) {
  Look(5, 5, 0);
  std::vector<uint32_t> with(gEngine.frame.pixels, gEngine.frame.pixels + 320 * 240);
  gEngine.entities.records[0].texture = 0;
  RenderWorld();
  std::vector<uint32_t> without(gEngine.frame.pixels, gEngine.frame.pixels + 320 * 240);
  gEngine.entities.records[0].texture = kSpriteSlot;
  RenderWorld();
  int drawn = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool differs = with[static_cast<size_t>(y * 320 + x)] != without[static_cast<size_t>(y * 320 + x)];
      drawn += differs;
      ASSERT_EQ(PickViewPixel(x, y).kind == kPickEntity, differs) << x << "," << y;
    }
  }
  EXPECT_GT(drawn, 1000);
  gEngine.entities.records[0].texture = 0;
  RenderWorld();
  const ViewPixelPick glass = PickViewPixel(160, 100);
  ASSERT_EQ(glass.kind, kPickGlass);
  EXPECT_EQ(glass.cellX, 9);
  EXPECT_EQ(glass.cellY, 5);
  EXPECT_EQ(glass.face, 0);
}

TEST_F(ViewPickTest, WallsDoorsFloorAndCeilingByCell) {
  struct Case {
    int cx, cy, angle, x, y, kind, cellX, cellY, tile;
  };
  const Case cases[] = {
      {5, 6, 0, 160, 120, kPickWall, 31, 6, -1},               // row 6 has no glass: the far wall
      {5, 5, 128, 160, 120, kPickWall, 5, 9, kTileClosedDoor},  // south: the door
      {5, 5, 128, 160, 239, kPickFloor, 5, 6, -1},              // the floor just ahead
      {5, 5, 128, 160, 0, kPickCeiling, 5, 6, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pose " << c.cx << "," << c.cy << " angle " << c.angle << " pixel " << c.x
                                    << "," << c.y);
    Look(c.cx, c.cy, c.angle);
    const ViewPixelPick pick = PickViewPixel(c.x, c.y);
    EXPECT_EQ(pick.kind, c.kind);
    EXPECT_EQ(pick.cellX, c.cellX);
    EXPECT_EQ(pick.cellY, c.cellY);
    if (c.tile >= 0) {
      EXPECT_EQ(pick.tile, c.tile);
    }
  }
}

// Every column's wall pick lies at the depth the wall pass recorded for it.
TEST_F(ViewPickTest, EachColumnsWallIsAtItsRecordedDepth) {
  Look(3, 20, 37);
  for (int x = 0; x < 320; ++x) {
    const ViewPixelPick pick = PickViewPixel(x, 120);
    ASSERT_EQ(pick.kind, kPickWall) << x;
    const int32_t cx = pick.cellX * 64 + 32 - gEngine.player.x, cy = pick.cellY * 64 + 32 - gEngine.player.y;
    const int64_t centre2 = int64_t{cx} * cx + int64_t{cy} * cy;
    const int64_t depth = gEngine.WallDepth[x];
    // The wall face is within a cell's diagonal of the cell's centre.
    EXPECT_LE(depth * depth, centre2 + 2 * 91 * 91 + 2 * 91 * static_cast<int64_t>(std::sqrt(centre2))) << x;
  }
}

TEST_F(ViewPickTest, APixelOutsideTheFramePicksNothing) {
  Look(5, 5, 0);
  EXPECT_EQ(PickViewPixel(-1, 10).kind, kPickNothing);
  EXPECT_EQ(PickViewPixel(320, 10).kind, kPickNothing);
  EXPECT_EQ(PickViewPixel(10, 240).kind, kPickNothing);
}

}  // namespace
