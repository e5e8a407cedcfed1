// Enemies, pickups, switches and barrels; the player's death and restart.
#include "game/entities.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/input.h"
#include "app/launch_options.h"
#include "app/level_start.h"
#include "app/text1251.h"
#include "game/sound_effects.h"
#include "game/weapons.h"
#include "scene/scene_player.h"
#include "hud/overlays.h"
#include "world/map_grid.h"

namespace {

constexpr int32_t kPickupReach = 32;   // pickups: a square of +-31 units
constexpr int32_t kSwitchReach = 48;
constexpr int32_t kAttackDistanceSq = 48 * 48;
constexpr int32_t kAttackPeriod = 35;  // frames between two enemy hits
constexpr int32_t kEnemyDamage = 8;
constexpr int32_t kHurtFlashFrames = 6;
constexpr int32_t kDyingFrames = 120;
constexpr int32_t kFallFrames = 16;        // modern rules: a dying enemy sinks to a corpse
constexpr int32_t kFallScaleStep = 2867;   // down to 0.3 of its height: a heap on the floor
constexpr int32_t kProvokedSight = 640;  // ten cells: farther than any shot across a room
constexpr int32_t kChaseDeadZone = 16;  // no step on an axis this close to the player

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

// 32-bit wrapping square sum, as the distance tests have always used.
int32_t SquareSum(int32_t a, int32_t b) {
  // Unsigned arithmetic makes the wrap well defined, where signed overflow would not be. Two
  // deltas of 2047 give 8380418, which is far from wrapping.
  uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  return static_cast<int32_t>(ua * ua + ub * ub);
}

// The record keeps its place, so the indexes of the others stay valid while UpdateEntities is
// looping. Texture 0 is what makes that loop pass over it.
void RemoveEntity(int i) {
  gEngine.entities.records[i].texture = 0;
  gEngine.entityState.kind[i] = kKindInert;
}

void UpdatePickup(int i, int32_t kind) {
  const PlayerStats& st = gEngine.stats;
  switch (kind) {
    case kKindMedkit:
      if (st.health >= st.maxHealth) return;  // stays on the floor
      RemoveEntity(i);
      HealPlayer(25);
      AddScore(25);
      ShowMessage("АПТЕЧКА +25 ЗДОРОВЬЯ"_w1251, 75, 0x00FF00);
      PlaySoundEffect(kSfxPickup);
      return;
    case kKindAmmo:
      RemoveEntity(i);
      GiveAmmo(20);
      AddScore(10);
      ShowMessage("БОЕПРИПАСЫ +20 ПАТРОНОВ"_w1251, 75, 0xFFFF00);
      PlaySoundEffect(kSfxPickup);
      return;
    default:  // key
      RemoveEntity(i);
      GiveKey();
      AddScore(50);
      ShowMessage("ПОЛУЧЕН КЛЮЧ"_w1251, 90, 0x00FFFF);
      PlaySoundEffect(kSfxPickup);
      return;
  }
}

void UpdateSwitch(int i) {
  ConsumeUse();  // one press flips one switch
  if (OnSwitchUse(i, kKindSwitch) != 0) return;
  int32_t& s = gEngine.entityState.state[i];
  s ^= 1;
  if (s != 0) {
    ShowMessage("ПЕРЕКЛЮЧАТЕЛЬ: ВКЛ"_w1251, 60, 0x00FF00);
  } else {
    ShowMessage("ПЕРЕКЛЮЧАТЕЛЬ: ВЫКЛ"_w1251, 60, 0xFFFF00);
  }
}

// Picks one axis's step towards the player: with v = 2, a delta of 17 gives 2, -17 gives -2, and
// 16 gives 0.
int32_t ChaseStep(int32_t delta, int32_t v) {
  if (delta > kChaseDeadZone) return v;
  if (delta < -kChaseDeadZone) return -v;
  return 0;
}

void UpdateEnemy(int i, int32_t dx, int32_t dy, int32_t d2) {
  EntityState& es = gEngine.entityState;
  EntityRecord& rec = gEngine.entities.records[i];
  if (es.state[i] == 3) {
    if (ModernRules()) {
      // Falls over its first frames, then lies there as a corpse for good.
      if (es.timer[i] < kFallFrames) es.timer[i] += 1;
      const int32_t fallen = es.timer[i] < kFallFrames ? es.timer[i] : kFallFrames;
      rec.scale = static_cast<uint32_t>(65536 - fallen * kFallScaleStep);
      return;
    }
    es.timer[i] += 1;
    if (es.timer[i] >= kDyingFrames) rec.texture = 0;
    return;
  }
  int32_t r = es.sightRadius[i];
  if (d2 > static_cast<int32_t>(static_cast<uint32_t>(r) * static_cast<uint32_t>(r))) return;

  if (es.state[i] == 0) PlaySoundEffect(kSfxAlert);
  es.state[i] = 1;  // chasing for good
  int32_t v = es.speed[i];
  int32_t mx = ChaseStep(dx, v);
  int32_t my = ChaseStep(dy, v);
  // Enemies are probed at their centre only.
  if (mx != 0 && !IsBlocking(TileAt(CellOf(rec.x + mx), CellOf(rec.y)))) rec.x += mx;
  if (my != 0 && !IsBlocking(TileAt(CellOf(rec.x), CellOf(rec.y + my)))) rec.y += my;

  if (d2 <= kAttackDistanceSq) {  // distance from before this frame's step
    es.timer[i] += 1;
    if (es.timer[i] >= kAttackPeriod) {
      es.timer[i] = 0;
      HurtPlayer(kEnemyDamage, kHurtFlashFrames);
      PlaySoundEffect(kSfxHurt);
    }
  }
}

// Modern rules: the current level again from where the player entered it,
// with the score and keys of that moment, without its opening scene. The
// built-in level (or a file gone since) starts as the classic restart does.
void RestartLevelFromArrival() {
  const LevelArrival a = gEngine.arrival;
  RevivePlayer();
  RestoreScoreAndKeys(a.score, a.keys);
  const bool loaded = a.levelPath[0] != '\0' &&
                      LoadLevel(a.levelPath, a.cellX, a.cellY, static_cast<uint32_t>(a.angle)) != 0;
  if (!loaded) LoadStartLevel();
  ResetEntityState();
  CancelSceneAutostart();
  ShowMessage("УРОВЕНЬ ЗАНОВО"_w1251, 60, 0xFFFF00);
}

}  // namespace

