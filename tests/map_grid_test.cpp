#include <gtest/gtest.h>

#include <cstring>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "support/test_support.h"
#include "world/map_grid.h"
#include "world/tile_codes.h"

namespace {

// An open field (no walls at all) so each case draws only what it needs.
class MapGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    std::memset(gEngine.world.grid.cells, 0, sizeof(gEngine.world.grid.cells));
  }
};

TEST_F(MapGridTest, TileAtAnswersWallOutsideTheGrid) {
  SetTile(31, 31, 9);
  EXPECT_EQ(TileAt(31, 31), 9);
  EXPECT_EQ(TileAt(-1, 5), 1);
  EXPECT_EQ(TileAt(32, 0), 1);
  EXPECT_EQ(TileAt(0, 32), 1);
  EXPECT_EQ(TileAt(INT32_MIN, 0), 1);
}

TEST_F(MapGridTest, SetTileStoresTheLowByteAndIgnoresOutsideCells) {
  SetTile(3, 4, 0x105);
  EXPECT_EQ(gEngine.world.grid.cells[4 * 32 + 3], 5);
  const MapGrid before = gEngine.world.grid;
  SetTile(32, 3, 7);
  SetTile(-1, 0, 7);
  SetTile(0, -1, 7);
  SetTile(3, 32, 7);
  EXPECT_EQ(0, std::memcmp(&before, &gEngine.world.grid, sizeof(MapGrid)));
}

TEST_F(MapGridTest, BlockingAndOpenCodes) {
  for (int code = 0; code < 16; ++code) {
    EXPECT_EQ(IsBlocking(code), (code == 0 || code == 6) ? 0 : 1) << code;
    SetTile(1, 1, code);
    EXPECT_EQ(IsOpenCell(1, 1), (code == 0 || code == 6 || code == 10) ? 1 : 0) << code;
  }
  EXPECT_EQ(IsOpenCell(-1, 0), 0);
  EXPECT_EQ(IsOpenCell(0, -1), 0);
  EXPECT_EQ(IsOpenCell(32, 0), 0);
}

