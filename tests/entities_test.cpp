// Entities: derived state, pickups, switches, enemies, death and restart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/text1251.h"
#include "game/entities.h"
#include "support/level_builder.h"
#include "support/test_support.h"
#include "world/map_grid.h"

namespace {

// Checks the per-frame entity update through the global engine state: a test writes raw entity
// records, lets ResetEntityState derive kind, health, speed, sight, state and timer from them,
// then calls UpdateEntities once for each simulated frame and reads the results back. Records and
// their count must be in place before the reset. Values a test wants to force into entityState,
// such as a wide sight radius or the dying state, must be written after it, because the reset
// overwrites them.
class EntitiesTest : public ::testing::Test {
 protected:
  // The cleared grid lets enemies step freely, so a test that needs walls sets its own tiles. The
  // player stands at 1024, the corner of cell (16, 16), and tests give positions as offsets from
  // there.
  void SetUp() override {
    BootEngineForTest();
    std::memset(gEngine.world.grid.cells, 0, sizeof gEngine.world.grid.cells);  // open field
    gEngine.player.x = 1024;
    gEngine.player.y = 1024;
    gEngine.player.angle = 0;
  }
  // Appends only the raw record. Its derived state is not set until ResetEntityState runs, and the
  // returned index follows the order of the calls, which matters where the update takes the first
  // match.
  int Add(int32_t x, int32_t y, uint32_t texture, uint32_t behaviour = 0) {
    int i = gEngine.entities.count++;
    gEngine.entities.records[i] = EntityRecord{x, y, texture, 0, 0, behaviour};
    return i;
  }
  static std::string Message() { return gEngine.message.messageText; }
};

// The behaviour word is read from its low byte up as kind, health, speed and sight in cells of 64
// units, so 0x02000001 gives kind 1 and sight 2 * 64 = 128. A zero byte above the kind keeps that
// field's default. The texture picks the kind only when the whole word is 0.
TEST_F(EntitiesTest, ResetDerivesKindAndTuningFromBehaviourOrTexture) {
  struct Case {
    uint32_t texture, behaviour;
    int32_t kind, health, speed, sight;
  } cases[] = {
      {5, 1, 1, 100, 2, 384},                // word 1: enemy with the defaults, any texture
      {3, 0x000A0305, 5, 3, 10, 384},        // bytes 5, 3, 10, 0: a switch
      {3, 0x02000001, 1, 100, 2, 128},       // bytes 1, 0, 0, 2: chases within 128
      {13, 0x00000100, 0, 1, 2, 384},        // low byte 0 but word not 0: inert even as 13
      {13, 0, 1, 100, 2, 384},
      {14, 0, 2, 100, 2, 384},
      {15, 0, 3, 100, 2, 384},
      {11, 0, 0, 100, 2, 384},
      {2, 0x00000004, 4, 100, 2, 384},
  };
  // Case i must land in record i for the checks below, which relies on the count being 0 after the
  // boot.
  for (const Case& c : cases) Add(100, 100, c.texture, c.behaviour);
  // A stale record beyond the count keeps the defaults.
  gEngine.entities.records[20] = EntityRecord{0, 0, 13, 0, 0, 0};
  // Dirty values in two of the counted slots, so the zero checks below show that the reset clears
  // state and timer.
  gEngine.entityState.state[3] = 3;
  gEngine.entityState.timer[4] = 77;
  ResetEntityState();
  const EntityState& es = gEngine.entityState;
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(es.kind[i], cases[i].kind);
    EXPECT_EQ(es.health[i], cases[i].health);
    EXPECT_EQ(es.speed[i], cases[i].speed);
    EXPECT_EQ(es.sightRadius[i], cases[i].sight);
    EXPECT_EQ(es.state[i], 0);
    EXPECT_EQ(es.timer[i], 0);
  }
  // Texture 13 would have given kind 1 here if the reset ran past the count.
  EXPECT_EQ(es.kind[20], 0);
}

