// The level's entity records and their per-entity game state.
// Records only: the functions are in game/entities.h.
#pragma once
#include <cstdint>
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
  int32_t hitFlash[kMaxEntities] = {};  // modern rules: frames a hit enemy still flashes
};
