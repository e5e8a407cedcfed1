// Enemies, pickups, switches and barrels; the player's death and restart.
#pragma once
#include <cstdint>
#include "game/entities_state.h"
#include "game/entity_kinds.h"
#include "world/level_records.h"

// A newly loaded level's entities (validated), started with ResetEntityState.
void CommitLevelEntities(const EntityRecord* records, uint32_t count);
void ResetEntityState();
// The entity count of the level, kept to 0..kMaxEntities.
int32_t EntityCount();
void UpdateEntities();

// The weapons' hits. DamageEntity lowers the health (not below 0) and
// returns what is left.
int32_t DamageEntity(int i, int32_t damage);
void FlashEntityHit(int i, int32_t frames);
// Modern rules: a shot that does not kill wakes the enemy, who comes for the
// player from as far as kProvokedSight.
void ProvokeEnemy(int i);
// Dying from the first frame of the dying count.
void KillEnemy(int i);
// Dying in a barrel's blast: the attack counter goes on as the dying count.
void KillEnemyInBlast(int i);
// Gone at once, counted as dead.
void BlowUpBarrel(int i);
// The editor's preview: all kMaxEntities records and the count; unlike
// CommitLevelEntities the per-entity game state is left as it is.
void ReplaceEntityRecords(const EntityRecord* records, int32_t count);
int OnSwitchUse(int32_t entityIndex, int32_t kind);
