// The modern rules: each difference from the classic rules, case by case,
// with the classic outcome beside it where the two differ.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/input.h"
#include "app/level_start.h"
#include "app/text1251.h"
#include "game/entities.h"
#include "game/player.h"
#include "game/sound_effects.h"
#include "game/weapons.h"
#include "hud/overlays.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "scene/scene_player.h"
#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/trace_reader.h"
#include "support/test_support.h"
#include "world/level_loader.h"
#include "world/tile_codes.h"

namespace {

constexpr int32_t kPx = 1024, kPy = 1024;

class ModernRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    gEngine.shell.window = PlatformForegroundWindow();
    gEngine.settings.rules = kRulesModern;
  }
  static void OpenField() {
    std::memset(gEngine.world.grid.cells, 0, sizeof gEngine.world.grid.cells);
    gEngine.entities.count = 0;
    gEngine.player.x = kPx;
    gEngine.player.y = kPy;
    gEngine.player.angle = 0;  // depth is +x, lateral is +y
    for (int32_t& d : gEngine.WallDepth) d = 100000;
  }
  static int Add(int32_t x, int32_t y, uint32_t texture) {
    int i = gEngine.entities.count++;
    gEngine.entities.records[i] = EntityRecord{x, y, texture, 0, 0, 0};
    ResetEntityState();
    return i;
  }
  static void Fire(int32_t weapon) {
    gEngine.stats.weapon = weapon;
    gEngine.stats.fireCooldown = 0;
    gEngine.input.fire = 1;
    UpdateWeapons();
    gEngine.input.fire = 0;
  }
  // One frame of input with exactly these keys held.
  static void Keys(std::initializer_list<int> held) {
    for (int vk = 0; vk < 256; ++vk) HeadlessSetKey(vk, false);
    for (int vk : held) HeadlessSetKey(vk, true);
    SampleInput();
  }
  static std::vector<std::string> SoundsPlayed() {
    std::vector<std::string> paths;
    for (int i = 0; i < HeadlessSoundCallCount(); ++i) paths.push_back(HeadlessSoundCalls()[i].path);
    return paths;
  }
};

}  // namespace

// Under modern rules a shot hits what the crosshair covers; the classic aim
// needs the sprite's centre within a few columns of the crosshair.
TEST_F(ModernRulesTest, AimTakesWhatTheCrosshairCoversForEachWeapon) {
  struct Case {
    const char* what;
    int32_t weapon, depth, lateral, wall;
    bool modernHit, classicHit;
  } cases[] = {
      {"beside the centre", 0, 50, 28, 100000, true, false},
      {"beside the centre", 1, 100, 28, 100000, true, false},
      {"beside the centre", 2, 100, 28, 100000, true, false},
      {"filling the screen", 0, 20, 25, 100000, true, false},
      {"filling the screen", 1, 20, 25, 100000, true, false},
      {"filling the screen", 2, 20, 25, 100000, true, false},
      {"at point-blank", 0, 3, 10, 100000, true, false},
      {"at point-blank", 1, 3, 10, 100000, true, false},
      {"at point-blank", 2, -5, -10, 100000, true, false},
      {"behind a wall", 0, 40, 0, 30, false, false},
      {"behind a wall", 1, 100, 0, 90, false, false},
      {"behind a wall", 2, 100, 0, 90, false, false},
      {"beside its sprite", 1, 100, 40, 100000, false, false},
      {"beyond the knife's reach", 0, 100, 0, 100000, false, false},
      {"behind the player", 1, -60, 0, 100000, false, false},
  };
  const Case barrels[] = {
      {"a barrel beside the centre", 1, 100, 28, 100000, true, false},
      {"a barrel at point-blank", 1, 3, 10, 100000, false, false},  // its blast would hurt the player
  };
  for (const Case& c : cases) {
    for (int32_t rules : {kRulesModern, kRulesClassic}) {
      SCOPED_TRACE(std::string(c.what) + ", weapon " + std::to_string(c.weapon) +
                   (rules == kRulesModern ? ", modern" : ", classic"));
      gEngine.settings.rules = rules;
      OpenField();
      gEngine.WallDepth[160] = c.wall;
      const int e = Add(kPx + c.depth, kPy + c.lateral, 13);
      gEngine.stats.ammo = 50;
      Fire(c.weapon);
      const bool hit = gEngine.entityState.health[e] != 100;
      EXPECT_EQ(hit, rules == kRulesModern ? c.modernHit : c.classicHit);
    }
  }
  for (const Case& c : barrels) {
    for (int32_t rules : {kRulesModern, kRulesClassic}) {
      SCOPED_TRACE(std::string(c.what) + (rules == kRulesModern ? ", modern" : ", classic"));
      gEngine.settings.rules = rules;
      OpenField();
      const int b = Add(kPx + c.depth, kPy + c.lateral, 11);
      gEngine.stats.ammo = 50;
      Fire(c.weapon);
      EXPECT_EQ(gEngine.entities.records[b].texture == 0, rules == kRulesModern ? c.modernHit : c.classicHit);
    }
  }
}

