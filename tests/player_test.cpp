#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/text1251.h"
#include "game/player.h"
#include "support/test_support.h"

namespace {

constexpr int32_t kCentre = 16 * 64 + 32;  // centre of cell 16 on either axis

// The engine booted on an empty 32 by 32 box (walls only on the border),
// the player in the middle of cell (16, 16) looking along growing x.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    std::memset(gEngine.world.grid.cells, 0, sizeof gEngine.world.grid.cells);
    for (int i = 0; i < 32; ++i) {
      Tile(i, 0) = Tile(i, 31) = Tile(0, i) = Tile(31, i) = 1;
    }
    Place(kCentre, kCentre, 0);
  }

  static uint8_t& Tile(int cx, int cy) { return gEngine.world.grid.cells[cy * 32 + cx]; }
  static void Place(int32_t x, int32_t y, int32_t angle) {
    gEngine.player.x = x;
    gEngine.player.y = y;
    gEngine.player.angle = angle;
  }

  struct Keys {
    bool forward = false, back = false, left = false, right = false;
    bool turnLeft = false, turnRight = false, run = false, use = false;
  };
  // One gameplay update with these flags, as SampleInput would leave them.
  static void Update(const Keys& k) {
    InputState& in = gEngine.input;
    in.forward = k.forward;
    in.back = k.back;
    in.strafeLeft = k.left;
    in.strafeRight = k.right;
    in.turnLeft = k.turnLeft;
    in.turnRight = k.turnRight;
    in.run = k.run;
    in.use = k.use;
    UpdatePlayer();
    in = InputState{};
  }
  static void Use() {
    Keys k;
    k.use = true;
    Update(k);
  }

  static void AddPortalRecord(int cx, int cy, const char* target, int fade) {
    int i = gEngine.transition.portalCount++;
    PortalRecord& r = gEngine.portals.records[i];
    r = PortalRecord{};
    r.cellX = static_cast<uint8_t>(cx);
    r.cellY = static_cast<uint8_t>(cy);
    std::strncpy(r.targetName, target, sizeof r.targetName - 1);
    r.destX = 3;
    r.destY = 4;
    r.destAngle = 128;
    r.fade = static_cast<uint8_t>(fade);
  }
};

}  // namespace

