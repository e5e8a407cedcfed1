// Weapons: fire conditions, cooldowns, ammunition, the aim, kills and barrels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/text1251.h"
#include "game/entities.h"
#include "game/weapons.h"
#include "support/test_support.h"

namespace {

// Places entities around a player at a fixed spot, runs UpdateWeapons one frame at a time and
// compares the global gEngine with the expected hits, timers, ammunition and score. SetUp empties
// the map and moves the walls far away, Add places a target, and Fire or HitsWith presses the key
// for a single frame. Everything goes through the shared gEngine, so loops over cases must undo
// what the previous case left behind. Wall depths are written by hand, because no frame is
// rendered here.
constexpr int32_t kPx = 1024, kPy = 1024;

class WeaponsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootEngineForTest();
    std::memset(gEngine.world.grid.cells, 0, sizeof gEngine.world.grid.cells);
    gEngine.player.x = kPx;
    gEngine.player.y = kPy;
    gEngine.player.angle = 0;  // depth is +x, lateral is +y
    SetWall(100000);
  }
  // Gives all screen columns the same wall depth. Tests that need a different centre column must
  // overwrite WallDepth[160] after this call, not before it.
  static void SetWall(int32_t depth) {
    for (int32_t& d : gEngine.WallDepth) d = depth;
  }
  // Appends a record and returns its index. ResetEntityState runs on each call, so a test must set
  // its own health, state or timer values after its last Add, or they are lost.
  static int Add(int32_t x, int32_t y, uint32_t texture, uint32_t behaviour = 0) {
    int i = gEngine.entities.count++;
    gEngine.entities.records[i] = EntityRecord{x, y, texture, 0, 0, behaviour};
    ResetEntityState();
    return i;
  }
  // One frame of the weapon stage with the fire key pressed.
  static void Fire() {
    gEngine.input.fire = 1;
    UpdateWeapons();
    gEngine.input.fire = 0;
  }
  // Fires once with a fresh cooldown and reports whether entity i lost health or exploded.
  static bool HitsWith(int32_t weapon, int i) {
    // The weapon, cooldown and ammunition are set on each call, so an earlier shot in the same
    // test can't block this one.
    gEngine.stats.weapon = weapon;
    gEngine.stats.fireCooldown = 0;
    gEngine.stats.ammo = 50;
    int32_t before = gEngine.entityState.health[i];
    uint32_t texture = gEngine.entities.records[i].texture;
    gEngine.input.fire = 1;
    UpdateWeapons();
    gEngine.input.fire = 0;
    // An exploding entity is recognised by its texture, which becomes 0, while its health may stay
    // at 100. Checking health alone would miss it.
    bool hit = gEngine.entityState.health[i] != before || gEngine.entities.records[i].texture != texture;
    // Puts back only this entity's health, state and texture. Score, timers and spent ammunition
    // stay changed.
    gEngine.entityState.health[i] = before;
    gEngine.entityState.state[i] = 0;
    gEngine.entities.records[i].texture = texture;
    return hit;
  }
};

TEST_F(WeaponsTest, AimHalfWidthsPerWeapon) {
  // At depth 239 the screen offset equals the lateral distance.
  struct Case {
    // lateral is the sideways distance from the line of sight. Both signs are tried because the
    // limit has to be the same on the left and on the right.
    int32_t weapon, depth, lateral;
    bool hit;
  } cases[] = {
      {1, 239, 22, true},  {1, 239, -22, true}, {1, 239, 23, false}, {1, 239, -23, false},
      {2, 239, 40, true},  {2, 239, -40, true}, {2, 239, 41, false}, {7, 239, 22, true},
      {7, 239, 23, false},  // unknown weapon values fire as the pistol
      {0, 52, 7, true},    {0, 52, -7, true},   {0, 52, 8, false},  // 7*239/52 = 32, 8*239/52 = 36
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.weapon) + " " + std::to_string(c.lateral));
    int e = Add(kPx + c.depth, kPy + c.lateral, 13);
    EXPECT_EQ(HitsWith(c.weapon, e), c.hit);
    // Removes the target, so that the next case has only its own entity in front of the player.
    gEngine.entities.count = 0;
  }
}