TEST_F(EntitiesTest, PickupSquareIsPlusMinus31) {
  // Each axis is tested by itself and must differ by less than 32. The area is a square: (-31, 31)
  // is about 44 units away and is still taken, while (32, 0) is not.
  struct Case {
    int32_t dx, dy;
    bool taken;
  } cases[] = {{31, 0, true}, {-31, 31, true}, {32, 0, false}, {0, -32, false}, {31, -31, true},
               {-32, -32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    // A fresh boot for each case, since a taken pickup clears its record and changes the
    // statistics.
    BootEngineForTest();
    gEngine.player.x = 1024 + c.dx;
    gEngine.player.y = 1024 + c.dy;
    // Health must be below 100, or the medkit would be refused whatever the distance; 50 + 25
    // gives the 75 expected below.
    gEngine.stats.health = 50;
    gEngine.entities.records[0] = EntityRecord{1024, 1024, 14, 0, 0, 0};
    gEngine.entities.count = 1;
    ResetEntityState();
    UpdateEntities();
    EXPECT_EQ(gEngine.entities.records[0].texture, c.taken ? 0u : 14u);
    EXPECT_EQ(gEngine.stats.health, c.taken ? 75 : 50);
  }
}

TEST_F(EntitiesTest, PickupEffectsCapsScoresAndMessages) {
  // The fields ending in 2 are the values after one update. Health stops at 100 (90 + 25) and
  // ammunition at 99. Full health leaves the medkit lying, but full ammunition still uses up the
  // box and scores 10.
  struct Case {
    uint32_t texture, behaviour;
    int32_t health, ammo;
    bool taken;
    int32_t health2, ammo2, keys2, score2;
    std::string message;
    int32_t frames;
    uint32_t colour;
  } cases[] = {
      {14, 0, 60, 50, true, 85, 50, 0, 25, "АПТЕЧКА +25 ЗДОРОВЬЯ"_w1251, 75, 0x00FF00},
      {14, 0, 90, 50, true, 100, 50, 0, 25, "АПТЕЧКА +25 ЗДОРОВЬЯ"_w1251, 75, 0x00FF00},
      {14, 0, 100, 50, false, 100, 50, 0, 0, "", 0, 0},  // full health: stays on the floor
      {15, 0, 100, 40, true, 100, 60, 0, 10, "БОЕПРИПАСЫ +20 ПАТРОНОВ"_w1251, 75, 0xFFFF00},
      {15, 0, 100, 99, true, 100, 99, 0, 10, "БОЕПРИПАСЫ +20 ПАТРОНОВ"_w1251, 75, 0xFFFF00},
      {7, 4, 100, 50, true, 100, 50, 1, 50, "ПОЛУЧЕН КЛЮЧ"_w1251, 90, 0x00FFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture * 1000 + c.health);
    BootEngineForTest();
    gEngine.player.x = 500;
    gEngine.player.y = 500;
    gEngine.stats.health = c.health;
    gEngine.stats.ammo = c.ammo;
    gEngine.entities.records[0] = EntityRecord{510, 490, c.texture, 0, 0, c.behaviour};
    gEngine.entities.count = 1;
    ResetEntityState();
    UpdateEntities();
    EXPECT_EQ(gEngine.entities.records[0].texture, c.taken ? 0u : c.texture);
    // The kind must drop to 0 exactly when the pickup is taken, in step with the texture.
    EXPECT_EQ(gEngine.entityState.kind[0] == 0, c.taken);
    EXPECT_EQ(gEngine.stats.health, c.health2);
    EXPECT_EQ(gEngine.stats.ammo, c.ammo2);
    EXPECT_EQ(gEngine.stats.keys, c.keys2);
    EXPECT_EQ(gEngine.stats.score, c.score2);
    EXPECT_EQ(Message(), c.message);
    if (c.taken) {
      EXPECT_EQ(gEngine.message.messageTimer, c.frames);
      EXPECT_EQ(gEngine.message.messageColour, c.colour);
    }
    // A taken pickup is gone for good.
    int32_t score = gEngine.stats.score;
    // Low health would let a medkit work again, so an unchanged score shows that the taken one is
    // gone. The refused medkit can now be taken, which is why the score is compared only for taken
    // ones.
    gEngine.stats.health = 10;
    UpdateEntities();
    if (c.taken) {
      EXPECT_EQ(gEngine.stats.score, score);
    }
  }
}

TEST_F(EntitiesTest, OneUsePressFlipsOnlyTheFirstSwitchInReach) {
  // This switch has the lowest index, so it would be flipped first if a gap of 48 counted as in
  // reach.
  int far = Add(1024 + 48, 1024, 3, 5);  // 48 on an axis: out of reach
  int a = Add(1024 + 47, 1024 - 47, 3, 5);
  // Right on the player but later in the list: record order decides, not distance.
  int b = Add(1024, 1024, 3, 5);
  ResetEntityState();
  gEngine.input.use = 1;
  UpdateEntities();
  // The flip uses up the press, so one press cannot flip a second switch or repeat in the next
  // frame.
  EXPECT_EQ(gEngine.input.use, 0);
  EXPECT_EQ(gEngine.entityState.state[far], 0);
  EXPECT_EQ(gEngine.entityState.state[a], 1);
  EXPECT_EQ(gEngine.entityState.state[b], 0);
  EXPECT_EQ(Message(), "ПЕРЕКЛЮЧАТЕЛЬ: ВКЛ"_w1251);
  EXPECT_EQ(gEngine.message.messageTimer, 60);
  EXPECT_EQ(gEngine.message.messageColour, 0x00FF00u);

  UpdateEntities();  // no press: nothing flips
  EXPECT_EQ(gEngine.entityState.state[a], 1);

  // A second press returns to the same first switch and turns it off; it does not move on to the
  // next one.
  gEngine.input.use = 1;
  UpdateEntities();
  EXPECT_EQ(gEngine.entityState.state[a], 0);
  EXPECT_EQ(gEngine.entityState.state[b], 0);
  EXPECT_EQ(Message(), "ПЕРЕКЛЮЧАТЕЛЬ: ВЫКЛ"_w1251);
  EXPECT_EQ(gEngine.message.messageColour, 0xFFFF00u);
  EXPECT_EQ(gEngine.entities.records[a].texture, 3u);  // switches stay
}

// On each axis the enemy moves 2 units toward the player only while the gap is over 16. At (-16,
// 100) x rests and y steps; at (-17, -17) both axes step in the same frame.
TEST_F(EntitiesTest, EnemyStepsPerAxisOutsideTheDeadZone) {
  struct Case {
    int32_t ox, oy;  // enemy offset from the player
    int32_t mx, my;  // expected step
  } cases[] = {{17, 0, -2, 0}, {16, 0, 0, 0}, {-16, 100, 0, -2}, {-17, -17, 2, 2}, {100, -40, -2, 2},
               {0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ox) + "," + std::to_string(c.oy));
    BootEngineForTest();
    std::memset(gEngine.world.grid.cells, 0, sizeof gEngine.world.grid.cells);
    gEngine.player.x = 1024;
    gEngine.player.y = 1024;
    gEngine.entities.records[0] = EntityRecord{1024 + c.ox, 1024 + c.oy, 13, 0, 0, 0};
    gEngine.entities.count = 1;
    ResetEntityState();
    UpdateEntities();
    EXPECT_EQ(gEngine.entities.records[0].x, 1024 + c.ox + c.mx);
    EXPECT_EQ(gEngine.entities.records[0].y, 1024 + c.oy + c.my);
    // Being within sight starts the chase even where the dead zone allows no step.
    EXPECT_EQ(gEngine.entityState.state[0], 1);
  }
}