TEST_F(ModernRulesTest, TheNearestCoveredTargetIsHitAndADyingEnemyTakesNoShot) {
  OpenField();
  const int dying = Add(kPx + 40, kPy, 13);
  const int behind = Add(kPx + 120, kPy + 10, 13);
  gEngine.entityState.state[dying] = 3;
  Fire(1);
  EXPECT_EQ(gEngine.entityState.health[dying], 100);
  EXPECT_EQ(gEngine.entityState.health[behind], 65);
}

// Every effect's call, from the event that makes it; none under classic
// rules and none while a scene plays (its sound keeps the channel).
TEST_F(ModernRulesTest, EachEventPlaysItsSoundEffect) {
  struct Case {
    SoundEffect effect;
    void (*provoke)();
  } cases[] = {
      {kSfxKnife, [] { Fire(0); }},
      {kSfxPistol, [] { Fire(1); }},
      {kSfxShotgun, [] { Fire(2); }},
      {kSfxEmpty,
       [] {
         gEngine.stats.ammo = 0;
         Fire(1);
       }},
      {kSfxDoorOpen,
       [] {
         gEngine.world.grid.cells[(kPy >> 6) * 32 + (kPx >> 6) + 1] = kTileClosedDoor;
         UseFacingCell();
       }},
      {kSfxDoorClose,
       [] {
         gEngine.world.grid.cells[(kPy >> 6) * 32 + (kPx >> 6) + 1] = kTileOpenDoor;
         UseFacingCell();
       }},
      {kSfxPickup,
       [] {
         Add(kPx + 40, kPy, 15);  // ammunition, within the player's radius of reach
         UpdateEntities();
       }},
      {kSfxAlert,
       [] {
         Add(kPx + 300, kPy, 13);
         UpdateEntities();
       }},
      {kSfxHurt,
       [] {
         const int e = Add(kPx + 20, kPy, 13);
         gEngine.entityState.state[e] = 1;
         gEngine.entityState.timer[e] = 34;
         UpdateEntities();
       }},
      {kSfxEnemyDeath,
       [] {
         const int e = Add(kPx + 100, kPy, 13);
         gEngine.entityState.health[e] = 10;
         Fire(1);
       }},
      {kSfxBarrel,
       [] {
         Add(kPx + 100, kPy, 11);
         Fire(1);
       }},
  };
  for (const Case& c : cases) {
    const std::string file = std::string("assets\\sounds\\") + kSoundEffectFiles[c.effect];
    for (int32_t rules : {kRulesModern, kRulesClassic}) {
      SCOPED_TRACE(file + (rules == kRulesModern ? ", modern" : ", classic"));
      gEngine.settings.rules = rules;
      OpenField();
      gEngine.stats = PlayerStats{};
      HeadlessClearSoundCalls();
      c.provoke();
      const std::vector<std::string> played = SoundsPlayed();
      if (rules == kRulesClassic) {
        EXPECT_TRUE(played.empty());
      } else {
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.back(), file);
        EXPECT_EQ(HeadlessSoundCalls()[HeadlessSoundCallCount() - 1].flags,
                  kSndFilename | kSndAsync | kSndNoDefault);
      }
    }
  }
  OpenField();
  gEngine.scene.playing = 1;
  HeadlessClearSoundCalls();
  Fire(1);
  EXPECT_EQ(HeadlessSoundCallCount(), 0);
}