TEST_F(MapGridTest, LineOfSightRejectsCoordinatesOutsideTheGrid) {
  const struct { int32_t x0, y0, x1, y1; } cases[] = {
      {2048, 100, 100, 100}, {100, 2048, 100, 100}, {100, 100, 2048, 100},
      {100, 100, 100, 2048}, {-1, 100, 100, 100},   {100, 100, 100, -5},
      {100, 100, INT32_MIN, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(HasLineOfSight(c.x0, c.y0, c.x1, c.y1), 0) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  }
  EXPECT_EQ(HasLineOfSight(0, 0, 2047, 2047), 1);
}

TEST_F(MapGridTest, LineOfSightTestsTheTargetCellButNotTheStart) {
  EXPECT_EQ(HasLineOfSight(100, 100, 110, 120), 1);  // same open cell
  SetTile(1, 1, 3);
  EXPECT_EQ(HasLineOfSight(100, 100, 110, 120), 0);  // same closed cell
  // From inside the wall cell (1, 1) out to (5, 1): visible.
  EXPECT_EQ(HasLineOfSight(96, 96, 352, 96), 1);
  // Into the wall cell: never visible.
  EXPECT_EQ(HasLineOfSight(352, 96, 96, 96), 0);
  SetTile(1, 1, kTilePortal);
  EXPECT_EQ(HasLineOfSight(352, 96, 96, 96), 1);
}

TEST_F(MapGridTest, LineOfSightStopsAtClosedCellsOnTheWay) {
  const struct { int code; int open; } cases[] = {
      {0, 1}, {6, 1}, {10, 1}, {5, 0}, {8, 0}, {1, 0}, {15, 0}};
  for (const auto& c : cases) {
    SetTile(3, 3, c.code);
    EXPECT_EQ(HasLineOfSight(96, 200, 400, 230), c.open) << "code " << c.code;  // crosses (3, 3)
    EXPECT_EQ(HasLineOfSight(96, 100, 400, 100), 1) << "code " << c.code;       // row 1 stays clear
  }
}

TEST_F(MapGridTest, CornerCrossingNeedsBothSideCellsOpen) {
  // The segment from (32, 32) to (160, 160) passes exactly through the
  // corner (64, 64) shared by cells (0,0), (1,0), (0,1) and (1,1), and so on.
  EXPECT_EQ(HasLineOfSight(32, 32, 160, 160), 1);
  SetTile(1, 0, 4);
  EXPECT_EQ(HasLineOfSight(32, 32, 160, 160), 0);
  SetTile(1, 0, 0);
  SetTile(0, 1, 4);
  EXPECT_EQ(HasLineOfSight(32, 32, 160, 160), 0);
  SetTile(0, 1, 0);
  // The side cells of the second corner (128, 128) count as well.
  SetTile(1, 2, 4);
  EXPECT_EQ(HasLineOfSight(32, 32, 160, 160), 0);
  SetTile(1, 2, 0);
  // A wall off the diagonal's corners does not matter.
  SetTile(2, 0, 4);
  EXPECT_EQ(HasLineOfSight(32, 32, 160, 160), 1);
}

TEST_F(MapGridTest, AxisSegmentsNeverStepOnTheOtherAxis) {
  // Walls in the neighbouring rows and columns; the segments run through
  // the middle of row 5 and of column 5 right up to their cell borders.
  for (int i = 0; i < 32; ++i) {
    SetTile(i, 4, 1);
    SetTile(i, 6, 1);
  }
  EXPECT_EQ(HasLineOfSight(0, 320, 2047, 320), 1);
  EXPECT_EQ(HasLineOfSight(2047, 383, 0, 383), 1);
  EXPECT_EQ(HasLineOfSight(10, 320, 2000, 321), 1);
  std::memset(gEngine.world.grid.cells, 0, sizeof(gEngine.world.grid.cells));
  for (int i = 0; i < 32; ++i) {
    SetTile(4, i, 1);
    SetTile(6, i, 1);
  }
  EXPECT_EQ(HasLineOfSight(320, 0, 320, 2047), 1);
  EXPECT_EQ(HasLineOfSight(383, 2047, 383, 0), 1);
}

TEST_F(MapGridTest, LineOfSightIsSymmetricAcrossTheBuiltInLevel) {
  BuildDefaultLevel();
  // Through the gap of the column-20 wall at row 14, and blocked by the wall.
  EXPECT_EQ(HasLineOfSight(1000, 928, 1500, 928), 1);
  EXPECT_EQ(HasLineOfSight(1000, 800, 1500, 800), 0);
  // Through the closed door (10, 8), then with the door open.
  EXPECT_EQ(HasLineOfSight(672, 400, 672, 700), 0);
  SetTile(10, 8, kTileOpenDoor);
  EXPECT_EQ(HasLineOfSight(672, 400, 672, 700), 1);
  // Between open cells the walk sees the same cells both ways.
  for (int32_t a = 40; a < 2047; a += 73) {
    for (int32_t b = 40; b < 2047; b += 97) {
      const int32_t x0 = a, y0 = b, x1 = 2047 - b, y1 = (a * 7) % 2047;
      if (!IsOpenCell(x0 >> 6, y0 >> 6) || !IsOpenCell(x1 >> 6, y1 >> 6)) continue;
      EXPECT_EQ(HasLineOfSight(x0, y0, x1, y1), HasLineOfSight(x1, y1, x0, y0))
          << x0 << "," << y0 << " " << x1 << "," << y1;
    }
  }
}

TEST_F(MapGridTest, BuiltInLevel) {
  // Leave traces that the built-in level must reset.
  gEngine.player.x = 900;
  gEngine.player.angle = 77;
  gEngine.entities.count = 5;
  gEngine.transition.portalCount = 3;
  gEngine.transition.lastCell = 40;
  gEngine.scene.eventCount = 9;
  gEngine.scene.textCount = 2;
  gEngine.scene.sceneFlags = 1;
  gEngine.scene.autostart = 1;
  gEngine.world.ceilingColour = 1;
  gEngine.world.floorColour = 2;
  std::strcpy(gEngine.world.levelPath, "assets\\map.dat");
  gEngine.light.LightingMode = 2;
  SetTile(15, 15, 9);

  BuildDefaultLevel();

  EXPECT_EQ(TileAt(15, 15), 0);
  EXPECT_EQ(TileAt(20, 14), 0);
  EXPECT_EQ(TileAt(20, 8), 2);
  EXPECT_EQ(TileAt(10, 8), 5);
  EXPECT_EQ(TileAt(7, 24), 5);
  EXPECT_EQ(TileAt(20, 25), 0);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(TileAt(i, 0), 1);
    EXPECT_EQ(TileAt(i, 31), 1);
    EXPECT_EQ(TileAt(0, i), 1);
    EXPECT_EQ(TileAt(31, i), 1);
  }
  int count[16] = {};
  for (uint8_t cell : gEngine.world.grid.cells) ++count[cell];
  EXPECT_EQ(count[1], 124);
  EXPECT_EQ(count[2], 23);
  EXPECT_EQ(count[3], 18 + 4);
  EXPECT_EQ(count[4], 2);
  EXPECT_EQ(count[5], 2);
  EXPECT_EQ(count[7], 4);
  EXPECT_EQ(gEngine.player.x, 160);
  EXPECT_EQ(gEngine.player.y, 160);
  EXPECT_EQ(gEngine.player.angle, 0);
  EXPECT_EQ(gEngine.entities.count, 0);
  EXPECT_EQ(gEngine.transition.portalCount, 0);
  EXPECT_EQ(gEngine.transition.lastCell, -1);
  EXPECT_EQ(gEngine.scene.eventCount, 0);
  EXPECT_EQ(gEngine.scene.textCount, 0);
  EXPECT_EQ(gEngine.scene.sceneFlags, 0);
  EXPECT_EQ(gEngine.scene.autostart, 0);
  EXPECT_EQ(gEngine.world.ceilingColour, 0x383838u);
  EXPECT_EQ(gEngine.world.floorColour, 0x222222u);
  EXPECT_STREQ(gEngine.world.levelPath, "");
}