TEST_F(EntitiesTest, EnemyIsStoppedPerAxisByBlockingTilesAtItsCentre) {
  // An enemy just inside cell (15, 16) chasing up and to the left.
  int e = Add(15 * 64 + 1, 16 * 64 + 1, 13);
  gEngine.player.x = 10 * 64;
  gEngine.player.y = 10 * 64;
  ResetEntityState();
  // The enemy starts 321 and 385 units away, beyond the default sight of 384, so the radius is
  // widened, after the reset that would have restored it.
  gEngine.entityState.sightRadius[e] = 2000;
  struct Case {
    uint8_t tile;
    bool passes;
  } cases[] = {{0, true}, {6, true}, {1, false}, {5, false}, {8, false}, {10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tile));
    gEngine.entities.records[e].x = 15 * 64 + 1;
    gEngine.entities.records[e].y = 16 * 64 + 1;
    SetTile(14, 16, c.tile);  // west
    SetTile(15, 15, c.tile);  // north, probed from the old x
    SetTile(14, 15, c.tile);  // north, probed from the new x
    UpdateEntities();
    // A free step of 2 takes the offset from 1 to -1, just across the cell border, so the tile
    // beyond it decides.
    EXPECT_EQ(gEngine.entities.records[e].x, 15 * 64 + (c.passes ? -1 : 1));
    EXPECT_EQ(gEngine.entities.records[e].y, 16 * 64 + (c.passes ? -1 : 1));
  }
  // The y probe uses the x already moved: a wall diagonally ahead stops y only.
  SetTile(14, 16, 0);
  SetTile(15, 15, 0);
  SetTile(14, 15, 1);  // north of the new x only
  gEngine.entities.records[e].x = 15 * 64 + 1;
  gEngine.entities.records[e].y = 16 * 64 + 1;
  UpdateEntities();
  // x moves first, from 961 to 959, into column 14. The y step to 1023 is then probed in cell (14,
  // 15) and hits the wall, though (15, 15) above the old x is open.
  EXPECT_EQ(gEngine.entities.records[e].x, 15 * 64 - 1);
  EXPECT_EQ(gEngine.entities.records[e].y, 16 * 64 + 1);
}

