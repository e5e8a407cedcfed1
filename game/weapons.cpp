// The player's statistics, the three weapons and combat.
#include "game/weapons.h"

#include "app/angle_tables.h"
#include "app/engine_state.h"
#include "app/launch_options.h"
#include "app/text1251.h"
#include "game/entities.h"
#include "game/entity_kinds.h"
#include "game/sound_effects.h"
#include "hud/overlays.h"
#include "lighting/light_model.h"

namespace {

// Handles the player's shooting, one call of UpdateWeapons per tick. A shot that passes the checks
// pays its ammunition, starts the cooldown and asks ChooseTarget for the nearest target in the
// aim, which then goes to ExplodeBarrel or HitEnemy. Both work on the shared entity state, where
// state 3 marks a destroyed entity and keeps it from being hit again. The wall depth of the centre
// screen column must be up to date before a shot, because it decides what is hidden.
struct WeaponRow {
  int32_t ammoPerShot;
  int32_t cooldown;
  int32_t muzzle;
  int32_t range;
  int32_t halfWidth;  // screen columns either side of the centre
  int32_t damage;
};

constexpr WeaponRow kKnife = {0, 8, 3, 64, 32, 30};
// A cooldown of 12 lets a held trigger fire on every twelfth call. The range of 999999 in effect
// leaves the limit to the wall depth.
constexpr WeaponRow kPistol = {1, 12, 5, 999999, 22, 35};
constexpr WeaponRow kShotgun = {2, 22, 7, 999999, 40, 70};

constexpr int32_t kDryFireCooldown = 12;
// Targets at or nearer than the sprite pass's near plane are not drawn either;
// anything the player can see in front of the camera can be hit.
constexpr int32_t kNearestTargetDepth = 8;
constexpr int32_t kProjection = 239;  // the sprite pass's projection factor
// Modern aim: a target this near (in front of the near limit, beside the
// player) is hit, nearest of all.
constexpr int32_t kPointBlankReach = 40;
constexpr int32_t kHitFlashFrames = 6;
constexpr int32_t kBlastEnemyReach = 128;
constexpr int32_t kBlastPlayerReach = 96;

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
void Decrement(int32_t& t) {
  if (t != 0) t -= 1;
}

// The texture alone is enough, so an enemy record with the barrel texture explodes too.
bool IsBarrel(int i) {
  return gEngine.entityState.kind[i] == kKindBarrel || gEngine.entities.records[i].texture == kBarrelTexture;
}

// Modern aim: the target's drawn sprite covers the crosshair's column (the
// sprite pass's square: 64 units wide at its depth, times its scale), in front
// of the wall there; nearer than the near limit it is hit when beside the player.
bool InModernAim(int32_t u, int32_t v, uint32_t scale, int32_t range, int32_t wallDepth) {
  if (v <= kNearestTargetDepth) return v > -kPointBlankReach && Abs(u) < kPointBlankReach;
  if (v > range || v >= wallDepth) return false;
  const int64_t f = scale == 0 ? 65536 : scale;
  const int64_t halfSize = (static_cast<int64_t>(kProjection) * 64 / v) * f / 65536 / 2;
  const int64_t o = static_cast<int64_t>(u) * kProjection / v;  // sprite centre from the crosshair
  return (o < 0 ? -o : o) <= halfSize;
}

// Index of the nearest target in the aim, or -1 for a miss.
int ChooseTarget(const WeaponRow& row) {
  EngineState& e = gEngine;
  int32_t a = ReduceAngle(512 - e.player.angle);
  int32_t cv = e.tables.CosTable[a];
  int32_t sv = e.tables.SinTable[a];
  int32_t wallDepth = e.WallDepth[160];
  int32_t best = 999999;
  int target = -1;
  int32_t n = EntityCount();
  for (int i = 0; i < n; ++i) {
    const EntityRecord& rec = e.entities.records[i];
    int32_t kind = e.entityState.kind[i];
    if (kind != kKindEnemy && kind != kKindBarrel && rec.texture != kBarrelTexture) continue;
    if (e.entityState.state[i] == 3 || rec.texture == 0) continue;
    int32_t dx = rec.x - e.player.x, dy = rec.y - e.player.y;
    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(WideMul16(dx, cv)) -
                                     static_cast<uint32_t>(WideMul16(dy, sv)));
    int32_t u = static_cast<int32_t>(static_cast<uint32_t>(WideMul16(dx, sv)) +
                                     static_cast<uint32_t>(WideMul16(dy, cv)));
    if (ModernRules()) {
      // A barrel is never taken at point-blank: its blast would reach the player.
      if (v <= kNearestTargetDepth && kind != kKindEnemy) continue;
      if (!InModernAim(u, v, rec.scale, row.range, wallDepth)) continue;
      if (v < 0) v = 0;  // point-blank counts as nearest
    } else {
      if (!(kNearestTargetDepth < v) || v > row.range || v >= wallDepth) continue;
      int64_t o = static_cast<int64_t>(u) * kProjection / v;
      if ((o < 0 ? -o : o) > row.halfWidth) continue;
    }
    if (v < best) {
      best = v;
      target = i;
    }
  }
  return target;
}

