// Enemies, pickups, switches and barrels; the player's death and restart.
#pragma once
#include <cstdint>
#include "game/entity_kinds.h"
#include "world/level_records.h"


struct EntityTable {
  EntityRecord records[kMaxEntities] = {};
  int32_t count = 0;
};

struct EntityState {
  int32_t kind[kMaxEntities] = {};
  int32_t health[kMaxEntities] = {};
  int32_t state[kMaxEntities] = {};
  int32_t timer[kMaxEntities] = {};
  int32_t speed[kMaxEntities] = {};
  int32_t sightRadius[kMaxEntities] = {};
};

void ResetEntityState();
// The entity count of the level, kept to 0..kMaxEntities.
int32_t EntityCount();
void UpdateEntities();
int OnSwitchUse(int32_t entityIndex, int32_t kind);