TEST_F(EntitiesTest, SightRadiusStartsTheChaseWhichNeverEnds) {
  // Exactly 128 away with a sight of 128 counts as seen, while the next enemy stands one unit past
  // its 384 and stays idle.
  int e = Add(1024 + 128, 1024, 3, 0x02000001);  // sight 128 units
  int far = Add(1024 + 385, 1024, 13);           // default 384
  ResetEntityState();
  UpdateEntities();
  EXPECT_EQ(gEngine.entityState.state[e], 1);
  EXPECT_EQ(gEngine.entities.records[e].x, 1024 + 126);
  EXPECT_EQ(gEngine.entityState.state[far], 0);
  EXPECT_EQ(gEngine.entities.records[far].x, 1024 + 385);
  // Out of sight again: it stands still but stays chasing.
  gEngine.player.x = 200;
  UpdateEntities();
  EXPECT_EQ(gEngine.entityState.state[e], 1);
  EXPECT_EQ(gEngine.entities.records[e].x, 1024 + 126);
}

TEST_F(EntitiesTest, AttackCycleHitsEvery35FramesAndKillsAtZero) {
  // The y gap of 10 lies in the dead zone, so only x closes, from 40 to 16 in 12 frames, with the
  // attack counter running from the first frame.
  int e = Add(1024 + 40, 1024 + 10, 13);  // within 48, 40 on x: keeps stepping until 16
  ResetEntityState();
  for (int f = 1; f <= 34; ++f) UpdateEntities();
  EXPECT_EQ(gEngine.stats.health, 100);
  EXPECT_EQ(gEngine.entityState.timer[e], 34);
  // The 35th frame in reach takes 8 health and sets the counter back to 0.
  UpdateEntities();
  EXPECT_EQ(gEngine.stats.health, 92);
  EXPECT_EQ(gEngine.stats.damageFlash, 6);
  EXPECT_EQ(gEngine.entityState.timer[e], 0);
  for (int f = 1; f <= 35; ++f) UpdateEntities();
  EXPECT_EQ(gEngine.stats.health, 84);

  // Leaving the attack distance keeps the counter.
  for (int f = 1; f <= 20; ++f) UpdateEntities();
  // The gap grows to 184: too far to attack but still in sight, so the enemy takes a step. It is
  // put back by hand below.
  gEngine.player.x += 200;
  UpdateEntities();
  EXPECT_EQ(gEngine.entityState.timer[e], 20);
  gEngine.player.x -= 200;
  gEngine.entities.records[e].x = 1024 + 16;
  gEngine.entities.records[e].y = 1024;

  // The kept 20 frames plus 15 more make 35, so the hit lands in the last of them and 8 - 8 ends
  // at 0.
  gEngine.stats.health = 8;
  for (int f = 1; f <= 15; ++f) UpdateEntities();
  EXPECT_EQ(gEngine.stats.health, 0);
  EXPECT_EQ(gEngine.stats.dead, 1);
  // Dead: entities freeze.
  gEngine.entities.records[e].x = 1024 + 100;
  // At 100 units a live update would have moved the enemy.
  UpdateEntities();
  EXPECT_EQ(gEngine.entities.records[e].x, 1024 + 100);
  EXPECT_EQ(gEngine.entityState.timer[e], 0);
}