TEST_F(WeaponsTest, DepthLimitsWithTheNearPlaneAndTheCentreWall) {
  struct Case {
    // A hit needs a depth above 8 and strictly below the centre wall: 1500 against a wall at 1501
    // hits, 1501 misses. The knife also stops at 64.
    int32_t weapon, depth, wall;
    bool hit;
  } cases[] = {
      {0, 8, 1000, false}, {0, 9, 1000, true},  {0, 16, 1000, true}, {0, 64, 1000, true},
      {0, 65, 1000, false}, {1, 8, 1000, false}, {1, 9, 1000, true},  {1, 1500, 1501, true},
      {1, 1501, 1501, false}, {2, 1900, 1901, true}, {2, 600, 500, false},
      {1, 100, 0, false},  // nothing rendered yet: WallDepth[160] is 0
      {1, -50, 1000, false},  // behind the player
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.weapon) + " at " + std::to_string(c.depth));
    SetWall(100000);
    gEngine.WallDepth[160] = c.wall;  // only the centre column counts
    int e = Add(kPx + c.depth, kPy, 13);
    EXPECT_EQ(HitsWith(c.weapon, e), c.hit);
    gEngine.entities.count = 0;
  }
}

TEST_F(WeaponsTest, EdgeOfTheAimIsHitBehindASideWallShorterThanTheCentre) {
  SetWall(30);               // walls close by everywhere...
  gEngine.WallDepth[160] = 500;  // ...but the centre column looks far
  // 18 * 239 / 200 = 21, inside the pistol's 22. The column under the target has a wall at depth
  // 30, yet the shot counts because only the centre depth of 500 is compared with 200.
  int e = Add(kPx + 200, kPy + 18, 13);  // offset 21 columns
  EXPECT_TRUE(HitsWith(1, e));
}

TEST_F(WeaponsTest, EnemyThatClosedInHeadOnCanBeHit) {
  int e = Add(kPx + 100, kPy, 13);
  // Sixty frames are enough for the enemy to cover the 84 units to its resting place. Depth 16
  // lies between the near limit of 8 and the knife's reach of 64.
  for (int f = 0; f < 60; ++f) UpdateEntities();
  ASSERT_EQ(gEngine.entities.records[e].x, kPx + 16);  // rests at depth 16
  ASSERT_EQ(gEngine.entities.records[e].y, kPy);
  gEngine.stats.weapon = 0;
  // Four stabs, eight frames apart, land on frames 0, 8, 16 and 24. UpdateEntities isn't called in
  // this loop, so the enemy doesn't move between them.
  for (int f = 0; f < 4 * 8; ++f) {
    Fire();
  }
  EXPECT_EQ(gEngine.entityState.health[e], 0);
  EXPECT_EQ(gEngine.entityState.state[e], 3);
  EXPECT_EQ(gEngine.stats.score, 100);
}