void ResetEntityState() {
  EntityState& es = gEngine.entityState;
  for (int i = 0; i < kMaxEntities; ++i) {
    es.kind[i] = kKindInert;
    es.health[i] = 100;
    es.state[i] = 0;
    es.timer[i] = 0;
    es.speed[i] = 2;
    es.sightRadius[i] = 384;
    es.hitFlash[i] = 0;
  }
  int32_t n = EntityCount();
  for (int i = 0; i < n; ++i) {
    const EntityRecord& rec = gEngine.entities.records[i];
    uint32_t w = rec.behaviour;
    es.kind[i] = EntityKindOfRecord(rec.texture, w);
    if (w != 0) {
      uint32_t health = (w >> 8) & 0xFF, speed = (w >> 16) & 0xFF, sight = (w >> 24) & 0xFF;
      if (health != 0) es.health[i] = static_cast<int32_t>(health);
      if (speed != 0) es.speed[i] = static_cast<int32_t>(speed);
      if (sight != 0) es.sightRadius[i] = static_cast<int32_t>(sight * 64);
    }
  }
}

void UpdateEntities() {
  EngineState& e = gEngine;
  const PlayerStats& st = e.stats;
  if (ModernRules() && (e.input.menuRestart != 0 || (st.dead != 0 && e.input.restart != 0))) {
    RestartLevelFromArrival();
    return;
  }
  if (st.dead != 0) {
    if (e.input.restart == 0) return;  // entities freeze while the player is dead
    RevivePlayer();
    LoadStartLevel();
    ResetEntityState();
    return;
  }
  int32_t n = EntityCount();
  for (int i = 0; i < n; ++i) {
    const EntityRecord& rec = e.entities.records[i];
    if (rec.texture == 0) continue;
    if (e.entityState.hitFlash[i] > 0) e.entityState.hitFlash[i] -= 1;
    int32_t dx = e.player.x - rec.x, dy = e.player.y - rec.y;
    int32_t adx = Abs(dx), ady = Abs(dy);
    int32_t d2 = SquareSum(dx, dy);
    int32_t kind = e.entityState.kind[i];
    switch (kind) {
      case kKindMedkit:
      case kKindAmmo:
      case kKindKey: {
        // Modern rules take an item the player's body touches, not only one under its centre.
        const int32_t reach = ModernRules() ? kPickupReach + e.player.radius : kPickupReach;
        if (adx < reach && ady < reach) UpdatePickup(i, kind);
        break;
      }
      case kKindSwitch:
        if (adx < kSwitchReach && ady < kSwitchReach && e.input.use != 0) UpdateSwitch(i);
        break;
      case kKindEnemy:
        UpdateEnemy(i, dx, dy, d2);
        break;
      default:
        break;
    }
  }
}

int OnSwitchUse(int32_t, int32_t) { return 0; }

// Clamps the stored count to the table, so loops over it cannot index outside: -1 gives 0.
int32_t EntityCount() {
  int32_t n = gEngine.entities.count;
  if (n < 0) return 0;
  return n > kMaxEntities ? kMaxEntities : n;
}

int32_t DamageEntity(int i, int32_t damage) {
  int32_t& h = gEngine.entityState.health[i];
  h = h - damage > 0 ? h - damage : 0;
  return h;
}

void FlashEntityHit(int i, int32_t frames) { gEngine.entityState.hitFlash[i] = frames; }

void ProvokeEnemy(int i) {
  int32_t& sight = gEngine.entityState.sightRadius[i];
  if (sight < kProvokedSight) sight = kProvokedSight;
}

void KillEnemy(int i) {
  gEngine.entityState.state[i] = 3;
  gEngine.entityState.timer[i] = 0;
}

void KillEnemyInBlast(int i) { gEngine.entityState.state[i] = 3; }

void BlowUpBarrel(int i) {
  gEngine.entityState.state[i] = 3;
  gEngine.entities.records[i].texture = 0;
}

void ReplaceEntityRecords(const EntityRecord* records, int32_t count) {
  for (int i = 0; i < kMaxEntities; ++i) gEngine.entities.records[i] = records[i];
  gEngine.entities.count = count;
}

// The caller must keep count within kMaxEntities, as the copy does not clamp it. The reset comes
// last because it derives kinds and stats from the new records and count.
void CommitLevelEntities(const EntityRecord* records, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) gEngine.entities.records[i] = records[i];
  gEngine.entities.count = static_cast<int32_t>(count);
  ResetEntityState();
}