TEST_F(PlayerTest, MovementFigures) {
  struct Case {
    const char* name;
    int32_t angle;
    Keys keys;
    int32_t dx, dy, angleAfter;
  } cases[] = {
      {"walk forward", 0, {.forward = true}, 3, 0, 0},
      {"run forward", 0, {.forward = true, .run = true}, 6, 0, 0},
      {"run forward at 45 degrees", 64, {.forward = true, .run = true}, 4, 4, 64},
      {"run forward at 135 degrees rounds down", 192, {.forward = true, .run = true}, -5, 4, 192},
      {"walk back", 0, {.back = true}, -3, 0, 0},
      {"forward and back cancel", 64, {.forward = true, .back = true}, 0, 0, 64},
      {"strafe left", 0, {.left = true}, 0, -3, 0},
      {"strafe right", 0, {.right = true}, 0, 3, 0},
      {"forward and strafe add up", 0, {.forward = true, .right = true, .run = true}, 6, 6, 0},
      {"walk along growing y", 128, {.forward = true}, 0, 3, 128},
      {"turn left wraps", 0, {.turnLeft = true}, 0, 0, 508},
      {"turn right", 510, {.turnRight = true}, 0, 0, 2},
      {"both turns cancel", 100, {.turnLeft = true, .turnRight = true}, 0, 0, 100},
      {"turn then walk on the new angle", 4, {.forward = true, .turnLeft = true}, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Place(kCentre, kCentre, c.angle);
    Update(c.keys);
    EXPECT_EQ(gEngine.player.x - kCentre, c.dx) << c.name;
    EXPECT_EQ(gEngine.player.y - kCentre, c.dy) << c.name;
    EXPECT_EQ(gEngine.player.angle, c.angleAfter) << c.name;
  }
}

TEST_F(PlayerTest, CollisionProbesOnePointRadiusAhead) {
  // Walls in column 17 and column 15 of row 16, so the player in cell 16 is
  // boxed in along x.
  Tile(17, 16) = 2;
  Tile(15, 16) = 2;
  struct Case {
    int32_t x, angle;
    bool expectMove;
  } cases[] = {
      {1088 - 16 - 3 - 1, 0, true},    // probe 1087, still cell 16
      {1088 - 16 - 3, 0, false},       // probe 1088, the wall
      {1024 + 16 + 3, 256, true},      // probe 1024, cell 16
      {1024 + 16 + 2, 256, false},     // probe 1023, the wall behind
  };
  for (const Case& c : cases) {
    Place(c.x, kCentre, c.angle);
    Update({.forward = true});
    EXPECT_EQ(gEngine.player.x != c.x, c.expectMove) << "x " << c.x << " angle " << c.angle;
    EXPECT_EQ(gEngine.player.y, kCentre);
  }
}

TEST_F(PlayerTest, WalkableTiles) {
  struct Case {
    uint8_t tile;
    bool walkable;
  } cases[] = {{0, true}, {6, true}, {10, true}, {1, false}, {5, false}, {8, false}, {2, false}, {255, false}};
  for (const Case& c : cases) {
    Tile(17, 16) = c.tile;
    Place(1088 - 16 - 1, kCentre, 0);
    Update({.forward = true});
    EXPECT_EQ(gEngine.player.x != 1088 - 16 - 1, c.walkable) << "tile " << int(c.tile);
  }
  // Outside the grid counts as a wall, even where the border has a gap.
  Tile(31, 16) = 0;
  Place(2048 - 16 - 1, kCentre, 0);
  Update({.forward = true});
  EXPECT_EQ(gEngine.player.x, 2048 - 16 - 1);
}

TEST_F(PlayerTest, SlidesAlongWallsAndStopsInCorners) {
  Tile(17, 16) = 2;
  // Diagonal into a wall that blocks only x: y keeps moving.
  Place(1080, kCentre, 64);
  Update({.forward = true, .run = true});
  EXPECT_EQ(gEngine.player.x, 1080);
  EXPECT_EQ(gEngine.player.y, kCentre + 4);

  // Into a corner: both axes refused.
  Tile(16, 17) = 2;
  Place(1080, 1080, 64);
  Update({.forward = true, .run = true});
  EXPECT_EQ(gEngine.player.x, 1080);
  EXPECT_EQ(gEngine.player.y, 1080);
}

TEST_F(PlayerTest, SecondAxisProbesFromTheNewColumn) {
  // The x step carries the player into column 17; the wall at (17, 17) then
  // stops the y step, although (16, 17) below the old column is free.
  Tile(17, 17) = 2;
  Place(1086, 1086, 64);
  Update({.forward = true, .run = true});
  EXPECT_EQ(gEngine.player.x, 1090);
  EXPECT_EQ(gEngine.player.y, 1086);
}

TEST_F(PlayerTest, FacingCell) {
  Tile(17, 16) = 5;  // closed door east of the player
  Tile(16, 15) = 10; // portal tile north
  Tile(15, 16) = 6;  // open door west
  AddPortalRecord(16, 17, "next.dat", 1);  // record on an empty cell south
  struct Case {
    const char* name;
    int32_t x, y, angle;
    int expected;
  } cases[] = {
      {"closed door ahead, pressed against it", 1088 - 17, kCentre, 0, 1},
      {"closed door just under 60 units away", 1088 - 60, kCentre, 0, 1},
      {"closed door beyond reach", 1088 - 61, kCentre, 0, 0},
      {"open door", kCentre, kCentre, 256, 1},
      {"portal tile", kCentre, kCentre, 384, 2},
      {"portal record", kCentre, kCentre, 128, 2},
      {"nothing", kCentre, kCentre, 64, 0},
  };
  for (const Case& c : cases) {
    Place(c.x, c.y, c.angle);
    EXPECT_EQ(QueryFacingCell(), c.expected) << c.name;
  }

  // Off the grid: nothing, and use does nothing either.
  Tile(0, 16) = 0;
  Place(20, kCentre, 256);
  EXPECT_EQ(QueryFacingCell(), 0);
  uint8_t before[1024];
  std::memcpy(before, gEngine.world.grid.cells, sizeof before);
  Use();
  EXPECT_EQ(std::memcmp(before, gEngine.world.grid.cells, sizeof before), 0);
  EXPECT_EQ(gEngine.transition.phase, 0);
}

TEST_F(PlayerTest, UseTogglesDoorsWithMessages) {
  Tile(17, 16) = 5;
  Place(1088 - 17, kCentre, 0);
  Use();
  EXPECT_EQ(Tile(17, 16), 6);
  EXPECT_STREQ(gEngine.message.messageText, "ДВЕРЬ ОТКРЫТА"_w1251);
  EXPECT_STREQ(gEngine.message.messageText, "\xC4\xC2\xC5\xD0\xDC \xCE\xD2\xCA\xD0\xDB\xD2\xC0");
  EXPECT_EQ(gEngine.message.messageTimer, 50);
  EXPECT_EQ(gEngine.message.messageColour, 0x00FF00u);

  Use();
  EXPECT_EQ(Tile(17, 16), 5);
  EXPECT_STREQ(gEngine.message.messageText, "\xC4\xC2\xC5\xD0\xDC \xC7\xC0\xCA\xD0\xDB\xD2\xC0");
  EXPECT_EQ(gEngine.message.messageTimer, 50);
  EXPECT_EQ(gEngine.message.messageColour, 0xFFFF00u);

  // A door that also carries a portal record only toggles.
  AddPortalRecord(17, 16, "next.dat", 1);
  Use();
  EXPECT_EQ(Tile(17, 16), 6);
  EXPECT_EQ(gEngine.transition.phase, 0);
}

TEST_F(PlayerTest, UseInsideAnOpenDoorClosesItAroundThePlayer) {
  // Within the first 4 units of the cell, looking along x: 60 units ahead is
  // still the player's own cell.
  Tile(17, 16) = 6;
  Place(1088 + 3, kCentre, 0);
  EXPECT_EQ(QueryFacingCell(), 1);
  Use();
  EXPECT_EQ(Tile(17, 16), 5);
  // Leaving backwards still works: the probe lies in the open cell behind.
  Update({.back = true});
  EXPECT_EQ(gEngine.player.x, 1088);
  // Forward is refused: the probe lies in the closed door.
  Update({.forward = true});
  EXPECT_EQ(gEngine.player.x, 1088);
}

TEST_F(PlayerTest, UsingAPortalRecordWithFadeStopsTheFrame) {
  AddPortalRecord(8, 8, "decoy.dat", 0);
  AddPortalRecord(17, 16, "next.dat", 1);
  AddPortalRecord(17, 16, "second.dat", 1);
  Place(1088 - 30, kCentre, 0);
  Update({.forward = true, .use = true});
  EXPECT_NE(gEngine.transition.phase, 0);
  EXPECT_STREQ(gEngine.transition.targetName, "next.dat");  // the first matching record
  EXPECT_EQ(gEngine.transition.targetCellX, 3);
  EXPECT_EQ(gEngine.transition.targetCellY, 4);
  EXPECT_EQ(gEngine.transition.targetAngle, 128);
  EXPECT_EQ(gEngine.player.x, 1088 - 30);  // no movement in this frame

  // While the fade runs nothing of the player update happens.
  Update({.forward = true, .turnRight = true, .use = true});
  EXPECT_EQ(gEngine.player.x, 1088 - 30);
  EXPECT_EQ(gEngine.player.angle, 0);
}

TEST_F(PlayerTest, ASceneTakesOverThePlayerUpdate) {
  Tile(17, 16) = 5;
  Place(1088 - 17, kCentre, 0);
  gEngine.scene.playing = 1;
  Update({.forward = true, .turnLeft = true, .use = true});
  EXPECT_EQ(gEngine.player.x, 1088 - 17);
  EXPECT_EQ(gEngine.player.angle, 0);
  EXPECT_EQ(Tile(17, 16), 5);

  // Tab stops the scene; the player still does not move in that frame.
  gEngine.input.skipRequest = 1;
  Update({.back = true});
  EXPECT_EQ(gEngine.scene.playing, 0);
  EXPECT_EQ(gEngine.player.x, 1088 - 17);
}