TEST_F(WeaponsTest, CooldownsAndFiringPosePerWeapon) {
  struct Case {
    int32_t weapon, cooldown, muzzle, ammoPerShot;
  } cases[] = {{0, 8, 3, 0}, {1, 12, 5, 1}, {2, 22, 7, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    gEngine.stats = PlayerStats{};
    gEngine.stats.weapon = c.weapon;
    int shots = 0, lastShot = -1;
    for (int f = 0; f < 100; ++f) {
      int32_t ammo = gEngine.stats.ammo;
      Fire();
      // The timer holds its full value only on the frame of a shot, since it counts down on the
      // others. That makes it the sign that this call fired.
      if (gEngine.stats.muzzleTimer == c.muzzle) {
        EXPECT_EQ(gEngine.stats.fireCooldown, c.cooldown);
        EXPECT_EQ(ammo - gEngine.stats.ammo, c.ammoPerShot);
        if (lastShot >= 0) {
          // The cooldown is lowered before it is tested, so a pistol shot on frame 0 is followed
          // by the next on frame 12, not 13.
          EXPECT_EQ(f - lastShot, c.cooldown);
        }
        lastShot = f;
        ++shots;
      } else {
        EXPECT_EQ(ammo, gEngine.stats.ammo);
      }
      if (f == lastShot + c.muzzle) {
        EXPECT_EQ(gEngine.stats.muzzleTimer, 0);
      }
    }
    // Shots fall on frames 0, c, 2c and so on up to 99. The knife gives 99 / 8 + 1 = 13, the
    // pistol 9 and the shotgun 5.
    EXPECT_EQ(shots, (99 / c.cooldown) + 1);
  }
}

TEST_F(WeaponsTest, DryFireOnlySetsTheCooldown) {
  int e = Add(kPx + 100, kPy, 13);
  struct Case {
    // The shotgun takes two rounds a shot, so a single round left counts as empty for it.
    int32_t weapon, ammo;
  } cases[] = {{2, 1}, {2, 0}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    gEngine.stats.weapon = c.weapon;
    gEngine.stats.ammo = c.ammo;
    gEngine.stats.fireCooldown = 0;
    gEngine.stats.muzzleTimer = 0;
    Fire();
    EXPECT_EQ(gEngine.stats.ammo, c.ammo);
    // An empty shotgun waits 12 frames like the pistol, not the 22 of a real shot.
    EXPECT_EQ(gEngine.stats.fireCooldown, 12);
    EXPECT_EQ(gEngine.stats.muzzleTimer, 0);
    EXPECT_EQ(gEngine.entityState.health[e], 100);
    // The key is pressed on each of these frames too. That must not restart the cooldown, which
    // runs from 12 down to 1.
    for (int f = 0; f < 11; ++f) Fire();
    EXPECT_EQ(gEngine.stats.fireCooldown, 1);
    gEngine.stats.ammo = 2;
    Fire();  // twelve frames later the next attempt fires
    EXPECT_EQ(gEngine.stats.ammo, 2 - (c.weapon == 2 ? 2 : 1));
    gEngine.entityState.health[e] = 100;
  }
  // The knife needs no ammunition.
  gEngine.stats.weapon = 0;
  gEngine.stats.ammo = 0;
  gEngine.stats.fireCooldown = 0;
  Fire();
  EXPECT_EQ(gEngine.stats.muzzleTimer, 3);
}

TEST_F(WeaponsTest, NoShotWhenBlockedButTimersStillRun) {
  int e = Add(kPx + 100, kPy, 13);
  struct Case {
    const char* why;
    void (*set)();
  } cases[] = {
      {"dead", [] { gEngine.stats.dead = 1; }},
      {"paused", [] { gEngine.input.paused = 1; }},
      {"adventure", [] { gEngine.settings.weaponsEnabled = 0; }},
      {"hidden", [] { gEngine.settings.weaponsShown = 0; }},
      {"unarmed", [] { gEngine.stats.weapon = -1; }},
      {"cooling", [] { gEngine.stats.fireCooldown = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case blocks the shot through a different field, so stats, pause and settings all go
    // back to their defaults first. Otherwise an earlier block would hide a later one that doesn't
    // work.
    gEngine.stats = PlayerStats{};
    gEngine.input.paused = 0;
    gEngine.settings = GameSettings{};
    gEngine.stats.muzzleTimer = 4;
    gEngine.stats.damageFlash = 4;
    c.set();
    Fire();
    EXPECT_EQ(gEngine.stats.ammo, 50);
    EXPECT_EQ(gEngine.entityState.health[e], 100);
    EXPECT_EQ(gEngine.stats.muzzleTimer, 3);
    EXPECT_EQ(gEngine.stats.damageFlash, 3);
  }
  // The press is not kept: unblocked the next frame without a new press, nothing fires.
  gEngine.stats = PlayerStats{};
  gEngine.stats.dead = 1;
  Fire();
  gEngine.stats.dead = 0;
  UpdateWeapons();
  EXPECT_EQ(gEngine.stats.ammo, 50);
}

TEST_F(WeaponsTest, KillsNeedShotsPerWeaponAndRewardOnce) {
  struct Case {
    int32_t weapon, shots;
  } cases[] = {{1, 3}, {2, 2}, {0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    gEngine.stats = PlayerStats{};
    gEngine.stats.weapon = c.weapon;
    gEngine.entities.count = 0;
    int e = Add(kPx + 40, kPy, 13);
    // A nonzero counter shows that death by a direct shot clears it. A barrel blast leaves it
    // alone, as the barrel test checks.
    gEngine.entityState.timer[e] = 17;
    for (int s = 1; s <= c.shots; ++s) {
      gEngine.stats.fireCooldown = 0;
      Fire();
      EXPECT_EQ(gEngine.entityState.state[e], s == c.shots ? 3 : 0) << s;
    }
    EXPECT_EQ(gEngine.entityState.health[e], 0);
    EXPECT_EQ(gEngine.entityState.timer[e], 0);
    EXPECT_EQ(gEngine.stats.score, 100);
    // The weapon number happens to equal the rounds per shot for 1 and 2. Three pistol shots leave
    // 50 - 3 + 10 = 57, two shotgun shots 56 and the knife 60.
    int32_t spent = c.weapon == 0 ? 0 : c.shots * c.weapon;
    EXPECT_EQ(gEngine.stats.ammo, 50 - spent + 10);
    // A dying enemy is no target any more.
    gEngine.stats.fireCooldown = 0;
    Fire();
    EXPECT_EQ(gEngine.stats.score, 100);
  }
  // A kill at 99 ammunition leaves 99.
  gEngine.stats = PlayerStats{};
  gEngine.stats.ammo = 99;
  gEngine.entities.count = 0;
  int e = Add(kPx + 40, kPy, 13);
  // One pistol hit takes 35, so this shot kills. Spending one round and gaining ten would give
  // 108, which is held at 99.
  gEngine.entityState.health[e] = 35;
  Fire();
  EXPECT_EQ(gEngine.entityState.state[e], 3);
  EXPECT_EQ(gEngine.stats.ammo, 99);
}

TEST_F(WeaponsTest, NearestTargetWinsAndTheEarlierOnEqualDepth) {
  // Added first and exactly in the centre, yet it loses to the pair at depth 200: depth decides
  // before list order or closeness to the centre.
  int farE = Add(kPx + 300, kPy, 13);
  // 10 * 239 / 200 = 11 columns, so both a and b are within the aim and only their order in the
  // list separates them.
  int a = Add(kPx + 200, kPy + 10, 13);
  int b = Add(kPx + 200, kPy - 10, 13);
  int removed = Add(kPx + 100, kPy, 0, 1);  // removed enemy: texture 0
  int medkit = Add(kPx + 50, kPy, 14);      // not a target
  Fire();
  EXPECT_EQ(gEngine.entityState.health[a], 65);
  EXPECT_EQ(gEngine.entityState.health[b], 100);
  EXPECT_EQ(gEngine.entityState.health[farE], 100);
  EXPECT_EQ(gEngine.entityState.health[removed], 100);
  EXPECT_EQ(gEngine.entityState.health[medkit], 100);
}

TEST_F(WeaponsTest, BarrelExplodesWithRewardsAndBlastRadii) {
  // Barrel 100 ahead; enemies around it at the edge of the 128 square and beyond.
  int barrel = Add(kPx + 100, kPy, 11);
  int nearE = Add(kPx + 100 + 128, kPy - 128, 13);  // inside: 60 damage
  int weak = Add(kPx + 100 - 128, kPy + 128, 13);   // inside and killed
  int outside = Add(kPx + 100 + 129, kPy, 13);
  int dying = Add(kPx + 110, kPy + 5, 13);
  int otherBarrel = Add(kPx + 120, kPy + 30, 3, 6);
  gEngine.entityState.health[weak] = 60;
  gEngine.entityState.timer[weak] = 21;
  gEngine.entityState.state[dying] = 3;
  gEngine.entityState.health[dying] = 0;
  gEngine.stats.weapon = 0;  // the knife cannot reach 100, so shoot with the pistol
  gEngine.stats.weapon = 1;
  // The barrel is the nearest target in the aim. The other barrel, at depth 120, is 30 * 239 / 120
  // = 59 columns off, and the dying enemy at 110 isn't a target.
  Fire();
  EXPECT_EQ(gEngine.entities.records[barrel].texture, 0u);
  EXPECT_EQ(gEngine.entityState.state[barrel], 3);
  EXPECT_EQ(gEngine.entityState.health[nearE], 40);
  EXPECT_EQ(gEngine.entityState.state[nearE], 0);
  EXPECT_EQ(gEngine.entityState.health[weak], 0);
  EXPECT_EQ(gEngine.entityState.state[weak], 3);
  EXPECT_EQ(gEngine.entityState.timer[weak], 21);  // keeps its counter
  EXPECT_EQ(gEngine.entityState.health[outside], 100);
  EXPECT_EQ(gEngine.entityState.health[dying], 0);
  EXPECT_EQ(gEngine.entities.records[otherBarrel].texture, 3u);  // not set off
  // 200 for the barrel and 150 for the one blast kill. The dying enemy lies inside the square as
  // well but adds nothing.
  EXPECT_EQ(gEngine.stats.score, 200 + 150);
  EXPECT_EQ(gEngine.stats.ammo, 49);  // no kill reward for blast kills
  EXPECT_EQ(gEngine.stats.damageFlash, 8);
  EXPECT_EQ(gEngine.stats.health, 100);  // 100 away on x: outside 96
  EXPECT_EQ(std::string(gEngine.message.messageText), "ВЗРЫВ БОЧКИ!"_w1251);
  EXPECT_EQ(gEngine.message.messageTimer, 60);
  EXPECT_EQ(gEngine.message.messageColour, 0xFFA020u);
}

TEST_F(WeaponsTest, BarrelBlastOnThePlayerWithin96OnBothAxes) {
  gEngine.player.angle = 64;  // diagonal, so a barrel 90 away on both axes is in the aim
  struct Case {
    // The blast costs 25 health if both offsets are at most 96. It is a square, not a circle:
    // 96,96 is hit although it is about 136 away. Health stops at 0, so 10 doesn't become -15.
    int32_t ox, oy, health, health2, dead;
  } cases[] = {{90, 90, 100, 75, 0}, {96, 96, 100, 75, 0}, {97, 90, 100, 100, 0},
               {90, 97, 100, 100, 0}, {90, 90, 25, 0, 1}, {90, 90, 10, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ox) + "," + std::to_string(c.oy));
    gEngine.entities.count = 0;
    gEngine.stats = PlayerStats{};
    gEngine.stats.health = c.health;
    int b = Add(kPx + c.ox, kPy + c.oy, 2, 6);  // a barrel by kind
    Fire();
    // Without this stop, the cases that expect no damage would also pass when the barrel had not
    // exploded at all.
    ASSERT_EQ(gEngine.entities.records[b].texture, 0u);
    EXPECT_EQ(gEngine.stats.health, c.health2);
    EXPECT_EQ(gEngine.stats.dead, c.dead);
  }
}

TEST_F(WeaponsTest, MedkitDrawnAsBarrelExplodesWhateverTheWeapon) {
  int m = Add(kPx + 40, kPy, 11, 2);
  gEngine.stats.weapon = 0;
  Fire();
  EXPECT_EQ(gEngine.entities.records[m].texture, 0u);
  EXPECT_EQ(gEngine.entityState.health[m], 100);
  EXPECT_EQ(gEngine.stats.score, 200);
  // An enemy drawn with the barrel sprite explodes too instead of taking damage.
  gEngine.entities.count = 0;
  int e = Add(kPx + 40, kPy, 11, 1);
  // The first stab left a cooldown of 8, which would block this one.
  gEngine.stats.fireCooldown = 0;
  Fire();
  EXPECT_EQ(gEngine.entities.records[e].texture, 0u);
  // The second explosion adds another 200. A normal enemy kill would have added 100 and given 300.
  EXPECT_EQ(gEngine.stats.score, 400);
}

}  // namespace
