// The editor's test game: "--watch-level" reloads the level file each time it
// is rewritten, keeping the player's pose; a rejected file keeps the level.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/engine_state.h"
#include "app/launch_options.h"
#include "app/level_start.h"
#include "app/level_watch.h"
#include "app/shell.h"
#include "platform/headless/headless.h"
#include "support/level_builder.h"
#include "support/test_support.h"
#include "world/map_grid.h"
#include "world/tile_codes.h"

namespace {

// Each test boots the engine on a level written to its own scratch directory, replaces that file
// through Save, runs one frame and reads the result from the global gEngine. Start has to come
// first, since it loads the level and starts the watch that a later RunFrame acts on. The level
// member keeps the original content, so tests edit copies and compare against it.
class LevelWatchTest : public ::testing::Test {
 protected:
  void Start(const char* commandLine) {
    BootEngineForTest();
    WriteLevel(dir, "assets/test.dat", level);
    HeadlessSetCommandLine(commandLine);
    ParseCommandLine();
    // A failed ASSERT here leaves only Start; the calling test body still goes on.
    ASSERT_NE(LoadStartLevel(), 0);
    StartLevelWatch();
    RunFrame();
  }
  // As the editor saves: a new file renamed over the old one.
  void Save(const TestLevel& next) {
    // The level is written in full under a second name, so test.dat never holds a half-written
    // one.
    WriteLevel(dir, "assets/test.dat.new", next);
    ASSERT_EQ(std::rename((dir.path() + "/assets/test.dat.new").c_str(),
                          (dir.path() + "/assets/test.dat").c_str()), 0);
  }
  static void StandAt(int32_t x, int32_t y, int32_t angle) {
    gEngine.player.x = x;
    gEngine.player.y = y;
    gEngine.player.angle = angle;
  }
  ScopedWorkDir dir;
  TestLevel level;
};

TEST_F(LevelWatchTest, ASavedEditShowsOnTheNextFrameWithThePoseKept) {
  Start("murok.exe test.dat --watch-level");
  StandAt(5 * 64 + 10, 6 * 64 + 50, 200);
  RunFrame();
  // Taken after a frame has run, so the comparison covers only the frame that reloads.
  const PlayerState before = gEngine.player;
  TestLevel edited = level;
  edited.SetCell(12, 12, 3);
  Save(edited);
  RunFrame();
  EXPECT_EQ(TileAt(12, 12), 3);
  EXPECT_EQ(gEngine.player.x, before.x);
  EXPECT_EQ(gEngine.player.y, before.y);
  EXPECT_EQ(gEngine.player.angle, before.angle);
  EXPECT_EQ(gEngine.scene.playing, 0);
}

TEST_F(LevelWatchTest, APlayerWalledInMovesToTheNearestOpenCell) {
  Start("murok.exe test.dat --watch-level");
  // 330 >> 6 is 5 and 434 >> 6 is 6, so the player stands in cell (5, 6), which the edit walls up.
  StandAt(5 * 64 + 10, 6 * 64 + 50, 64);
  TestLevel edited = level;
  edited.SetCell(5, 6, 2);
  Save(edited);
  RunFrame();
  const int32_t cx = gEngine.player.x >> 6, cy = gEngine.player.y >> 6;
  EXPECT_TRUE(IsStandableTile(static_cast<uint32_t>(TileAt(cx, cy))));
  // A squared distance of 1 admits the four side neighbours; a diagonal cell would give 2.
  EXPECT_LE((cx - 5) * (cx - 5) + (cy - 6) * (cy - 6), 1);
  EXPECT_EQ(gEngine.player.angle, 64);
}

TEST_F(LevelWatchTest, ARejectedFileKeepsTheLevelAndSaysWhy) {
  Start("murok.exe test.dat --watch-level");
  TestLevel broken = level;
  // This valid edit is a marker: it would show in the grid if any of the rejected file's cells
  // were applied.
  broken.SetCell(12, 12, 3);
  broken.startX = 0;  // into the surrounding wall
  broken.startY = 0;
  Save(broken);
  RunFrame();
  EXPECT_EQ(TileAt(12, 12), level.map[12 * 32 + 12]);
  EXPECT_GT(gEngine.message.messageTimer, 0);
  EXPECT_NE(std::string(gEngine.message.messageText).find("start"), std::string::npos);
  // The author mends it: the next save loads.
  TestLevel mended = broken;
  mended.startX = 2;
  mended.startY = 2;
  Save(mended);
  RunFrame();
  // The mended level was copied from the broken one, so the marker now arrives.
  EXPECT_EQ(TileAt(12, 12), 3);
}

TEST_F(LevelWatchTest, WithoutTheWordNothingIsWatched) {
  Start("murok.exe test.dat");
  EXPECT_EQ(gEngine.levelWatch.watch, nullptr);
  TestLevel edited = level;
  edited.SetCell(12, 12, 3);
  Save(edited);
  RunFrame();
  EXPECT_EQ(TileAt(12, 12), level.map[12 * 32 + 12]);
}

}  // namespace