// The renderer's sight table answers open sight lines without the walk; it
// must give the walk's answer for every line, on corners and cell edges too,
// and follow the grid when a cell changes between frames.
TEST_F(MapGridTest, SightTableAgreesWithTheWalk) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // A coordinate, often on a cell edge or one unit off it.
  auto coordinate = [&next] {
    const int32_t cell = static_cast<int32_t>(next() % 32) * 64;
    switch (next() % 4) {
      case 0: return cell;
      case 1: return cell + 63;
      case 2: return cell + 1;
      default: return cell + static_cast<int32_t>(next() % 64);
    }
  };
  int answeredOpen = 0;
  for (int grid = 0; grid < 60; ++grid) {
    // From open fields to dense ones; codes open (0, 6, 10) and closed.
    const uint32_t walls = static_cast<uint32_t>(grid % 6) * 3;
    for (uint8_t& cell : gEngine.world.grid.cells) {
      const uint32_t r = next() % 64;
      cell = r < walls ? static_cast<uint8_t>(1 + r % 9) : r == 63 ? kTileOpenDoor : r == 62 ? kTilePortal : 0;
    }
    for (int line = 0; line < 3000; ++line) {
      const int32_t x0 = coordinate(), y0 = coordinate();
      // Short lines as well as long ones, straight ones as well.
      const int32_t x1 = line % 3 == 0 ? x0 : line % 3 == 1 ? coordinate() : (x0 + static_cast<int32_t>(next() % 300)) % 2048;
      const int32_t y1 = line % 5 == 0 ? y0 : coordinate();
      const int walk = HasLineOfSight(x0, y0, x1, y1);
      BeginSightLines();
      const int table = HasLineOfSight(x0, y0, x1, y1);
      EndSightLines();
      ASSERT_EQ(table, walk) << "grid " << grid << ": " << x0 << "," << y0 << " to " << x1 << "," << y1;
      answeredOpen += walk;
    }
  }
  EXPECT_GT(answeredOpen, 10000);

  // A door closes between frames: the table follows.
  std::memset(gEngine.world.grid.cells, 0, sizeof(gEngine.world.grid.cells));
  BeginSightLines();
  EXPECT_EQ(HasLineOfSight(100, 100, 1000, 120), 1);
  EndSightLines();
  SetTile(8, 1, kTileClosedDoor);
  BeginSightLines();
  EXPECT_EQ(HasLineOfSight(100, 100, 1000, 120), 0);
  EndSightLines();
}

}  // namespace