TEST_F(ModernRulesTest, PauseMenuDigitsKeepTheWeapon) {
  for (int32_t rules : {kRulesModern, kRulesClassic}) {
    SCOPED_TRACE(rules == kRulesModern ? "modern" : "classic");
    gEngine.settings.rules = rules;
    gEngine.stats.weapon = 1;
    gEngine.input.paused = 1;
    gEngine.input.menuHeld = 0;
    gEngine.settings.infoHud = 0;
    Keys({kVk3});  // item 3: the information HUD
    EXPECT_EQ(gEngine.settings.infoHud, 1);
    EXPECT_EQ(gEngine.stats.weapon, rules == kRulesModern ? 1 : 2);
    Keys({});
    Keys({kVk1});  // item 1: continue
    EXPECT_EQ(gEngine.input.paused, 0);
    EXPECT_EQ(gEngine.stats.weapon, rules == kRulesModern ? 1 : 0);
    Keys({kVk1});  // still held in the next frame, the menu closed
    EXPECT_EQ(gEngine.stats.weapon, rules == kRulesModern ? 1 : 0);
    Keys({});
    Keys({kVk3});  // out of the menu the digits choose weapons
    EXPECT_EQ(gEngine.stats.weapon, 2);
    Keys({});
  }
}

// A level entered through a portal with 300 points: a key picked up there,
// then item 4 (alive) or R (dead) starts it again from the arrival cell with
// the points and keys of the arrival, and its opening scene does not play.
TEST_F(ModernRulesTest, ItemFourAndRRestartTheLevelFromItsArrivalWithTheEntryScore) {
  ScopedWorkDir dir;
  TestLevel level;
  level.sceneFlags = 1;
  level.events = {MakeEvent(0, kSceneWait, 30), MakeEvent(30, kSceneEnd)};
  level.entities = {MakeEntity(10 * 64 + 32, 6 * 64 + 32, 12, 0x4)};  // a key
  WriteLevel(dir, "assets/next.dat", level);
  struct Case {
    const char* how;
    bool dead, menu;
    bool restarts;
  } cases[] = {
      {"item 4, alive", false, true, true},
      {"item 4, dead", true, true, true},
      {"R, dead", true, false, true},
      {"R, alive", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    gEngine.stats = PlayerStats{};
    gEngine.stats.score = 300;
    gEngine.stats.keys = 2;
    ASSERT_EQ(LoadLevel("next.dat", 6, 6, 128), 1);
    ResetEntityState();
    gEngine.player.x = 10 * 64 + 32;  // onto the key
    UpdateEntities();
    ASSERT_EQ(gEngine.stats.keys, 3);
    gEngine.stats.dead = c.dead ? 1 : 0;
    gEngine.stats.health = c.dead ? 0 : 40;
    gEngine.input.restart = 1;
    gEngine.input.menuRestart = c.menu ? 1 : 0;
    UpdateEntities();
    gEngine.input.restart = gEngine.input.menuRestart = 0;
    if (!c.restarts) {
      EXPECT_EQ(gEngine.stats.keys, 3);
      EXPECT_EQ(gEngine.player.x, 10 * 64 + 32);
      continue;
    }
    EXPECT_EQ(gEngine.player.x, 6 * 64 + 32);
    EXPECT_EQ(gEngine.player.y, 6 * 64 + 32);
    EXPECT_EQ(gEngine.player.angle, 128);
    EXPECT_EQ(gEngine.stats.score, 300);
    EXPECT_EQ(gEngine.stats.keys, 2);
    EXPECT_EQ(gEngine.stats.health, 100);
    EXPECT_EQ(gEngine.stats.dead, 0);
    EXPECT_EQ(gEngine.entities.records[0].texture, 12u);  // the key lies there again
    EXPECT_EQ(gEngine.scene.autostart, 0);
  }
}

// Tab (or the scene's end) leaves the player where the scene found it, at
// the level's start, not where the scene's camera went.
TEST_F(ModernRulesTest, TabAndTheSceneEndLeaveThePlayerAtTheStart) {
  ScopedWorkDir dir;
  TestLevel level;
  level.sceneFlags = 1;
  level.events = {MakeEvent(0, kSceneMoveCamera, 900, 900, 10), MakeEvent(1, kSceneTurnCamera, 300, 10),
                  MakeEvent(40, kSceneEnd)};
  WriteLevel(dir, "assets/scene.dat", level);
  for (bool skip : {true, false}) {
    for (int32_t rules : {kRulesModern, kRulesClassic}) {
      SCOPED_TRACE(std::string(skip ? "Tab" : "the end") + (rules == kRulesModern ? ", modern" : ", classic"));
      gEngine.settings.rules = rules;
      ASSERT_EQ(LoadLevel("scene.dat", -1, -1, 0), 1);
      for (int f = 0; f < (skip ? 20 : 60); ++f) {
        gEngine.input.skipRequest = skip && f == 19 ? 1 : 0;
        UpdatePlayer();
      }
      gEngine.input.skipRequest = 0;
      ASSERT_EQ(gEngine.scene.playing, 0);
      const bool atStart = gEngine.player.x == 2 * 64 + 32 && gEngine.player.y == 2 * 64 + 32 &&
                           gEngine.player.angle == 0;
      EXPECT_EQ(atStart, rules == kRulesModern);
    }
  }
}

TEST_F(ModernRulesTest, UseReachesTheFirstCellAlongTheViewAndPickupsTheBody) {
  for (int32_t rules : {kRulesModern, kRulesClassic}) {
    SCOPED_TRACE(rules == kRulesModern ? "modern" : "classic");
    gEngine.settings.rules = rules;
    OpenField();
    // A door 80 units ahead fills the view; the classic use reaches 60 units.
    gEngine.player.x = 15 * 64 + 48;
    gEngine.world.grid.cells[(kPy >> 6) * 32 + 17] = kTileClosedDoor;
    EXPECT_EQ(QueryFacingCell(), rules == kRulesModern ? 1 : 0);
    UseFacingCell();
    EXPECT_EQ(gEngine.world.grid.cells[(kPy >> 6) * 32 + 17], rules == kRulesModern ? kTileOpenDoor : kTileClosedDoor);

    // A medkit 40 units to the side: under the player's body, not under its centre.
    OpenField();
    gEngine.stats.health = 50;
    Add(kPx, kPy + 40, 14);
    UpdateEntities();
    EXPECT_EQ(gEngine.stats.health, rules == kRulesModern ? 75 : 50);
  }
}

// A portal in a wall, and one at the end of a frame of walls (the courtyard's
// gate): walking at it 10 units off its row stops at the wall under classic
// rules and goes through under modern ones.
TEST_F(ModernRulesTest, APortalIsEnteredAQuarterCellOffItsLine) {
  ScopedWorkDir dir;
  TestLevel target;
  WriteLevel(dir, "assets/target.dat", target);
  for (bool framed : {false, true})
  for (int32_t rules : {kRulesModern, kRulesClassic}) {
    SCOPED_TRACE(std::string(framed ? "framed, " : "in the wall, ") + (rules == kRulesModern ? "modern" : "classic"));
    gEngine.settings.rules = rules;
    TestLevel level;
    level.startX = 4;
    level.startY = 8;
    for (int y = 1; y < 31; ++y) level.SetCell(10, y, 2);
    if (framed) {
      level.SetCell(10, 7, 0);  // the open cell before the portal, walls above and below it
      level.SetCell(10, 6, 3);
      level.SetCell(10, 8, 3);
      level.SetCell(11, 6, 3);
      level.SetCell(11, 8, 3);
      level.SetCell(12, 7, 3);
      level.SetCell(11, 7, kTilePortal);
      level.portals = {MakePortal(11, 7, "target.dat", 5, 5, 0, 0)};
    } else {
      level.SetCell(10, 7, kTilePortal);
      level.portals = {MakePortal(10, 7, "target.dat", 5, 5, 0, 0)};
    }
    WriteLevel(dir, "assets/wall.dat", level);
    ASSERT_EQ(LoadLevel("wall.dat", -1, -1, 0), 1);
    gEngine.player.y = 8 * 64 + 10;  // row 8, 10 units below the portal's row
    for (int f = 0; f < 200 && gEngine.world.levelPath[7] == 'w'; ++f) {
      gEngine.input.forward = 1;
      UpdatePlayer();
    }
    gEngine.input.forward = 0;
    EXPECT_EQ(std::string(gEngine.world.levelPath), rules == kRulesModern ? "assets\\target.dat" : "assets\\wall.dat");
  }
}

// A heading a hair north of east: the classic step rounds its small negative
// component down to a whole unit a frame; the modern one goes where it looks.
TEST_F(ModernRulesTest, AStepRoundsToTheNearestUnit) {
  for (int32_t rules : {kRulesModern, kRulesClassic}) {
    SCOPED_TRACE(rules == kRulesModern ? "modern" : "classic");
    gEngine.settings.rules = rules;
    for (const int32_t angle : {511, 1, 127, 129}) {
      OpenField();
      gEngine.player.angle = angle;
      for (int f = 0; f < 30; ++f) {
        gEngine.input.forward = 1;
        UpdatePlayer();
      }
      gEngine.input.forward = 0;
      const int32_t side = angle < 64 || angle > 448 ? gEngine.player.y - kPy : gEngine.player.x - kPx;
      const bool drifted = angle == 511 || angle == 129;  // the side component is negative
      EXPECT_EQ(side, rules == kRulesClassic && drifted ? -30 : 0) << "angle " << angle;
    }
  }
}

// An open door in a wall, walked at from a few units beside its row with a
// heading a little away from it: classic rules stop at the wall and slide the
// player along it, away from the door (a small negative step component rounds
// to a whole unit); modern ones step into the doorway and through. No step
// lands the centre in a wall, and a closed door stays a wall.
TEST_F(ModernRulesTest, ADoorwayIsEnteredAQuarterCellOffItsLine) {
  struct Case {
    const char* what;
    int doorTile;
    bool wallBesideTheDoor;  // the cell before the door, in its row, is a wall too
    int32_t offset;          // the centre's distance above the door's row
    bool throughUnderModern;
  } cases[] = {
      {"open door 10 off", kTileOpenDoor, false, 10, true},
      {"open door 16 off", kTileOpenDoor, false, 16, true},
      {"open door 20 off", kTileOpenDoor, false, 20, false},
      {"closed door", kTileClosedDoor, false, 10, false},
      {"only diagonally open", kTileOpenDoor, true, 10, false},
  };
  for (const Case& c : cases)
  for (int32_t rules : {kRulesModern, kRulesClassic}) {
    SCOPED_TRACE(std::string(c.what) + (rules == kRulesModern ? ", modern" : ", classic"));
    gEngine.settings.rules = rules;
    OpenField();
    for (int y = 1; y < 31; ++y) gEngine.world.grid.cells[y * 32 + 10] = 2;
    gEngine.world.grid.cells[7 * 32 + 10] = static_cast<uint8_t>(c.doorTile);
    if (c.wallBesideTheDoor) gEngine.world.grid.cells[7 * 32 + 9] = 2;
    gEngine.player.x = 10 * 64 - 17;  // at the wall's face
    gEngine.player.y = 7 * 64 - c.offset;
    gEngine.player.angle = 510;  // a little to the north of east: away from the door
    for (int f = 0; f < 60; ++f) {
      gEngine.input.forward = 1;
      UpdatePlayer();
      const int32_t t = gEngine.world.grid.cells[(gEngine.player.y >> 6) * 32 + (gEngine.player.x >> 6)];
      ASSERT_TRUE(t == 0 || t == kTileOpenDoor) << "frame " << f;
    }
    gEngine.input.forward = 0;
    EXPECT_EQ(gEngine.player.x > 11 * 64, rules == kRulesModern && c.throughUnderModern);
  }
}

// A killed enemy sinks over a few frames and then lies as a corpse for good
// (the classic one stands for two seconds and vanishes); shots pass over it
// to what stands behind. A hit flashes the enemy for a few frames.
TEST_F(ModernRulesTest, AKilledEnemyLiesAsACorpseThatTakesNoShotAndAHitFlashes) {
  for (int32_t rules : {kRulesModern, kRulesClassic}) {
    SCOPED_TRACE(rules == kRulesModern ? "modern" : "classic");
    gEngine.settings.rules = rules;
    OpenField();
    gEngine.player.x = 200;  // far from both, so neither wakes
    const int corpse = Add(kPx + 60, kPy, 13);
    const int behind = Add(kPx + 200, kPy, 13);
    gEngine.player.x = kPx;
    gEngine.entityState.health[corpse] = 30;
    gEngine.entityState.sightRadius[corpse] = gEngine.entityState.sightRadius[behind] = 1;
    Fire(1);
    ASSERT_EQ(gEngine.entityState.state[corpse], 3);
    EXPECT_EQ(gEngine.entityState.hitFlash[corpse], rules == kRulesModern ? 6 : 0);
    for (int f = 0; f < 6; ++f) UpdateEntities();
    EXPECT_EQ(gEngine.entityState.hitFlash[corpse], 0);
    for (int f = 0; f < 200; ++f) UpdateEntities();
    if (rules == kRulesClassic) {
      EXPECT_EQ(gEngine.entities.records[corpse].texture, 0u);
      continue;
    }
    EXPECT_EQ(gEngine.entities.records[corpse].texture, 13u);
    EXPECT_EQ(gEngine.entities.records[corpse].scale, 65536u - 16 * 2867);
    Fire(1);
    EXPECT_EQ(gEngine.entityState.health[corpse], 0);
    EXPECT_EQ(gEngine.entityState.health[behind], 65);
  }
}

// A guard shot from beyond its sight comes for the player under modern
// rules; the classic one stands where it is.
TEST_F(ModernRulesTest, AGuardHitFromBeyondItsSightComesForThePlayer) {
  for (int32_t rules : {kRulesModern, kRulesClassic}) {
    SCOPED_TRACE(rules == kRulesModern ? "modern" : "classic");
    gEngine.settings.rules = rules;
    OpenField();
    const int guard = Add(kPx + 320, kPy, 13);
    gEngine.entityState.health[guard] = 100;
    gEngine.entityState.sightRadius[guard] = 192;
    Fire(1);
    ASSERT_GT(gEngine.entityState.health[guard], 0);
    for (int f = 0; f < 60; ++f) UpdateEntities();
    const int32_t distance = gEngine.entities.records[guard].x - kPx;
    if (rules == kRulesModern) {
      EXPECT_LT(distance, 320);
      EXPECT_EQ(gEngine.entityState.state[guard], 1);
    } else {
      EXPECT_EQ(distance, 320);
      EXPECT_EQ(gEngine.entityState.state[guard], 0);
    }
  }
}

// The minimap under modern rules marks portals and the enemies in sight and
// draws the heading as a line; the classic one shows a portal as a wall.
TEST_F(ModernRulesTest, MinimapMarksPortalsAndEnemiesInSight) {
  for (int32_t rules : {kRulesModern, kRulesClassic}) {
    SCOPED_TRACE(rules == kRulesModern ? "modern" : "classic");
    gEngine.settings.rules = rules;
    OpenField();
    gEngine.settings.minimapShown = 1;
    gEngine.world.grid.cells[20 * 32 + 20] = kTilePortal;
    const int seen = Add(kPx + 300, kPy, 13);
    gEngine.world.grid.cells[(kPy >> 6) * 32 + 10] = 2;  // a wall between the player and the second
    Add(kPx - 400, kPy, 13);
    (void)seen;
    DrawMinimap();
    auto at = [](int32_t x, int32_t y) { return gEngine.frame.pixels[y * 320 + x]; };
    EXPECT_EQ(at(251 + 40, 11 + 40), rules == kRulesModern ? 0x00FFFFu : 0x808080u);
    EXPECT_EQ(at(251 + ((kPx + 300) >> 5), 11 + (kPy >> 5)), rules == kRulesModern ? 0xFF2020u : 0x101010u);
    EXPECT_EQ(at(251 + ((kPx - 400) >> 5), 11 + (kPy >> 5)), 0x101010u);  // behind the wall
    EXPECT_EQ(at(251 + (kPx >> 5) + 1 + 4, 11 + (kPy >> 5) + 1), rules == kRulesModern ? 0xFF0000u : 0x101010u);
  }
}

// The effects reach the headless trace on the frame of their event: the door
// opened in frame 3 and the pistol fired in frame 20 under the launch word
// modern; nothing under classic rules.
TEST(ModernRulesRun, SoundEffectsAppearInTheTraceOnTheirFrame) {
  ScopedWorkDir dir;
  TestLevel level;
  level.SetCell(3, 2, kTileClosedDoor);
  WriteLevel(dir, "assets/map.dat", level);
  dir.WriteText("script.txt", "3 E down\n4 E up\n20 CTRL down\n21 CTRL up\n");
  for (const char* rules : {"modern", "classic"}) {
    SCOPED_TRACE(rules);
    ProcessResult r = RunProcess(MUROK_HEADLESS_EXE, {"--frames", "30", "--input", dir.path() + "/script.txt",
                                                      "--trace", "-", "--dir", dir.path(), "--", "map.dat", rules});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<TraceValue> t = ParseTrace(r.out);
    ASSERT_EQ(t.size(), 30u);
    const bool modern = std::string(rules) == "modern";
    for (const TraceValue& frame : t) {
      const long f = frame.Int("frame");
      const std::string sounds = frame.Raw("sounds");
      if (modern && f == 3) {
        EXPECT_EQ(sounds, "[{\"play\":\"assets\\\\sounds\\\\sfx_door_open.wav\",\"loop\":0}]");
      } else if (modern && f == 20) {
        EXPECT_EQ(sounds, "[{\"play\":\"assets\\\\sounds\\\\sfx_pistol.wav\",\"loop\":0}]");
      } else {
        EXPECT_EQ(sounds, "[]") << "frame " << f;
      }
    }
  }
}