void HitEnemy(int t, const WeaponRow& row) {
  const int32_t healthLeft = DamageEntity(t, row.damage);
  if (ModernRules()) {
    FlashEntityHit(t, kHitFlashFrames);
    if (healthLeft != 0) ProvokeEnemy(t);
  }
  if (healthLeft != 0) return;
  KillEnemy(t);
  AddScore(100);
  PlaySoundEffect(kSfxEnemyDeath);
  if (ModernRules()) ShowMessage("+100"_w1251, 40, 0xFFFF00);
  OnEntityDestroyed(t, 1);
  GiveAmmo(10);
}

void ExplodeBarrel(int t) {
  EngineState& e = gEngine;
  const EntityRecord& barrel = e.entities.records[t];
  BlowUpBarrel(t);
  PlayerStats& st = e.stats;
  st.damageFlash = 8;
  st.score += 200;
  ShowMessage("ВЗРЫВ БОЧКИ!"_w1251, 60, 0xFFA020);
  PlaySoundEffect(kSfxBarrel);
  OnEntityDestroyed(t, 6);
  SetExplosionLight(barrel.x, barrel.y);

  int32_t n = EntityCount();
  for (int j = 0; j < n; ++j) {
    if (j == t) continue;
    if (e.entityState.kind[j] != kKindEnemy || e.entityState.state[j] == 3) continue;
    const EntityRecord& rec = e.entities.records[j];
    if (Abs(rec.x - barrel.x) > kBlastEnemyReach || Abs(rec.y - barrel.y) > kBlastEnemyReach) continue;
    if (DamageEntity(j, 60) == 0) {
      KillEnemyInBlast(j);
      st.score += 150;
    }
  }
  if (Abs(e.player.x - barrel.x) <= kBlastPlayerReach && Abs(e.player.y - barrel.y) <= kBlastPlayerReach) {
    st.health = st.health - 25 > 0 ? st.health - 25 : 0;
    if (st.health == 0) st.dead = 1;
  }
}

}  // namespace

void UpdateWeapons() {
  EngineState& e = gEngine;
  PlayerStats& st = e.stats;
  Decrement(st.fireCooldown);
  Decrement(st.muzzleTimer);
  Decrement(st.damageFlash);

  if (st.dead != 0 || e.input.paused != 0) return;
  if (e.settings.weaponsEnabled == 0 || e.settings.weaponsShown == 0) return;
  if (st.weapon == -1 || e.input.fire == 0 || st.fireCooldown != 0) return;

  const WeaponRow& row = st.weapon == 0 ? kKnife : st.weapon == 2 ? kShotgun : kPistol;
  if (row.ammoPerShot != 0) {
    if (st.ammo < row.ammoPerShot) {
      st.fireCooldown = kDryFireCooldown;
      PlaySoundEffect(kSfxEmpty);
      return;
    }
    st.ammo -= row.ammoPerShot;
  }
  st.fireCooldown = row.cooldown;
  st.muzzleTimer = row.muzzle;
  PlaySoundEffect(st.weapon == 0 ? kSfxKnife : st.weapon == 2 ? kSfxShotgun : kSfxPistol);
  if (row.ammoPerShot != 0) SetMuzzleFlashLight(e.player.x, e.player.y);

  int t = ChooseTarget(row);
  if (t < 0) return;
  if (IsBarrel(t)) {
    ExplodeBarrel(t);
  } else {
    HitEnemy(t, row);
  }
}

void OnEntityDestroyed(int32_t, int32_t) {}

void SelectWeapon(int32_t weapon) { gEngine.stats.weapon = weapon; }

void AddScore(int32_t points) { gEngine.stats.score += points; }

void HealPlayer(int32_t amount) {
  PlayerStats& st = gEngine.stats;
  st.health = st.health + amount < st.maxHealth ? st.health + amount : st.maxHealth;
}

void GiveAmmo(int32_t amount) {
  PlayerStats& st = gEngine.stats;
  st.ammo = st.ammo + amount < st.maxAmmo ? st.ammo + amount : st.maxAmmo;
}

void GiveKey() { gEngine.stats.keys += 1; }

void HurtPlayer(int32_t damage, int32_t flashFrames) {
  PlayerStats& st = gEngine.stats;
  st.health = st.health - damage > 0 ? st.health - damage : 0;
  st.damageFlash = flashFrames;
  if (st.health == 0) st.dead = 1;
}

void RevivePlayer() {
  PlayerStats& st = gEngine.stats;
  st.health = 100;
  st.ammo = 50;
  st.dead = 0;
  st.damageFlash = 0;
}

void RestoreScoreAndKeys(int32_t score, int32_t keys) {
  gEngine.stats.score = score;
  gEngine.stats.keys = keys;
}