TEST_F(EntitiesTest, DyingEnemyCountsTo120ThenIsRemoved) {
  // A gap of 20 is over the dead zone and within attack distance, so a living enemy here would
  // both step and hit.
  int e = Add(1024 + 20, 1024, 13);
  ResetEntityState();
  gEngine.entityState.state[e] = 3;
  gEngine.entityState.timer[e] = 30;  // a barrel kill keeps its attack counter
  // 30 + 89 = 119 leaves the enemy one frame short; the next update reaches 120 and clears its
  // texture.
  for (int f = 0; f < 89; ++f) UpdateEntities();
  EXPECT_EQ(gEngine.entities.records[e].texture, 13u);
  EXPECT_EQ(gEngine.entityState.timer[e], 119);
  UpdateEntities();
  EXPECT_EQ(gEngine.entities.records[e].texture, 0u);
  EXPECT_EQ(gEngine.entities.records[e].x, 1024 + 20);  // no steps while dying
  EXPECT_EQ(gEngine.stats.health, 100);                 // and no hits
}

TEST_F(EntitiesTest, RestartOnlyWhileDeadKeepsScoreAndKeys) {
  ScopedWorkDir dir;
  TestLevel spec;
  spec.entities.push_back(MakeEntity(5 * 64, 5 * 64, 13));
  spec.entities.push_back(MakeEntity(6 * 64, 5 * 64, 14));
  // The restart loads this level, so it must be on disk first. Its two entities differ from the
  // single one in memory, which makes the reload visible in the count.
  WriteLevel(dir, "assets/map.dat", spec);

  int e = Add(1024 + 20, 1024, 13);
  ResetEntityState();
  gEngine.stats.score = 777;
  gEngine.stats.keys = 2;
  gEngine.stats.weapon = 2;
  gEngine.stats.ammo = 3;
  gEngine.stats.health = 40;
  gEngine.input.restart = 1;  // alive: R does nothing here
  UpdateEntities();
  EXPECT_EQ(gEngine.stats.health, 40);
  EXPECT_EQ(gEngine.entities.count, 1);
  // One ordinary step from 20 to 18: the frame ran as usual with the restart key down.
  EXPECT_EQ(gEngine.entities.records[e].x, 1024 + 18);

  gEngine.stats.health = 0;
  gEngine.stats.dead = 1;
  gEngine.stats.damageFlash = 5;
  gEngine.input.restart = 0;
  // Death alone does not restart anything; the key must be down as well.
  UpdateEntities();
  EXPECT_EQ(gEngine.stats.dead, 1);
  gEngine.input.restart = 1;
  UpdateEntities();
  EXPECT_EQ(gEngine.stats.dead, 0);
  EXPECT_EQ(gEngine.stats.health, 100);
  EXPECT_EQ(gEngine.stats.ammo, 50);
  EXPECT_EQ(gEngine.stats.damageFlash, 0);
  // Health, ammunition and the damage flash went back to their starting values above, while score,
  // keys and weapon carry over.
  EXPECT_EQ(gEngine.stats.score, 777);
  EXPECT_EQ(gEngine.stats.keys, 2);
  EXPECT_EQ(gEngine.stats.weapon, 2);
  // The start level came back with its own entities.
  ASSERT_EQ(gEngine.entities.count, 2);
  EXPECT_EQ(gEngine.entityState.kind[0], 1);
  EXPECT_EQ(gEngine.entityState.kind[1], 2);
  EXPECT_EQ(gEngine.player.x, 2 * 64 + 32);
}

TEST_F(EntitiesTest, NoEntitiesNothingHappens) {
  gEngine.entities.count = 0;
  gEngine.entities.records[0] = EntityRecord{1024, 1024, 14, 0, 0, 0};  // stale, not counted
  // Set by hand because no reset runs here. With this kind and low health the medkit would be
  // taken if the update looked past the count.
  gEngine.entityState.kind[0] = 2;
  gEngine.stats.health = 10;
  gEngine.input.use = 1;
  UpdateEntities();
  EXPECT_EQ(gEngine.stats.health, 10);
  // With no entity counted, nothing uses up the press.
  EXPECT_EQ(gEngine.input.use, 1);
  EXPECT_EQ(gEngine.entities.records[0].texture, 14u);
}

}  // namespace
